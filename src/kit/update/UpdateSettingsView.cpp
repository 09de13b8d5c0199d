/*
 * Builds the updater's settings panel: a bold header and one FormGroup that starts with a version
 * row. When the package manager updates the program, the group then shows only a caption saying
 * so. Otherwise it adds a switch row, a caption and a status row with a Check Now button, all
 * wired to the Updater. The switch writes automaticallyDownloads, the button queues a check, and
 * three updater signals call refresh, which rewrites the status line through statusLine and
 * relativeTime. Fonts and secondary colours are applied at construction and again whenever the
 * font or palette changes.
 */
#include "kit/update/UpdateSettingsView.h"

#include "kit/update/FormControls.h"
#include "kit/Quorix.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace quorix {

namespace {

// Font sizes against the body text: callout 12/13; the caption 11/13, as
// the small print of the host's pages (10 of a rounded face is hard to read).
constexpr double kCallout = 12.0 / 13.0;
// 11/13 ≈ 0.846, so a 13-point body font gives an 11-point caption.
constexpr double kCaption = 11.0 / 13.0;
// A grouped form's margins around its sections and the gap under a header.
constexpr int kFormPadding = 20;
constexpr int kHeaderGap = 7;
constexpr int kFormRadius = 10;

QLabel* text(const QString& value, QWidget* parent)
{
    auto* label = new QLabel(value, parent);
    // Plain text keeps feed versions and failure messages that contain '<' from being read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A row of the box: its widgets side by side, centred vertically; a null
// entry is a flexible space.
QWidget* row(std::initializer_list<QWidget*> widgets, int ring, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(FormGroup::rowMargins(ring));
    line->setSpacing(12);
    for (QWidget* w : widgets) {
        if (w)
            line->addWidget(w, w->sizePolicy().horizontalStretch(), Qt::AlignVCenter);
        else
            line->addStretch(1);
    }
    return box;
}

QString count(qint64 n, const char* unit)
{
    // For example, count(1, "minute") gives "1 minute ago" and count(3, "hour") gives "3 hours
    // ago".
    return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
}

} // namespace

// This constructor uses the application-wide updater.
UpdateSettingsView::UpdateSettingsView(QWidget* parent) : UpdateSettingsView(&Quorix::updater(), parent) {}

UpdateSettingsView::UpdateSettingsView(Updater* updater, QWidget* parent) : QWidget(parent), updater_(updater)
{
    setMinimumSize(kMinWidth, kMinHeight);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(kFormPadding, kFormPadding, kFormPadding, kFormPadding);
    form->setSpacing(kHeaderGap);
    header_ = text(QStringLiteral("Updates"), this);
    // The header's left margin equals the row inset, so its text lines up with the rows' text.
    header_->setContentsMargins(FormGroup::kPadX, 0, 0, 0); // over the rows' text
    // The section sits centred in the form's height; the form's own
    // background fills the rest.
    form->addStretch(1);
    form->addWidget(header_);

    group_ = new FormGroup(this);
    version_ = text(updater_->currentVersion(), group_);
    // Without wrapping, the version stays on one line at the right end of its row.
    version_->setWordWrap(false);
    group_->addRow(row({text(QStringLiteral("Version"), group_), nullptr, version_}, 0, group_));

    if (updater_->updatedBySystem()) {
        // Nothing to switch or check here: the package manager does both.
        caption_ = text(SystemUpdatesCaption, group_);
        group_->addRow(row({caption_}, 0, group_));
    } else {
        addUpdaterRows();
    }
    form->addWidget(group_);
    form->addStretch(1);
    applyFonts();
}

void UpdateSettingsView::addUpdaterRows()
{
    automatic_ = new FormSwitch(group_);
    // The accessible name doubles as the visible label text, so the two always match.
    automatic_->setAccessibleName(QStringLiteral("Download and install updates automatically"));
    auto* automaticLabel = text(automatic_->accessibleName(), group_);
    automaticLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    group_->addRow(row({automaticLabel, automatic_}, FormSwitch::kRing, group_));

    caption_ = text(QStringLiteral("New versions download in the background and install when you quit ") + Quorix::appName()
                        + u'.',
                    group_);
    group_->addRow(row({caption_}, 0, group_));

    status_ = text(QString(), group_);
    status_->setObjectName(QStringLiteral("status"));
    status_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    checkNow_ = new FormButton(QStringLiteral("Check Now"), group_);
    group_->addRow(row({status_, checkNow_}, FormButton::kRing, group_));

    connect(automatic_, &QAbstractButton::toggled, this, [this](bool on) {
        // refresh calls setChecked, which emits toggled when the state changes. The guard keeps
        // that from writing the same value back to the updater.
        if (on != updater_->automaticallyDownloads())
            updater_->setAutomaticallyDownloads(on);
    });
    connect(checkNow_, &QAbstractButton::clicked, this, [this] {
        // The zero-delay call runs check in updater_'s event loop after the click handler returns,
        // and it is dropped if the updater is destroyed first. The lambda captures the updater
        // pointer, not the view.
        QTimer::singleShot(0, updater_, [updater = updater_] { updater->check(true); });
    });
    for (auto signal : {&Updater::phaseChanged, &Updater::lastCheckedChanged, &Updater::automaticallyDownloadsChanged})
        connect(updater_, signal, this, &UpdateSettingsView::refresh);
    // The first refresh sets the switch and status from the updater's current state.
    refresh();
}

void UpdateSettingsView::applyFonts()
{
    QFont bold = font();
    bold.setBold(true);
    header_->setFont(bold);
    // caption_ is created on both construction paths, so it is used here without a check.
    caption_->setFont(scaledFont(font(), kCaption));
    if (status_) {
        status_->setFont(scaledFont(font(), kCallout));
        checkNow_->setFont(font());
    }
    const QColor secondary = secondaryColor(palette());
    // status_ is not created on the system-updated path, which is why null labels are skipped.
    for (QLabel* label : {caption_, status_, version_}) {
        if (!label)
            continue;
        // Only WindowText is overridden, on a copy of the label's own palette.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, secondary);
        label->setPalette(pal);
    }
}

void UpdateSettingsView::changeEvent(QEvent* event)
{
    // The host may give its font and palette after the form was made.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        applyFonts();
    QWidget::changeEvent(event);
}

void UpdateSettingsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Window));
    // Only this rounded shape is filled, so whatever is behind the widget shows in the four
    // corners.
    p.drawRoundedRect(rect(), kFormRadius, kFormRadius);
}

