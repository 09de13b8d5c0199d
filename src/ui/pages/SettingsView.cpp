/*
 * Builds the settings page as one centred column of cards, with nearly every control bound to one
 * key of the standard store. Every binding goes through follow: the control's show function runs
 * once while the page is built and is then kept in a multimap under its key. followKey, connected
 * to the store's changed signal, reruns each function kept under the key that changed. Writes go
 * the other way, straight from a control's signal to store_.setValue, so the control ends up
 * showing the value as read back. The hide button and the login switch follow the AppModel
 * instead, and each sound row tracks its own key.
 */
#include "ui/pages/SettingsView.h"

#include "app/AppModel.h"
#include "kit/update/UpdateSettingsView.h"
#include "platform/KeyValueStore.h"
#include "platform/SoundPlayer.h"
#include "store/Settings.h"
#include "ui/look/AccentSwatch.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyCard.h"
#include "ui/look/ChunkyPicker.h"
#include "ui/look/ChunkySlider.h"
#include "ui/look/ChunkyStepper.h"
#include "ui/look/ChunkySwitch.h"
#include "ui/look/ChunkyTextEditor.h"
#include "ui/look/Look.h"
#include "ui/pages/MessageRow.h"
#include "ui/look/PageHeader.h"
#include "ui/look/SectionLabel.h"
#include "ui/pages/SettingsRow.h"
#include "ui/pages/SettingsRules.h"
#include "ui/pages/SoundRow.h"
#include "ui/look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace zumbly {

namespace {

// Passed to every MessageRow built in messagesCard.
constexpr int kMessageLimit = 30;
// The line under the Sounds card starts with this text, and showSoundError puts it back when
// called with an empty error, as after a successful import.
const QString kSoundHint = QStringLiteral("Add your own sound with Add file: MP3, WAV, M4A or AIFF, up to 3 MB.");

// The same string serves as the store key and as the object name of the control bound to it.
QString key(const char* name) { return QLatin1String(name); }

constexpr qreal kCardRadius = 14;
constexpr int kCardShadow = 4;

// A card of the page: its pieces stacked without gaps on a white card. The
// card is painted behind them (fields blink and change at every keystroke;
// an effect would render the whole card again each time); the pieces keep
// clear of the rounded edge.
QWidget* card(const QList<QWidget*>& pieces, const QMargins& inset = {})
{
    // The panel paints the white card and its shadow itself, so the pieces need no background of
    // their own.
    auto* panel = new ChunkyPanel(Theme::card(), kCardRadius, kCardShadow);
    auto* stack = new QVBoxLayout(panel);
    // The shadow width is added to the right and bottom margins so no piece sits over the shadow;
    // an inset of 16 on every side gives margins of 16, 16, 20, 20.
    stack->setContentsMargins(inset + QMargins(0, 0, kCardShadow, kCardShadow));
    // No spacing, so each divider meets the rows above and below it.
    stack->setSpacing(0);
    for (QWidget* piece : pieces)
        stack->addWidget(piece);
    return panel;
}

// A hairline across the card, stopping at its border.
QWidget* divider()
{
    auto* line = new QWidget;
    auto* box = new QHBoxLayout(line);
    // The border is rounded up, so the rule never overlaps it; a border of 1.5 gives 2 pixels on
    // each side.
    const int border = int(std::ceil(ChunkyCard::kBorder));
    box->setContentsMargins(border, 0, border, 0);
    auto* rule = new QWidget(line);
    rule->setFixedHeight(2); // 1.5 points, drawn on whole pixels
    rule->setAutoFillBackground(true);
    // autoFillBackground paints the rule in its palette's Window color, so setting that role is
    // what makes the line visible.
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, Theme::hairline());
    rule->setPalette(pal);
    box->addWidget(rule);
    return line;
}

// The object name lets a control be found by its key, and the accessible name carries the title,
// since the switch shows no text.
ChunkySwitch* toggle(const QString& name, const QString& title)
{
    auto* s = new ChunkySwitch(Theme::mint());
    s->setObjectName(name);
    s->setAccessibleName(title);
    return s;
}

} // namespace

