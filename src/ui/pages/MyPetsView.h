#pragma once
// The my-pets page: every pet of the library as a card (search, put on or
// off the desktop, greet, rename, delete). Changes go through the model; the
// page follows the model's pets and desktop state as they change, from here
// or from the tray and the pets' own menus.
#include "ui/look/ChunkyAlert.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QMenu;

namespace zumbly {

class AdaptiveGrid;
class AppModel;
class ChunkyButton;
class ChunkyField;
class NameLabel;
class PetCard;
class PetDefinition;
class PictureArea;

class MyPetsView final : public QWidget {
    Q_OBJECT
public:
    using PetPtr = std::shared_ptr<PetDefinition>;

    explicit MyPetsView(AppModel& model, QWidget* parent = nullptr);
    ~MyPetsView() override;

    // The pets a search shows, in library order: all of them when the search
    // is empty or blanks only (tabs and spaces of any kind around it are
    // ignored), else those whose name holds it, ignoring case by the user's
    // locale.
    static std::vector<PetPtr> filter(const std::vector<PetPtr>& pets, const QString& search);

    ChunkyButton* newPetButton() const { return newPet_; }
    ChunkyField* searchField() const { return search_; }
    QLabel* noMatchLabel() const { return noMatch_; }
    // The cards shown, in order, and any pet's card.
    std::vector<PetCard*> shownCards() const;
    PetCard* card(const QString& id) const;

    // The card's context menu (the caller owns it).
    QMenu* makeMenu(const PetPtr& pet);
    void openRename(const PetPtr& pet);
    void openDelete(const PetPtr& pet);
    ChunkyAlert* renameDialog() const { return renameDialog_; }
    ChunkyAlert* deleteDialog() const { return deleteDialog_; }

private:
    void refresh();
    PetCard* cardFor(const PetPtr& pet);

    AppModel& model_;
    ChunkyButton* newPet_;
    ChunkyField* search_;
    AdaptiveGrid* grid_;
    QLabel* noMatch_;
    std::map<QString, PetCard*> cards_;

    PetPtr renaming_;
    QString newName_;
    PetPtr deleting_;
    QPointer<ChunkyAlert> renameDialog_;
    QPointer<ChunkyAlert> deleteDialog_;
};

// One pet's card: the sprite on its tile colour (with the "On desktop" badge
// while it is out), an ink rule, the name and the buttons.
class PetCard final : public QWidget {
    Q_OBJECT
public:
    PetCard(std::shared_ptr<PetDefinition> pet, QWidget* parent = nullptr);

    const std::shared_ptr<PetDefinition>& pet() const { return pet_; }
    void setState(const QColor& tile, bool onDesktop);
    void refreshName();

    QColor tile() const { return tile_; }
    bool onDesktop() const { return onDesktop_; }
    QWidget* badge() const { return badge_; }
    ChunkyButton* desktopButton() const { return desktop_; }
    ChunkyButton* trashButton() const { return trash_; }
    // The name as drawn: isolated and elided to the card's width.
    QString shownName() const;

signals:
    void menuRequested(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::shared_ptr<PetDefinition> pet_;
    QColor tile_;
    bool onDesktop_ = false;
    PictureArea* picture_;
    NameLabel* name_;
    QWidget* badge_;
    ChunkyButton* desktop_;
    ChunkyButton* trash_ = nullptr;
};

} // namespace zumbly