void UpdateSettingsView::refresh()
{
    automatic_->setChecked(updater_->automaticallyDownloads());
    // statusLine and relativeTime take the current time as an argument and read no other clock.
    status_->setText(statusLine(updater_->phase(), updater_->lastChecked(), QDateTime::currentDateTime()));
}

QString UpdateSettingsView::statusLine(const Updater::Phase& phase, const std::optional<QDateTime>& lastChecked,
                                       const QDateTime& now)
{
    using Kind = Updater::Phase::Kind;
    switch (phase.kind) {
    case Kind::Idle:
        // An idle updater that has never checked shows an empty line.
        return lastChecked ? QStringLiteral("Last checked ") + relativeTime(*lastChecked, now) + u'.' : QString();
    case Kind::Checking:
        return QStringLiteral("Checking…");
    case Kind::UpToDate:
        return QStringLiteral("You’re up to date.");
    case Kind::Available:
        return QStringLiteral("Version ") + phase.feed.version + QStringLiteral(" is available.");
    case Kind::Downloading:
        // Truncated toward zero, as the fraction itself is.
        return QStringLiteral("Downloading ") + phase.feed.version + QStringLiteral("… ")
            + QString::number(static_cast<int>(phase.fraction * 100)) + u'%';
    case Kind::Ready:
        return QStringLiteral("Version ") + phase.feed.version + QStringLiteral(" installs when you quit.");
    case Kind::Failed:
        return phase.message;
    }
    return {};
}

QString UpdateSettingsView::relativeTime(const QDateTime& then, const QDateTime& now)
{
    // A then in the future gives a negative count, which shows as "now".
    const qint64 seconds = then.secsTo(now);
    if (seconds < 1)
        return QStringLiteral("now");
    if (seconds < 60)
        return count(seconds, "second");
    if (seconds < 3600)
        return count(seconds / 60, "minute");
    // From an hour on, the date difference counts calendar days, not 24-hour spans. Checked at
    // 23:30 with now at 01:00 gives 5400 seconds but days 1, so the result is "yesterday". Checked
    // at 02:00 with now at 05:30 the same day gives "3 hours ago".
    const qint64 days = then.date().daysTo(now.date());
    if (days == 0)
        return count(seconds / 3600, "hour");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return count(days, "day");
    if (days < 14)
        return QStringLiteral("last week");
    // Days 14 to 29 give 2 to 4 weeks, and days 60 to 364 below give 2 to 12 months (364 / 30 =
    // 12).
    if (days < 30)
        return count(days / 7, "week");
    if (days < 60)
        return QStringLiteral("last month");
    if (days < 365)
        return count(days / 30, "month");
    if (days < 730)
        return QStringLiteral("last year");
    return count(days / 365, "year");
}

} // namespace quorix