// All four cards are built and bound before the store is connected, and each follow call has
// already shown the stored value once.
SettingsView::SettingsView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), store_(KeyValueStore::standard())
{
    auto* column = new QWidget(this);
    // The stretches added on either side of the column centre it once it reaches this width.
    column->setMaximumWidth(760);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(30, 38, 30, 30);
    stack->setSpacing(10);
    stack->addWidget(new PageHeader(QStringLiteral("Settings"), QStringLiteral("Make Zumbly yours.")));

    stack->addWidget(new SectionLabel(QStringLiteral("Software updates")));
    auto* updates = new quorix::UpdateSettingsView;
    updates->setFont(Look::font(13)); // the kit draws with its host's font
    stack->addWidget(card({updates}, QMargins(16, 16, 16, 16)));

    stack->addWidget(new SectionLabel(QStringLiteral("Desktop pets")));
    stack->addWidget(desktopCard());
    stack->addWidget(new SectionLabel(QStringLiteral("Messages")));
    stack->addWidget(messagesCard());
    stack->addWidget(new SectionLabel(QStringLiteral("Sounds")));
    stack->addWidget(soundsCard());
    // soundLine_ is made after soundsCard connects its rows to showSoundError. This order works
    // because those signals come only from user actions, after construction.
    soundLine_ = SettingsRow::caption(kSoundHint, column);
    soundLine_->setObjectName(QStringLiteral("soundLine"));
    stack->addWidget(soundLine_);
    stack->addWidget(new SectionLabel(QStringLiteral("Look")));
    stack->addWidget(lookCard());
    stack->addSpacing(14);
    stack->addWidget(SettingsRow::caption(QStringLiteral("Zumbly 1.0"), column));
    // Takes the leftover height, so the cards stay at the top of a tall page.
    stack->addStretch(1);

    // The column is centred in the page's width.
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addStretch(0);
    page->addWidget(column, 1);
    page->addStretch(0);

    // From here on, any write to the store, whether made by this page or elsewhere, reaches the
    // followers of that key.
    connect(&store_, &KeyValueStore::changed, this, &SettingsView::followKey);
    // A pick plays at once, an added file too.
    SoundPlayer::shared().prepare();
}

// show runs at once, so the control holds the stored value before it is first painted. It is then
// kept in followers_. A multimap allows more than one follower per key.
void SettingsView::follow(const QString& key, std::function<void()> show)
{
    show();
    followers_.emplace(key, std::move(show));
}

void SettingsView::followKey(const QString& key)
{
    // A key that nobody follows gives an empty range, and nothing runs.
    const auto [from, to] = followers_.equal_range(key);
    for (auto it = from; it != to; ++it)
        it->second();
}

// Each call of the show function reads a fresh Settings over store_ through the getter `on`. The
// switch therefore shows the value as the getter gives it, not the raw stored JSON. The governed
// widgets are made active or inactive along with the switch.
ChunkySwitch* SettingsView::storedSwitch(const QString& key, const QString& title, bool (Settings::*on)() const,
                                         const QList<QWidget*>& governed)
{
    auto* s = toggle(key, title);
    follow(key, [this, s, on, governed] {
        const bool value = (Settings(store_).*on)();
        s->setChecked(value);
        for (QWidget* w : governed)
            SettingsRow::setActive(w, value);
    });
    // clicked fires only for a user's flip, not for setChecked in the show function, so showing a
    // value never writes it back. The write then reruns the show function, which updates the
    // governed rows.
    connect(s, &QAbstractButton::clicked, this, [this, key](bool value) { store_.setValue(key, value); });
    return s;
}

