/*
 * Builds the my-pets page: a header with the new-pet button, a search field, an adaptive grid of
 * pet cards and a line for an empty result. refresh runs once at construction, on every search
 * edit and whenever the model's pets or active IDs change. It retires cards whose pet left the
 * library, empties the grid, then refills it with the filtered pets. cardFor keeps one card per id
 * for as long as the same PetDefinition object stays in the library. Card buttons and menus call
 * the model or open the rename and delete dialogs, which hold their pet in renaming_ or deleting_
 * until they finish.
 */
#include "ui/pages/MyPetsView.h"

#include "app/AppModel.h"
#include "pets/PetController.h"
#include "platform/EmojiText.h"
#include "platform/UserText.h"
#include "sprites/PetDefinition.h"
#include "store/PetName.h"
#include "ui/look/AdaptiveGrid.h"
#include "ui/look/Chip.h"
#include "ui/look/ChunkyAlert.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyCard.h"
#include "ui/look/ChunkyField.h"
#include "ui/look/Look.h"
#include "ui/look/PageHeader.h"
#include "ui/look/SpriteView.h"
#include "ui/look/Theme.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace zumbly {

namespace {

// Height of the tile area; the picture widget adds the rule under it: ceil(148 + 2.5) = 151 pixels
// in all.
constexpr int kPictureHeight = 148;
constexpr qreal kRule = 2.5;
constexpr int kSpriteHeight = 104;
constexpr int kBadgeInset = 10;
// Column width bounds and spacing handed to the AdaptiveGrid.
constexpr int kMinColumn = 180;
constexpr int kMaxColumn = 230;
constexpr int kGridSpacing = 22;
constexpr int kSmallShadow = 2; // a small button's shadow room

// A card may be what started the change that removes it: it goes once
// control is back in the event loop.
void retire(QWidget* card)
{
    // Hidden at once so it leaves the page now, while the delete itself waits; a card whose own
    // button started the change is not destroyed under that button's handler.
    card->hide();
    card->deleteLater();
}

} // namespace

// The sprite on the tile colour, the badge in its corner, and under it the
// ink rule (the rule's half point belongs to the white below it).
class PictureArea final : public QWidget {
public:
    explicit PictureArea(const QPixmap& sprite)
    {
        // 148 + 2.5 rounds up to 151, so the last half pixel of the rule still fits.
        setFixedHeight(static_cast<int>(std::ceil(kPictureHeight + kRule)));
        sprite_ = new SpriteView(sprite, this);
    }
    void setTile(const QColor& tile)
    {
        tile_ = tile;
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Centred in the tile: (148 − 104) / 2 = 22 from the top, across the full width.
        sprite_->setGeometry(0, (kPictureHeight - kSpriteHeight) / 2, width(), kSpriteHeight);
        // The badge is a Pill that PetCard parents to this widget outside any layout, so every
        // resize pins it 10 from the top-right corner.
        for (QObject* child : children())
            if (auto* badge = qobject_cast<Pill*>(child))
                badge->move(width() - kBadgeInset - badge->width(), kBadgeInset);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The tile fills the top 148 pixels, and the rule starts at y 148 and is 2.5 tall.
        p.fillRect(QRectF(0, 0, width(), kPictureHeight), tile_);
        p.fillRect(QRectF(0, kPictureHeight, width(), kRule), Theme::ink());
    }

private:
    SpriteView* sprite_;
    QColor tile_;
};

