// The create-pet page as drawn: what the drop zone holds, the status line's
// colour, the button, the photo check, drags and the size picker.
#include "ui/UiFixture.h"

#include "sprites/PhotoPetError.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyField.h"
#include "ui/pages/CreatePetView.h"
#include "ui/look/Theme.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

namespace zumbly::testing {
namespace {

QImage photo()
{
    QImage image(20, 20, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    return image;
}

// Background work that runs when the test says so.
struct Held {
    std::vector<std::function<void()>> tasks;
    bool fail = false;
    CreatePetState::Work work()
    {
        return {[this](std::function<void()> t) { tasks.push_back(std::move(t)); },
                [this](const QImage&, int side) -> PixelImage {
                    if (fail)
                        throw PhotoPetError(PhotoPetError::Kind::noSubject);
                    return PixelImage(side, 12, RGBA{200, 120, 40, 255});
                }};
    }
    void finishAll()
    {
        for (auto& t : tasks)
            t();
        tasks.clear();
        QApplication::processEvents();
    }
};

struct CreatePetViewTest : UiFixture {
    Held held;
    std::unique_ptr<CreatePetView> page;

    void SetUp() override
    {
        UiFixture::SetUp();
        makeApp();
        model->load();
        page = std::make_unique<CreatePetView>(*model, held.work());
        page->resize(800, 600);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        UiFixture::TearDown();
    }
    QColor statusColour() const { return page->statusLabel()->palette().color(QPalette::WindowText); }
};

TEST_F(CreatePetViewTest, EachStageOfThePage)
{
    using Zone = CreatePetView::ZoneContent;
    enum class Stage { empty, converting, sprite, failed, failedThenRetrying, failedThenReadingAnother };
    struct Case {
        Stage stage;
        const char* name;
        Zone zone;
        bool photoCheck;
        bool danger;
        bool button;
    } const cases[] = {
        {Stage::empty, "Rex", Zone::invitation, false, false, false},
        {Stage::converting, "Rex", Zone::spinner, true, false, false},
        {Stage::sprite, "Rex", Zone::preview, true, false, true},
        {Stage::sprite, "  ", Zone::preview, true, false, false},
        {Stage::failed, "Rex", Zone::invitation, true, true, false},
        {Stage::failedThenRetrying, "Rex", Zone::spinner, true, false, false},
        // The earlier photo's error and thumbnail go while the next is read.
        {Stage::failedThenReadingAnother, "Rex", Zone::spinner, false, false, false},
    };
    const QString another = testRoot() + "/another.png";
    ASSERT_TRUE(photo().save(another));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.stage)) + " " + c.name);
        held = {};
        held.fail = c.stage >= Stage::failed;
        page = std::make_unique<CreatePetView>(*model, held.work());
        page->show();
        page->nameField()->lineEdit()->setText(c.name); // as typed
        EXPECT_EQ(page->state().name(), c.name);
        if (c.stage != Stage::empty)
            page->state().setPhoto(photo(), std::nullopt);
        if (c.stage != Stage::empty && c.stage != Stage::converting)
            held.finishAll();
        if (c.stage == Stage::failedThenRetrying)
            page->state().setDetail(PixelDetail::chunky);
        if (c.stage == Stage::failedThenReadingAnother)
            page->state().takePhotoFile(another);
        EXPECT_EQ(page->zoneContent(), c.zone);
        EXPECT_EQ(page->photoCheck()->isVisible(), c.photoCheck);
        EXPECT_EQ(page->statusLabel()->text(), page->state().status());
        EXPECT_EQ(statusColour(), c.danger ? Theme::danger() : Theme::muted());
        EXPECT_EQ(page->createButton()->isEnabled(), c.button);
    }
}

TEST_F(CreatePetViewTest, DragHighlightsTheZoneAndDropLoads)
{
    const QString path = testRoot() + "/pepper.png";
    ASSERT_TRUE(photo().save(path));
    DropZone* zone = page->dropZone();
    QMimeData file, words;
    file.setUrls({QUrl::fromLocalFile(path)});
    words.setText("hello");

    QDragEnterEvent wordsEnter(QPoint(10, 10), Qt::CopyAction, &words, Qt::LeftButton, {});
    QApplication::sendEvent(zone, &wordsEnter);
    EXPECT_FALSE(wordsEnter.isAccepted());
    EXPECT_FALSE(zone->dropTargeted());

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(zone->dropTargeted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(zone, &leave);
    EXPECT_FALSE(zone->dropTargeted());

    QApplication::sendEvent(zone, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(zone, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(zone->dropTargeted());
    EXPECT_EQ(page->zoneContent(), CreatePetView::ZoneContent::spinner);
    held.finishAll(); // read
    held.finishAll(); // convert
    EXPECT_EQ(page->zoneContent(), CreatePetView::ZoneContent::preview);
    EXPECT_EQ(page->nameField()->text(), "Pepper");
}

TEST_F(CreatePetViewTest, PickerSetsTheDetailAndRebuilds)
{
    DetailPicker* picker = page->picker();
    EXPECT_EQ(picker->current(), PixelDetail::classic);
    click(picker, picker->segmentRect(PixelDetail::detailed).center());
    EXPECT_EQ(page->state().detail(), PixelDetail::detailed);
    EXPECT_EQ(picker->current(), PixelDetail::detailed);
    EXPECT_EQ(page->state().job(), 0); // no photo: nothing to make
    const auto hint = page->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(hint.begin(), hint.end(), [](QLabel* l) { return l->text() == u"\u00B7 more detail, smaller pixels"; }));

    page->state().setPhoto(photo(), std::nullopt);
    click(picker, picker->segmentRect(PixelDetail::chunky).center());
    click(picker, picker->segmentRect(PixelDetail::chunky).center()); // the same size again: no new conversion
    EXPECT_EQ(page->state().job(), 2);
    held.finishAll();
    EXPECT_EQ(page->state().sprite()->width(), 24);
}

// "Create pet" stores the pet and shows the pet list; the page starts over
// when it is shown again.
TEST_F(CreatePetViewTest, CreateButton)
{
    model->setRoute(Route::create);
    page->nameField()->lineEdit()->setText(" Pepper ");
    page->state().setPhoto(photo(), std::nullopt);
    held.finishAll();
    ASSERT_TRUE(page->createButton()->isEnabled());
    page->createButton()->click();
    EXPECT_EQ(model->route(), Route::myPets);
    EXPECT_TRUE(std::any_of(model->pets().begin(), model->pets().end(), [](const auto& p) { return p->name() == "Pepper"; }));
    EXPECT_EQ(page->nameField()->text(), "");
    EXPECT_EQ(page->zoneContent(), CreatePetView::ZoneContent::invitation);
    EXPECT_FALSE(page->photoCheck()->isVisible());
}

} // namespace
} // namespace zumbly::testing
