// The create-pet page on a real X desktop, used as a person would: an image
// copied in another program (xclip) pasted with the button, a name typed, a
// file copied and pasted with Ctrl+V, the size changed while it converts, a
// photo picked in the open panel and one dropped, then Ctrl+Return puts the
// new pet on the desktop and in the pet list.
#include "support/TestEnv.h"
#include "support/Desktop.h"

#include "app/AppDelegate.h"
#include "app/AppModel.h"
#include "pets/PetController.h"
#include "pets/PetWindow.h"
#include "platform/KeyValueStore.h"
#include "platform/SoundPlayer.h"
#include "platform/SystemInput.h"
#include "store/PetLibrary.h"
#include "store/Settings.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyField.h"
#include "ui/pages/CreatePetView.h"
#include "ui/MainWindowController.h"
#include "ui/pages/MyPetsView.h"
#include "ui/RootView.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zumbly::testing {
namespace {

const QString kSample = "/usr/lib/python3/dist-packages/skimage/data/chelsea.png";

void clickButton(ChunkyButton* button) { clickAt(button->mapToGlobal(button->faceRect().center())); }

// Another program owns the clipboard (xclip stays to serve it), and offers
// `type` to this one.
void copyToClipboard(const QString& type, const QByteArray& data)
{
    run("xclip", {"-selection", "clipboard", "-t", type, "-i"}, data);
    ASSERT_TRUE(waitFor([&] {
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        return offered && offered->hasFormat(type);
    })) << "the clipboard does not offer " << type.toStdString();
}

// The new pet's greeting sound is heard by no one here.
struct Silence final : SoundPlayer {
    QStringList played;
    void play(const QString& source, double) override { played << source; }
};

int longerSide(const PixelImage& sprite) { return std::max(sprite.width(), sprite.height()); }

TEST(CreatePetOnDesktop, FromPastedImageToAPetOnTheDesktop)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    if (QStandardPaths::findExecutable("xclip").isEmpty() || !QFile::exists(kSample))
        GTEST_SKIP() << "needs xclip and the sample photo (scripts/setup installs both)";

    const QString cat = testRoot() + "/chelsea.png";
    ASSERT_TRUE(QFile::copy(kSample, cat));
    const QString tabby = testRoot() + "/tabby cat.jpg";
    ASSERT_TRUE(QImage(kSample).scaled(2000, 1500).save(tabby, "jpeg"));
    const QString picked = testRoot() + "/picked.png";
    ASSERT_TRUE(QImage(kSample).mirrored(true, false).save(picked));