// The pet's name on one line: isolated as bidirectional text and elided to
// the width it is given; it never asks for more.
class NameLabel final : public QWidget {
public:
    explicit NameLabel(const std::shared_ptr<PetDefinition>& pet)
        : pet_(pet)
    {
        setFont(Look::font(16, QFont::ExtraBold));
        // With an ignored horizontal policy and both size hints at zero width, the label takes
        // whatever width the card gives it and never widens the card.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
    }
    QString shown() const
    {
        // Elided first and isolated after, so the width is measured on the printable name alone
        // and the ellipsis ends up inside the isolated run.
        const QString elided = QFontMetricsF(font()).elidedText(PetName::printable(pet_->name()), Qt::ElideRight, width());
        return PetName::isolated(elided);
    }
    QSize sizeHint() const override { return QSize(0, height()); }
    QSize minimumSizeHint() const override { return QSize(0, height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Laid out by hand so emoji in a name come in colour.
        const QString text = shown();
        QTextLayout layout(text, font(), this);
        layout.setFormats(EmojiText::colourRuns(text));
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Without a valid line nothing is sized, and the vertical offset below uses a height of
        // zero.
        if (line.isValid())
            line.setLineWidth(width());
        layout.endLayout();
        QPainter p(this);
        p.setPen(Theme::ink());
        p.setClipRect(rect());
        // Centred vertically: drawn at (widget height − line height) / 2.
        layout.draw(&p, QPointF(0, (height() - (line.isValid() ? line.height() : 0)) / 2));
    }

private:
    std::shared_ptr<PetDefinition> pet_;
};

PetCard::PetCard(std::shared_ptr<PetDefinition> pet, QWidget* parent)
    : QWidget(parent), pet_(std::move(pet))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    picture_ = new PictureArea(pet_->preview());
    column->addWidget(picture_);
    // Parented to the picture rather than added to a layout, so it is sized once from its hint
    // here and placed by PictureArea's resizeEvent.
    badge_ = new Pill(QStringLiteral("On desktop"), {Theme::mint(), 10, QFont::ExtraBold, 8, 3}, picture_);
    badge_->resize(badge_->sizeHint());
    badge_->hide();

    // Padded 12; the buttons' shadow room takes 2 of it at the right and bottom.
    auto* info = new QVBoxLayout;
    // Works out to 12, 12, 10, 10.
    info->setContentsMargins(12, 12, 12 - kSmallShadow, 12 - kSmallShadow);
    info->setSpacing(10);
    name_ = new NameLabel(pet_);
    info->addWidget(name_);
    auto* buttons = new QHBoxLayout;
    // 6 in the layout leaves 8 between the faces, because the desktop button's shadow takes 2.
    buttons->setSpacing(8 - kSmallShadow);
    desktop_ = new ChunkyButton(QString(), {}, {Fill::accent(), true});
    desktop_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    desktop_->setMinimumWidth(40);
    buttons->addWidget(desktop_, 1, Qt::AlignVCenter);
    // Built-in pets get no trash button; trash_ stays null, and cardFor checks for that before
    // connecting it.
    if (!pet_->isBuiltin()) {
        trash_ = new ChunkyButton(QString(), QStringLiteral("trash.fill"), {Theme::danger(), true});
        trash_->setToolTip(QStringLiteral("Delete"));
        buttons->addWidget(trash_, 0, Qt::AlignVCenter);
    }
    info->addLayout(buttons);
    column->addLayout(info);
    chunky(this, Theme::card(), 14, 4);
}

void PetCard::setState(const QColor& tile, bool onDesktop)
{
    // Kept for the tile() and onDesktop() accessors; while the pet is out the button reads "Put
    // away" on white, otherwise "Add to desktop" on the accent fill.
    tile_ = tile;
    onDesktop_ = onDesktop;
    picture_->setTile(tile);
    badge_->setVisible(onDesktop);
    desktop_->setText(onDesktop ? QStringLiteral("Put away") : QStringLiteral("Add to desktop"));
    desktop_->setButtonStyle({onDesktop ? Fill(Qt::white) : Fill::accent(), true});
}

void PetCard::refreshName() { name_->update(); }

QString PetCard::shownName() const { return name_->shown(); }

// The card only reports where the menu was asked for; the view builds the menu and shows it.
void PetCard::contextMenuEvent(QContextMenuEvent* event) { emit menuRequested(event->globalPos()); }

