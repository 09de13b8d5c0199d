/*
 * Builds the updates settings section over one Updater and keeps it in step with it. The
 * constructor lays out the version, the automatic-download checkbox with its note, and a status
 * label beside a Check Now button. It then connects the updater's phase, last-checked and
 * automatic-download signals to refresh(), which rereads the setting and the status. User changes
 * go the other way: the checkbox writes the setting back, and the button queues a user-initiated
 * check. statusLine() and relativeTime() are static and depend only on their arguments, so the
 * current time enters only through refresh().
 */
#include "kit/UpdateSettingsView.h"

#include "kit/Quorix.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quorix {

namespace {

QLabel* secondaryText(const QString& value, double fontFactor, QWidget* parent)
{
    auto* label = new QLabel(value, parent);
    // Plain text, so the app name or a failure message is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * fontFactor);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

// Only n = 1 keeps the unit singular ("1 minute ago"); any other n, zero included, gets an "s".
QString count(qint64 n, const char* unit)
{
    return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
}

} // namespace

UpdateSettingsView::UpdateSettingsView(QWidget* parent) : UpdateSettingsView(&Quorix::updater(), parent) {}

UpdateSettingsView::UpdateSettingsView(Updater* updater, QWidget* parent) : QWidget(parent), updater_(updater)
{
    setMinimumSize(420, 260);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* section = new QGroupBox(QStringLiteral("Updates"), this);
    outer->addWidget(section);
    outer->addStretch();

    auto* form = new QFormLayout(section);
    form->addRow(QStringLiteral("Version"), new QLabel(updater_->currentVersion(), section));

    automatic_ = new QCheckBox(QStringLiteral("Download and install updates automatically"), section);
    form->addRow(automatic_);
    form->addRow(secondaryText(QStringLiteral("New versions download in the background and install when you quit ")
                                   + Quorix::appName() + u'.',
                               10.0 / 13.0, section));

    auto* row = new QHBoxLayout;
    status_ = secondaryText(QString(), 12.0 / 13.0, section);
    status_->setObjectName(QStringLiteral("status"));
    status_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    row->addWidget(status_, 1);
    auto* checkNow = new QPushButton(QStringLiteral("Check Now"), section);
    row->addWidget(checkNow);
    form->addRow(row);

    // When refresh() sets the checkbox to the updater's value, toggled fires with that same value
    // and the guard skips writing it back, so no second automaticallyDownloadsChanged follows.
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) {
        if (on != updater_->automaticallyDownloads())
            updater_->setAutomaticallyDownloads(on);
    });
    connect(checkNow, &QPushButton::clicked, this, [this] {
        // The zero-delay timer lets the click handler return before the check starts; with the
        // updater as context, the call is dropped if the updater is destroyed first.
        QTimer::singleShot(0, updater_, [updater = updater_] { updater->check(true); });
    });
    for (auto signal : {&Updater::phaseChanged, &Updater::lastCheckedChanged, &Updater::automaticallyDownloadsChanged})
        connect(updater_, signal, this, &UpdateSettingsView::refresh);
    // Fills the controls once now, since the signals only report later changes.
    refresh();
}

void UpdateSettingsView::refresh()
{
    automatic_->setChecked(updater_->automaticallyDownloads());
    // The current time is read only here, so a relative phrase such as "5 minutes ago" changes
    // only when a signal triggers a refresh.
    status_->setText(statusLine(updater_->phase(), updater_->lastChecked(), QDateTime::currentDateTime()));
}

QString UpdateSettingsView::statusLine(const Updater::Phase& phase, const std::optional<QDateTime>& lastChecked,
                                       const QDateTime& now)
{
    using Kind = Updater::Phase::Kind;
    switch (phase.kind) {
    case Kind::Idle:
        // Idle with no check yet leaves the status line empty.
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
    // Reached only for a kind value outside the enumerators.
    return {};
}

QString UpdateSettingsView::relativeTime(const QDateTime& then, const QDateTime& now)
{
    // A negative span, with `then` after `now`, also reads "now".
    const qint64 seconds = then.secsTo(now);
    if (seconds < 1)
        return QStringLiteral("now");
    if (seconds < 60)
        return count(seconds, "second");
    if (seconds < 3600)
        return count(seconds / 60, "minute");
    // From an hour on, calendar days decide: 23:30 seen at 01:00 the next day is 5400 seconds, but
    // one day apart, so it reads "yesterday" and not "1 hour ago".
    const qint64 days = then.date().daysTo(now.date());
    if (days == 0)
        return count(seconds / 3600, "hour");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return count(days, "day");
    if (days < 14)
        return QStringLiteral("last week");
    // Whole weeks, truncated: 20 days gives "2 weeks ago".
    if (days < 30)
        return count(days / 7, "week");
    if (days < 60)
        return QStringLiteral("last month");
    // Thirty-day months, truncated: 59 days read "last month", 90 days "3 months ago".
    if (days < 365)
        return count(days / 30, "month");
    if (days < 730)
        return QStringLiteral("last year");
    // 365-day years: 800 days gives "2 years ago".
    return count(days / 365, "year");
}

} // namespace quorix
