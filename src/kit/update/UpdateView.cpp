/*
 * Builds the content of the software-update window from the updater's current phase, and runs
 * rebuild again on every phaseChanged signal. Each rebuild replaces the previous body widget with
 * a fresh one. The new body holds the app icon, a bold headline from title(), a detail for the
 * phase from addDetail(), and a row of buttons from addButtons(). addButton records the default
 * button so that the Return and Enter shortcuts made in the constructor can click it. While a
 * download runs, the existing progress bar is kept and only its value changes, so progress reports
 * do not rebuild the widgets.
 */
#include "kit/update/UpdateView.h"

#include "kit/update/AppIconView.h"
#include "kit/Quorix.h"
#include "kit/update/Updater.h"
#include "kit/WindowHost.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace quorix {

namespace {

using Kind = Updater::Phase::Kind;

// The window key passed to WindowHost::close by every close action; Updater::showWindow opens the
// window under the same literal.
const QString WindowId = QStringLiteral("update");

// Sizes relative to the body font: callout 12/13, caption 10/13.
QFont scaled(const QFont& base, double factor)
{
    // Works on a copy, so the parent's font is left untouched; for example, a 13 pt base with
    // factor 12/13 gives 12 pt.
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    return font;
}

// A text whose wrapped lines keep the left edge while its row is centred as
// a whole: as wide as its one line when that fits, so the stack centres it
// (a word-wrapped label's own guess is narrower, and wraps a line that fits).
class LeadingText final : public QLabel {
public:
    using QLabel::QLabel;
    // Width is the whole text on one line plus one pixel, the contents margins and the margin on
    // both sides; height is what heightForWidth gives for that width.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int width = fontMetrics().horizontalAdvance(text()) + 1 + m.left() + m.right() + 2 * margin();
        return {width, heightForWidth(width)};
    }
};

// Makes a plain-text, word-wrapping label in the parent's font scaled by fontFactor. Centred
// labels are ordinary QLabels with centred text; uncentred ones are LeadingText. Plain text keeps
// feed notes and error messages from being read as rich text.
QLabel* text(const QString& value, QWidget* parent, double fontFactor, bool secondary, bool centred)
{
    QLabel* label = centred ? new QLabel(value, parent) : new LeadingText(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(scaled(parent->font(), fontFactor));
    if (centred)
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Secondary text uses the palette's placeholder colour for its WindowText role.
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        label->setPalette(palette);
    }
    return label;
}

} // namespace

// The outer layout has no margins, because the body built by rebuild carries them. Return and
// Enter both click the current default button. The lambda reads defaultButton_ at the moment of
// the key press, so it follows each rebuild and does nothing while the phase has no default
// button.
UpdateView::UpdateView(Updater* updater, QWidget* parent) : QWidget(parent), updater_(updater)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (defaultButton_)
                defaultButton_->click();
        });
    }
    // Every phase change goes through rebuild, including each progress step of a download.
    connect(updater_, &Updater::phaseChanged, this, &UpdateView::rebuild);
    rebuild();
}