    MemoryKeyValueStore store;
    Settings settings(store);
    Settings::setShared(&settings);
    Silence silence;
    SoundPlayer::setShared(&silence);
    KeyValueStore::setStandard(&store);
    const QString folder = testRoot() + "/Pets";
    AppModel model(folder);
    auto controller = std::make_unique<MainWindowController>(&model, &store);
    MainWindowController* window = controller.get();
    {
        AppDelegate delegate(model, std::move(controller), {}, std::make_unique<X11SystemInput>());
        model.setAppDelegate(&delegate);
        model.load();
        delegate.buildMainMenu(); // Ctrl+V is its Edit menu's Paste
        window->show(Route::create);
        auto* page = qobject_cast<CreatePetView*>(window->root()->page());
        ASSERT_NE(page, nullptr);
        CreatePetState& state = page->state();
        const auto settled = [&] { return waitFor([&] { return !state.working(); }, 30000); };
        ASSERT_TRUE(waitFor([&] { return page->pasteButton()->isVisible() && window->window()->isActiveWindow(); }));

        // An image copied in another program, pasted with the button: no name.
        QFile png(cat);
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        copyToClipboard("image/png", png.readAll());
        clickButton(page->pasteButton());
        ASSERT_TRUE(waitFor([&] { return !state.photo().isNull(); }, 30000)) << state.status().toStdString();
        ASSERT_TRUE(settled());
        ASSERT_TRUE(state.sprite()) << state.status().toStdString();
        EXPECT_EQ(state.name(), "");
        EXPECT_EQ(page->zoneContent(), CreatePetView::ZoneContent::preview);
        EXPECT_FALSE(page->createButton()->isEnabled());

        // The name, typed.
        QLineEdit* name = page->nameField()->lineEdit();
        clickAt(name->mapToGlobal(name->rect().center()));
        run("xdotool", {"type", "--delay", "30", "Pepper"});
        ASSERT_TRUE(waitFor([&] { return state.name() == "Pepper"; })) << state.name().toStdString();
        EXPECT_TRUE(page->createButton()->isEnabled());

        // A file copied in a file manager, pasted with Ctrl+V while the name
        // field has the focus; the size changed while it converts.
        const QImage before = state.photo();
        bool convertingNewPhoto = false; // as the new photo came in
        const auto watch = QObject::connect(&state, &CreatePetState::changed, [&] {
            convertingNewPhoto = convertingNewPhoto || (state.photo() != before && state.working());
        });
        copyToClipboard("text/uri-list", QUrl::fromLocalFile(tabby).toEncoded() + "\r\n");
        run("xdotool", {"key", "ctrl+v"});
        ASSERT_TRUE(waitFor([&] { return state.photo() != before; }, 30000)) << state.status().toStdString();
        QObject::disconnect(watch);
        EXPECT_TRUE(convertingNewPhoto);
        const QRect detailed = page->picker()->segmentRect(PixelDetail::detailed);
        clickAt(page->picker()->mapToGlobal(detailed.center()));
        ASSERT_TRUE(waitFor([&] { return state.detail() == PixelDetail::detailed; }));
        ASSERT_TRUE(settled());
        ASSERT_TRUE(state.sprite()) << state.status().toStdString();
        EXPECT_GE(longerSide(*state.sprite()), PixelDetail(PixelDetail::detailed).maxSide() + 2);
        EXPECT_EQ(state.name(), "Pepper"); // a name already typed stays
        EXPECT_EQ(name->text(), "Pepper"); // and the URL did not go into it

        // The open panel, from "Change photo".
        const QImage beforePick = state.photo();
        clickButton(page->changePhotoButton());
        ASSERT_TRUE(waitFor([&] { return page->fileDialog() && page->fileDialog()->isVisible(); })) << "no open panel";
        EXPECT_EQ(page->fileDialog()->windowTitle(), "Pick a clear photo of your pet (or you!)");
        EXPECT_EQ(page->fileDialog()->labelText(QFileDialog::Accept), "Use Photo");
        ASSERT_TRUE(waitFor([&] { return page->fileDialog()->isActiveWindow(); })) << "the panel has no keyboard";
        run("xdotool", {"type", "--delay", "10", picked});
        run("xdotool", {"key", "Return"});
        ASSERT_TRUE(waitFor([&] { return !page->fileDialog(); })) << "the panel stayed open";
        ASSERT_TRUE(waitFor([&] { return state.photo() != beforePick; })) << "the picked photo was not taken";
        ASSERT_TRUE(settled());
        EXPECT_EQ(state.photo().pixelColor(0, 0), QImage(picked).scaled(state.photo().size()).pixelColor(0, 0));

        // A dropped file.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(cat)});
        QDragEnterEvent enter(QPoint(120, 120), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(page->dropZone(), &enter);
        QDropEvent drop(QPointF(120, 120), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(page->dropZone(), &drop);
        ASSERT_TRUE(settled());
        ASSERT_TRUE(state.sprite());
        EXPECT_EQ(state.name(), "Pepper");

        // Ctrl+Return: the pet is stored, comes out and is in the list.
        // (Without a window manager nothing gives the window the focus back
        // after the panel closed: a click into the name field does.)
        const PixelImage sprite = *state.sprite();
        clickAt(name->mapToGlobal(name->rect().center()));
        ASSERT_TRUE(waitFor([&] { return window->window()->isActiveWindow(); }));
        run("xdotool", {"key", "ctrl+Return"});
        ASSERT_TRUE(waitFor([&] { return model.route() == Route::myPets; })) << state.status().toStdString();
        QString id;
        for (const auto& pet : model.pets())
            if (pet->name() == "Pepper")
                id = pet->id();
        ASSERT_FALSE(id.isEmpty());
        EXPECT_EQ(model.library().pet(id)->base(), sprite);
        PetController* pet = model.controller(id);
        ASSERT_NE(pet, nullptr);
        EXPECT_TRUE(waitFor([&] { return pet->window->isVisible(); }));
        ASSERT_TRUE(waitFor([&] { return qobject_cast<MyPetsView*>(window->root()->page()) != nullptr; }));
        EXPECT_NE(qobject_cast<MyPetsView*>(window->root()->page())->card(id), nullptr);
        EXPECT_EQ(silence.played.size(), 1); // its greeting
        PetLibrary onDisk(folder);
        onDisk.load();
        EXPECT_NE(onDisk.pet(id), nullptr);

        for (const auto& [petId, c] : model.controllers())
            c->dismiss();
        // Their panels go now, while the model they belong to still lives.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Settings::setShared(nullptr);
    KeyValueStore::setStandard(nullptr);
    SoundPlayer::setShared(nullptr);
}

} // namespace
} // namespace zumbly::testing