MyPetsView::MyPetsView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 38, 30, 30);
    column->setSpacing(18);

    newPet_ = new ChunkyButton(QStringLiteral("New pet"), QStringLiteral("plus"), {Fill::accent(), false});
    // The button changes only the model's route; the page itself does nothing.
    connect(newPet_, &QAbstractButton::clicked, this, [this] { model_.setRoute(Route::create); });
    column->addWidget(new PageHeader(QStringLiteral("My Pets"),
                                     QStringLiteral("Pick who's on your desktop. Have as many out as you like."), newPet_));

    search_ = new ChunkyField(QStringLiteral("Search your pets"), QStringLiteral("magnifyingglass"));
    search_->setMaximumWidth(320);
    column->addWidget(search_);
    // Every edit of the search rebuilds the grid.
    connect(search_, &ChunkyField::textChanged, this, &MyPetsView::refresh);

    // The cards are the page's own children, so their shadows are never cut
    // at the grid's edge.
    grid_ = new AdaptiveGrid(kMinColumn, kMaxColumn, kGridSpacing);
    grid_->setContentsMargins(0, 0, 0, 8);
    column->addLayout(grid_);

    noMatch_ = Look::label(QString(), 13, QFont::Normal, Theme::muted());
    noMatch_->setWordWrap(true);
    column->addWidget(noMatch_);
    column->addStretch(1);

    connect(&model_, &AppModel::petsChanged, this, &MyPetsView::refresh);
    connect(&model_, &AppModel::activeIDsChanged, this, &MyPetsView::refresh);
    // The first refresh builds the cards for the pets the model holds now.
    refresh();
}

MyPetsView::~MyPetsView() = default;

std::vector<MyPetsView::PetPtr> MyPetsView::filter(const std::vector<PetPtr>& pets, const QString& search)
{
    // Blanks around the term are dropped; a term of blanks only shows every pet, in library order.
    const QString term = UserText::trimBlanks(search);
    if (term.isEmpty())
        return pets;
    // Upper case by the locale's full mapping on both sides: "ß" meets "SS",
    // and a Turkish user's "i" meets "İ". Composed alike, so an "é" typed
    // meets one pasted as "e" and a combining accent (and "e" meets neither).
    const QLocale locale;
    // Composed, upper-cased, then composed again, since the case mapping can change how a text is
    // composed.
    const auto comparable = [&](const QString& text) {
        return locale.toUpper(text.normalized(QString::NormalizationForm_C)).normalized(QString::NormalizationForm_C);
    };
    const QString wanted = comparable(term);
    std::vector<PetPtr> out;
    // Keeps library order; a pet matches when the term's comparable form occurs anywhere in its
    // name's.
    for (const PetPtr& pet : pets)
        if (comparable(pet->name()).contains(wanted))
            out.push_back(pet);
    return out;
}