// Accepts only a strictly parsed, valid URL that has a host and an http or https scheme, compared
// case-insensitively. A file address, another scheme or a relative path alone returns nullopt.
std::optional<QUrl> UpdateView::downloadPage(const UpdateFeed& feed)
{
    const QUrl url(feed.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return std::nullopt;
    return url;
}

void UpdateView::rebuild()
{
    // Progress only moves the bar.
    const Updater::Phase& phase = updater_->phase();
    // The bar uses a 0 to 1000 scale: fraction 0.4273 becomes 427, and the truncating cast drops
    // the rest. The first Downloading phase, and every other phase, falls through to a full
    // rebuild.
    if (progress_ && phase.kind == Kind::Downloading) {
        progress_->setValue(static_cast<int>(phase.fraction * 1000));
        return;
    }
    // Cleared before addDetail runs, and addDetail sets it again only for Downloading, so a
    // pointer into the old body is never reused.
    progress_ = nullptr;
    // Deleted later: a button's own click may be what changed the phase.
    if (body_) {
        body_->hide();
        body_->deleteLater();
    }
    // The new body's buttons decide the default, and none is set until addButtons runs.
    defaultButton_ = nullptr;
    body_ = new QWidget(this);
    // The old body is hidden, so it takes no space in the outer layout until its deferred
    // deletion.
    layout()->addWidget(body_);
    stack_ = new QVBoxLayout(body_);
    stack_->setSpacing(14);
    stack_->setContentsMargins(26, 30, 26, 20);

    stack_->addWidget(new AppIconView(64, body_), 0, Qt::AlignHCenter);
    auto* headline = text(title(), body_, 1.0, false, true);
    QFont bold = headline->font();
    // The headline gets a fixed 18 pt bold font rather than a factor of the body font.
    bold.setPointSizeF(18);
    bold.setBold(true);
    headline->setFont(bold);
    stack_->addWidget(headline);
    addDetail();

    buttonRow_ = new QWidget(body_);
    auto* row = new QHBoxLayout(buttonRow_);
    row->setContentsMargins(0, 4, 0, 0);
    addButtons();
    // A phase without buttons (Downloading) keeps the row out of the stack and hidden, so it
    // neither adds spacing nor draws at the body's corner.
    if (row->count() > 0)
        stack_->addWidget(buttonRow_, 0, Qt::AlignHCenter);
    else
        buttonRow_->hide();
}

// Idle and Checking share one text. The versioned titles join the app name and the feed's version;
// for example, "App" with feed 2.1 gives "App 2.1 is available".
QString UpdateView::title() const
{
    const Updater::Phase& phase = updater_->phase();
    const QString app = Quorix::appName();
    switch (phase.kind) {
    case Kind::Idle:
    case Kind::Checking:
        return QStringLiteral("Checking for updates…");
    case Kind::UpToDate:
        return QStringLiteral("You’re up to date");
    case Kind::Available:
        return app + u' ' + phase.feed.version + QStringLiteral(" is available");
    case Kind::Downloading:
        return QStringLiteral("Downloading ") + app + u' ' + phase.feed.version + u'…';
    case Kind::Ready:
        return app + u' ' + phase.feed.version + QStringLiteral(" is ready");
    case Kind::Failed:
        return QStringLiteral("Update problem");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

void UpdateView::addNotes(const UpdateFeed& feed)
{
    // The feed's notes are used when present; without them, the line names the running version
    // instead, for example "You have 1.4.".
    const QString notes = feed.notes.value_or(QStringLiteral("You have ") + updater_->currentVersion() + u'.');
    stack_->addWidget(text(notes, body_, 12.0 / 13.0, true, true));
}

void UpdateView::addDetail()
{
    const Updater::Phase& phase = updater_->phase();
    const QString app = Quorix::appName();
    switch (phase.kind) {
    case Kind::Idle:
    case Kind::Checking: {
        auto* spinner = new QProgressBar(body_);
        // A 0 to 0 range makes QProgressBar show a busy indicator instead of a fraction.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(120, 8);
        stack_->addWidget(spinner, 0, Qt::AlignHCenter);
        break;
    }
    case Kind::UpToDate:
        stack_->addWidget(text(app + u' ' + updater_->currentVersion() + QStringLiteral(" is the newest version."),
                               body_, 1.0, true, true));
        break;
    case Kind::Available:
        addNotes(phase.feed);
        // When the bundle or its folder is not writable, an extra caption-sized hint in a fixed
        // colour is added under the notes.
        if (!updater_->canInstallInPlace()) {
            auto* hint = text(QStringLiteral("Move ") + app
                                  + QStringLiteral(" to your Applications folder to get updates automatically."),
                              body_, 10.0 / 13.0, false, true);
            QPalette palette = hint->palette();
            palette.setColor(QPalette::WindowText, QColor(255, 149, 0));
            hint->setPalette(palette);
            stack_->addWidget(hint);
        }
        break;
    case Kind::Downloading: {
        auto* bar = new QProgressBar(body_);
        bar->setRange(0, 1000);
        bar->setValue(static_cast<int>(phase.fraction * 1000));
        bar->setTextVisible(false);
        bar->setFixedWidth(260);
        stack_->addWidget(bar, 0, Qt::AlignHCenter);
        // Kept so that later Downloading phases only move this bar (see rebuild).
        progress_ = bar;
        break;
    }
    case Kind::Ready:
        addNotes(phase.feed);
        // Its wrapped lines keep the left edge, but the row is centred as a
        // whole: the label is as wide as its text, up to the stack's width.
        stack_->addWidget(text(QStringLiteral("It installs automatically the next time you quit ") + app + u'.',
                               body_, 12.0 / 13.0, true, false),
                          0, Qt::AlignHCenter);
        break;
    case Kind::Failed:
        // Shows the Failed phase's message, such as a check failure or a download error.
        stack_->addWidget(text(phase.message, body_, 1.0, true, true));
        break;
    }
}

QPushButton* UpdateView::addButton(const QString& label, bool isDefault)
{
    // A single "&" would mark a keyboard mnemonic.
    auto* button = new QPushButton(QString(label).replace(u'&', QStringLiteral("&&")), buttonRow_);
    // Only the button passed isDefault becomes default, and defaultButton_ records it for the
    // Return and Enter shortcuts.
    button->setAutoDefault(false);
    if (isDefault) {
        button->setDefault(true);
        defaultButton_ = button;
    }
    buttonRow_->layout()->addWidget(button);
    return button;
}

void UpdateView::addButtons()
{
    const Updater::Phase phase = updater_->phase();
    const auto close = [] { WindowHost::close(WindowId); };
    switch (phase.kind) {
    case Kind::Idle:
    case Kind::Checking:
    case Kind::UpToDate:
    case Kind::Failed:
        connect(addButton(QStringLiteral("OK"), true), &QPushButton::clicked, this, close);
        break;
    case Kind::Available: {
        connect(addButton(QStringLiteral("Later"), false), &QPushButton::clicked, this, close);
        // The feed is copied into the click handlers, so they act on the offer that was shown even
        // if the updater's phase has changed before the click.
        const UpdateFeed feed = phase.feed;
        // Installing needs a download entry, a writable bundle and folder, and a public key to
        // verify with. If any one is missing, the default button opens the download page instead.
        if (feed.download && updater_->canInstallInPlace() && updater_->publicKey()) {
            connect(addButton(QStringLiteral("Download & Install"), true), &QPushButton::clicked, this,
                    [this, feed] { updater_->download(feed); });
        } else {
            connect(addButton(QStringLiteral("Open Download Page"), true), &QPushButton::clicked, this,
                    [feed, close] {
                        // An address that downloadPage rejects opens nothing, but the window still
                        // closes.
                        if (const auto page = downloadPage(feed))
                            QDesktopServices::openUrl(*page);
                        close();
                    });
        }
        break;
    }
    case Kind::Downloading:
        // Downloading adds no buttons, so the row stays hidden and Return or Enter does nothing.
        break;
    case Kind::Ready:
        connect(addButton(QStringLiteral("Later"), false), &QPushButton::clicked, this, close);
        connect(addButton(QStringLiteral("Restart Now"), true), &QPushButton::clicked, this,
                [this] { updater_->installAndRelaunch(); });
        break;
    }
}

} // namespace quorix