QWidget* SettingsView::desktopCard()
{
    auto* size = new ChunkyStepper;
    size->setObjectName(key(Settings::Key::sizePercent));
    follow(size->objectName(), [this, size] {
        // The stored value goes through shownSize and then percentText; a stored 300 shows "300%".
        size->setText(SettingsRules::percentText(SettingsRules::shownSize(Settings(store_).sizePercent())));
    });
    connect(size, &ChunkyStepper::stepped, this, [this](int direction) {
        // A step starts from the shown size, not the raw stored one. An absurd stored value is
        // therefore first taken as what the pets are drawn at, then moved 10 down or up. From 100,
        // plus stores 110; at 200, plus stores 200 again.
        const double shown = SettingsRules::shownSize(Settings(store_).sizePercent());
        store_.setValue(key(Settings::Key::sizePercent), SettingsRules::steppedSize(shown, direction));
        // The pets are resized right away through the model. The stepper's own text is updated by
        // followKey after the write.
        model_.applySize();
    });

    auto* roam = storedSwitch(key(Settings::Key::roam), QStringLiteral("Wander around"), &Settings::roam);

    auto* nap = new ChunkyPicker(160);
    nap->setObjectName(key(Settings::Key::napAfter));
    nap->setAccessibleName(QStringLiteral("Nap when I'm away"));
    follow(nap->objectName(), [this, nap] {
        const double minutes = Settings(store_).napAfterMinutes();
        // The list is rebuilt on every change because an unmatched value adds a fifth entry that a
        // later value may not need.
        std::vector<ChunkyPicker::Entry> entries;
        for (const auto& choice : SettingsRules::napChoices())
            entries.push_back({choice.title});
        // A stored 5 or -3 picks an existing entry (-3 picks "Never"). A stored 7 matches none, so
        // current becomes 4 and a fifth entry titled by napTitle is added.
        int current = SettingsRules::napIndex(minutes);
        if (current < 0) {
            // A value stored elsewhere: shown as it is, not replaced.
            current = int(entries.size());
            entries.push_back({SettingsRules::napTitle(minutes)});
        }
        nap->setEntries(std::move(entries), current);
    });
    connect(nap, &ChunkyPicker::activated, this, [this](int index) {
        const auto& choices = SettingsRules::napChoices();
        // The extra fifth entry has index 4, equal to choices.size(), so choosing it writes
        // nothing and the odd stored value stays as it is.
        if (index >= 0 && size_t(index) < choices.size())
            store_.setValue(key(Settings::Key::napAfter), choices[size_t(index)].minutes);
    });

    // The button's text comes from the model's hidden flag, not from the store.
    auto* hide = new ChunkyButton(QString(), QString(), ChunkyButtonStyle{Qt::white, true});
    hide->setObjectName(key(Settings::Key::hidden));
    const auto showHidden = [this, hide] {
        hide->setText(model_.hidden() ? QStringLiteral("Show all") : QStringLiteral("Hide all"));
        // The two labels differ in length, so the layout is asked to resize the button.
        hide->updateGeometry();
    };
    showHidden();
    // With hide as the context object, the connection ends when the button is destroyed.
    connect(&model_, &AppModel::hiddenChanged, hide, showHidden);
    // Only the model is changed here; the hiddenChanged signal then relabels the button.
    connect(hide, &QAbstractButton::clicked, this, [this] { model_.setHidden(!model_.hidden()); });

    auto* login = toggle(QStringLiteral("login"), QStringLiteral("Open at login"));
    // What the system did, read again after every change of the model.
    const auto showLogin = [this, login] { login->setChecked(model_.launchAtLogin()); };
    showLogin();
    connect(&model_, &AppModel::changed, login, showLogin);
    // The model announces every attempt, failed ones too.
    connect(login, &QAbstractButton::clicked, this, [this](bool on) { model_.setLaunchAtLogin(on); });

    // Rows are separated by dividers in the same order as the tray's settings: size, roam, nap,
    // hide, login.
    return card({
        SettingsRow::row(QStringLiteral("Pet size"), QStringLiteral("How big pets are on screen"), size),
        divider(),
        SettingsRow::row(QStringLiteral("Wander around"), QStringLiteral("Walk along the bottom of the screen"), roam),
        divider(),
        SettingsRow::row(QStringLiteral("Nap when I'm away"),
                         QStringLiteral("Pets fall asleep when you stop using your computer"), nap),
        divider(),
        SettingsRow::row(QStringLiteral("Hide all pets"), QStringLiteral("Take every pet off the desktop for now"),
                         hide),
        divider(),
        SettingsRow::row(QStringLiteral("Open at login"),
                         QStringLiteral("Bring your pets back when you start your computer"), login),
    });
}

// The message rows and the thoughts editor are collected first so that the bubbles switch, built
// last, can govern every one of them. Its row is then put at the top.
QWidget* SettingsView::messagesCard()
{
    QList<QWidget*> pieces;
    QList<QWidget*> dimmed;
    for (PetEvent event : PetEvent::allCases()) {
        if (event == PetEvent::drop)
            continue; // a landing says nothing
        auto* row = new MessageRow(event, Settings::shared().message(event), kMessageLimit);
        // A divider goes before each row, so once the switch row is prepended, the first divider
        // separates it from the first message row.
        pieces << divider() << row;
        dimmed << row;
    }

    auto* thoughts = new QWidget;
    thoughts->setObjectName(QStringLiteral("thoughts"));
    auto* block = new QVBoxLayout(thoughts);
    block->setContentsMargins(16, 16, 16, 16);
    block->setSpacing(6);
    block->addWidget(Look::label(QStringLiteral("Random thoughts"), 13, QFont::Bold, Theme::ink(), thoughts));
    block->addWidget(
        SettingsRow::caption(QStringLiteral("One per line. Your pet says one every minute or two."), thoughts));
    auto* editor = new ChunkyTextEditor(thoughts);
    // Named after the phrases key, so follow and followKey find it under that key.
    editor->setObjectName(key(Settings::Key::phrasesText));
    editor->setFixedHeight(120);
    block->addWidget(editor);
    follow(editor->objectName(), [this, editor] {
        // Showing the stored text is no edit: the default shown for a missing
        // or unusable value is not written back.
        const QSignalBlocker quiet(editor);
        editor->setText(Settings::readString(store_.value(key(Settings::Key::phrasesText)),
                                             Settings::defaultPhrases().join(QLatin1Char('\n'))));
    });
    // Every change writes the whole text under the key immediately; nothing waits for the page to
    // close.
    connect(editor, &ChunkyTextEditor::textChanged, this,
            [this](const QString& text) { store_.setValue(key(Settings::Key::phrasesText), text); });
    pieces << divider() << thoughts;
    dimmed << thoughts;

    // Built after the loop so that dimmed already holds every message row and the thoughts block.
    auto* bubbles =
        storedSwitch(key(Settings::Key::bubbles), QStringLiteral("Speech bubbles"), &Settings::bubbles, dimmed);
    // No divider is prepended here, because pieces already starts with one.
    pieces.prepend(SettingsRow::row(QStringLiteral("Speech bubbles"),
                                    QStringLiteral("Your pet says something for some of its moves"), bubbles));
    return card(pieces);
}