PetCard* MyPetsView::cardFor(const PetPtr& pet)
{
    // Reused only while the card holds the very same PetDefinition object; a new definition under
    // the same id gets a new card.
    auto it = cards_.find(pet->id());
    if (it != cards_.end() && it->second->pet() == pet)
        return it->second;
    // The stale card is retired here, and its map entry is overwritten below.
    if (it != cards_.end())
        retire(it->second);
    auto* card = new PetCard(pet, this);
    // The lambda holds the pet's shared pointer for as long as the card lives; the menu deletes
    // itself once closed.
    connect(card, &PetCard::menuRequested, this, [this, pet](const QPoint& at) {
        QMenu* menu = makeMenu(pet);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
    // Only the id is captured, so the toggle acts on whatever the model holds under that id when
    // clicked.
    connect(card->desktopButton(), &QAbstractButton::clicked, this, [this, id = pet->id()] { model_.togglePet(id); });
    if (ChunkyButton* trash = card->trashButton())
        connect(trash, &QAbstractButton::clicked, this, [this, pet] { openDelete(pet); });
    cards_[pet->id()] = card;
    return card;
}

void MyPetsView::refresh()
{
    const std::vector<PetPtr>& pets = model_.pets();
    // Cards of pets that left the library go.
    for (auto it = cards_.begin(); it != cards_.end();) {
        // Compared by pointer, so a pet whose definition object was replaced loses its card here
        // even when its id stays.
        const bool kept = std::any_of(pets.begin(), pets.end(), [&](const PetPtr& p) { return p == it->second->pet(); });
        if (kept) {
            ++it;
        } else {
            retire(it->second);
            it = cards_.erase(it);
        }
    }
    // Only the layout items are deleted; the cards are the page's children and survive for reuse.
    while (QLayoutItem* item = grid_->takeAt(0))
        delete item;

    const std::vector<PetPtr> shown = filter(pets, search_->text());
    std::vector<PetCard*> visible;
    const auto& tiles = Theme::tiles();
    for (size_t i = 0; i < shown.size(); ++i) {
        PetCard* card = cardFor(shown[i]);
        // Tile colours cycle by position in the shown list: if Theme::tiles() held 4 colours, the
        // fifth card shown would take the first.
        card->setState(tiles[i % tiles.size()], model_.activeIDs().contains(shown[i]->id()));
        // A reused card may carry a name that has since changed, so it is redrawn.
        card->refreshName();
        grid_->addWidget(card);
        visible.push_back(card);
    }
    // Cards left out by the search stay alive but hidden, so clearing the search shows them again
    // without rebuilding.
    for (const auto& [id, card] : cards_)
        card->setVisible(std::find(visible.begin(), visible.end(), card) != visible.end());

    noMatch_->setText(QStringLiteral("No pets match “") + search_->text() + QStringLiteral("”."));
    // Visible only when no pet is shown.
    noMatch_->setVisible(shown.empty());
}

std::vector<PetCard*> MyPetsView::shownCards() const
{
    std::vector<PetCard*> out;
    // Reads the grid, so the order is the filtered library order; items that are not cards are
    // skipped.
    for (int i = 0; i < grid_->count(); ++i)
        if (auto* card = qobject_cast<PetCard*>(grid_->itemAt(i)->widget()))
            out.push_back(card);
    return out;
}

// Any cached card, shown or hidden by the search; null for an id with no card.
PetCard* MyPetsView::card(const QString& id) const
{
    const auto it = cards_.find(id);
    return it == cards_.end() ? nullptr : it->second;
}

QMenu* MyPetsView::makeMenu(const PetPtr& pet)
{
    // Parented to the view, while deleting it stays with the caller.
    auto* menu = new QMenu(this);
    const QString id = pet->id();
    // The entries reflect the pet's state when the menu is built, not when it is used.
    const bool out = model_.activeIDs().contains(id);
    menu->addAction(out ? QStringLiteral("Put Away") : QStringLiteral("Add to Desktop"), this,
                    [this, id] { model_.togglePet(id); });
    if (out)
        menu->addAction(QStringLiteral("Say Hi"), this, [this, id] {
            // Does nothing when the model has no controller for the id.
            if (PetController* c = model_.controller(id))
                c->greet();
        });
    // Only pets that are not built in can be renamed or deleted.
    if (!pet->isBuiltin()) {
        menu->addAction(QStringLiteral("Rename…"), this, [this, pet] { openRename(pet); });
        menu->addAction(QStringLiteral("Delete…"), this, [this, pet] { openDelete(pet); });
    }
    return menu;
}

void MyPetsView::openRename(const PetPtr& pet)
{
    // Shared members: opening a second rename replaces the pet and the name the first one would
    // apply.
    newName_ = pet->name();
    renaming_ = pet;
    auto* alert = new ChunkyAlert(QStringLiteral("Rename pet"), QStringLiteral("Rename"), ChunkyAlert::Role::standard, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    ChunkyField* field = alert->addTextField(QStringLiteral("Name"), newName_);
    connect(field, &ChunkyField::textChanged, this, [this](const QString& text) { newName_ = text; });
    // Applies the latest text the field reported, and only while renaming_ still holds a pet.
    connect(alert, &QDialog::accepted, this, [this] {
        if (renaming_)
            model_.rename(renaming_->id(), newName_);
    });
    // Clears the held pet however the dialog ends.
    connect(alert, &QDialog::finished, this, [this] { renaming_.reset(); });
    // Goes null on its own once the dialog deletes itself on close.
    renameDialog_ = alert;
    alert->open();
}

void MyPetsView::openDelete(const PetPtr& pet)
{
    deleting_ = pet;
    // Isolated so a name in another script direction cannot reorder the title around it; "pet" is
    // used when no pet is given.
    const QString name = deleting_ ? PetName::isolated(deleting_->name()) : QStringLiteral("pet");
    auto* alert = new ChunkyAlert(QStringLiteral("Delete ") + name + QStringLiteral("?"), QStringLiteral("Delete"),
                                  ChunkyAlert::Role::destructive, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setMessage(QStringLiteral("This removes the pet for good. It can't be undone."));
    connect(alert, &QDialog::accepted, this, [this] {
        if (deleting_)
            model_.deletePet(deleting_->id());
    });
    connect(alert, &QDialog::finished, this, [this] { deleting_.reset(); });
    deleteDialog_ = alert;
    alert->open();
}

} // namespace zumbly