QWidget* SettingsView::soundsCard()
{
    auto* volume = new ChunkySlider(Theme::ink(), 180);
    volume->setObjectName(key(Settings::Key::volume));
    volume->setAccessibleName(QStringLiteral("Volume"));
    QWidget* volumeRow = SettingsRow::row(QStringLiteral("Volume"), QString(), volume);
    // The row is built with an empty subtitle, and that subtitle label is looked up by name and
    // reused as the live percentage caption.
    auto* volumeText = volumeRow->findChild<QLabel*>(QStringLiteral("subtitle"));
    follow(volume->objectName(), [this, volume, volumeText] {
        // The caption shows the held value, not the stored one: a stored 1.7 sets the slider to 1
        // and shows "100%", and a stored 0.456 shows "45%".
        const double shown = SettingsRules::shownVolume(Settings(store_).volume());
        volume->setValue(shown);
        volumeText->setText(SettingsRules::percentText(shown * 100));
    });
    connect(volume, &ChunkySlider::valueChanged, this,
            [this](double v) { store_.setValue(key(Settings::Key::volume), v); });

    QList<QWidget*> pieces{volumeRow};
    QList<QWidget*> rows; // dimmed while sounds are off
    for (PetEvent event : PetEvent::allCases()) {
        // Every event gets a sound row, drop included, unlike the messages card.
        auto* row = new SoundRow(event, Settings::shared().sound(event));
        connect(row, &SoundRow::importFailed, this, &SettingsView::showSoundError);
        // A successful import puts the hint back in place of any earlier error.
        connect(row, &SoundRow::imported, this, [this] { showSoundError({}); });
        pieces << divider() << row;
        rows << row;
    }
    // Built after the loop so it governs every sound row; the volume row is not in rows and stays
    // active.
    auto* sounds = storedSwitch(key(Settings::Key::sounds), QStringLiteral("Sound effects"), &Settings::soundsOn, rows);
    // The two prepends give the order: switch row, divider, volume row, then a divider before each
    // sound row.
    pieces.prepend(divider());
    pieces.prepend(SettingsRow::row(QStringLiteral("Sound effects"),
                                    QStringLiteral("Your pet makes a sound for some of its moves"), sounds));
    return card(pieces);
}

// An empty error restores the hint in the muted color. Any other text is shown in the danger color
// and stays until the next import from any row.
void SettingsView::showSoundError(const QString& error)
{
    soundLine_->setText(error.isEmpty() ? kSoundHint : error);
    QPalette pal = soundLine_->palette();
    pal.setColor(QPalette::WindowText, error.isEmpty() ? Theme::muted() : Theme::danger());
    soundLine_->setPalette(pal);
}

// One swatch per accent value, each writing its value when clicked. The follower marks the one
// equal to the stored accent. If the stored accent matches no swatch, none is marked.
QWidget* SettingsView::lookCard()
{
    auto* swatches = new QWidget;
    swatches->setObjectName(key(Settings::Key::accent));
    auto* line = new QHBoxLayout(swatches);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QList<AccentSwatch*> all;
    for (qint64 value : Theme::accents) {
        auto* swatch = new AccentSwatch(value, swatches);
        line->addWidget(swatch);
        all << swatch;
        connect(swatch, &QAbstractButton::clicked, this,
                [this, value] { store_.setValue(key(Settings::Key::accent), value); });
    }
    follow(swatches->objectName(), [this, all] {
        const qint64 chosen = Settings(store_).accent();
        for (AccentSwatch* s : all)
            s->setSelected(s->value() == chosen);
    });
    return card({SettingsRow::row(QStringLiteral("Accent color"), QStringLiteral("Used for buttons and highlights"),
                                  swatches)});
}

} // namespace zumbly
