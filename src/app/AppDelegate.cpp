#include "app/AppDelegate.h"

#include "app/AppModel.h"
#include "app/MainWindowPresenter.h"
#include "app/Menus.h"
#include "app/SystemMonitor.h"
#include "kit/Quorix.h"
#include "pets/PetController.h"
#include "pets/PetView.h"
#include "pets/PetWindow.h"
#include "platform/Clock.h"
#include "sprites/AssetExporter.h"
#include "sprites/PetDefinition.h"
#include "platform/Cursor.h"
#include "platform/Random.h"
#include "platform/ScreenWatcher.h"
#include "platform/Screens.h"
#include "platform/SystemInput.h"
#include "platform/TrayIcon.h"
#include "store/Settings.h"
#include "store/Sound.h"
#include "store/TestRun.h"

#include <QApplication>
#include <QColor>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zumbly {

namespace {
constexpr double kFrame = 1.0 / 30;
constexpr double kMaxStep = 0.1;
constexpr double kBatteryInterval = 5.0;
// A pointer this close to a pet's panel (points) keeps the full frame rate:
// it may rub or click the pet.
constexpr double kNear = 60;
// How often a moving pointer far from every pet is looked at: it cannot
// come near within one look.
constexpr double kPointerLook = 0.1;
// While input is watched: how often the pointer is looked at for a warp
// (no input tells of one), and how soon after a look its answer is read.
constexpr double kWarpLook = 1.0;
constexpr double kLookAnswer = 0.25;

} // namespace

AppDelegate::AppDelegate(AppModel& model, std::unique_ptr<MainWindowPresenter> mainWindow, Hooks hooks,
                         std::unique_ptr<SystemInput> input, QObject* parent)
    : QObject(parent), model_(model), mainWindow_(std::move(mainWindow)), hooks_(std::move(hooks)),
      input_(std::move(input)), lastTick_(Clock::shared().now()), batterySource_(&SystemMonitor::battery)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AppDelegate::tick);
    if (input_) {
        input_->onActivity = [this] {
            watching_ = false;
            frameSoon();
        };
    }
    PetController::setWakeHandler([this] { frameSoon(); });
    connect(&model_, &AppModel::hiddenChanged, this, [this] {
        if (model_.hidden())
            return;
        lastTick_ = Clock::shared().now();
        frameSoon();
    });
}

AppDelegate::~AppDelegate()
{
    PetController::setWakeHandler({});
    if (input_)
        input_->stopWatching();
}

void AppDelegate::didFinishLaunching(bool launchedAsLoginItem)
{
    // Every window made from now on (main, update, dialogs) carries it.
    QApplication::setWindowIcon(AssetExporter::windowIcon());
    buildMainMenu();
    if (const auto dir = TestRun::snapshotDir()) {
        if (hooks_.runSnapshot)
            hooks_.runSnapshot(*dir);
        return;
    }
    if (const auto dir = TestRun::selfTestDir()) {
        if (hooks_.runSelfTest)
            hooks_.runSelfTest(*dir);
        return;
    }
    quorix::Quorix::start({QColor::fromRgbF(1.0f, 159 / 255.0f, 67 / 255.0f), QColor::fromRgbF(59 / 255.0f, 38 / 255.0f, 32 / 255.0f)});

    model_.setAppDelegate(this);
    model_.load();

    tray_ = std::make_unique<TrayIcon>([this](QMenu* menu) { Menus::fill(menu, menuItems(nullptr), [this](const MenuItem& m) { perform(m); }); });
    tray_->show();

    lastTick_ = Clock::shared().now();
    launched_ = true;
    timer_.start(0);

    screens_ = std::make_unique<ScreenWatcher>();
    connect(screens_.get(), &ScreenWatcher::changed, this, &AppDelegate::screensChanged);

    if (!launchedAsLoginItem)
        return mainWindow_->show(std::nullopt);
    // Without a tray the window is the only way in. The session bus may take
    // a moment to say whether one runs; the event loop goes on meanwhile.
    const auto showUnlessTray = [this](bool trayRuns) {
        if (!trayRuns)
            mainWindow_->show(std::nullopt);
    };
    if (const std::optional<bool> runs = tray_->trayRuns())
        showUnlessTray(*runs);
    else
        connect(tray_.get(), &TrayIcon::checked, this, showUnlessTray);
}

void AppDelegate::reopen() { mainWindow_->show(std::nullopt); }

void AppDelegate::quit() { QCoreApplication::quit(); }

void AppDelegate::buildMainMenu()
{
    auto* bar = new QMenuBar;
    Menus::fill(bar, Menus::mainMenu(!quorix::Quorix::isSystemInstall()), [this](const MenuItem& m) { perform(m); });
    mainWindow_->setMainMenu(bar);
}

void AppDelegate::tick()
{
    const double now = Clock::shared().now();
    const double elapsed = now - lastTick_;
    lastTick_ = now;
    if (model_.hidden()) {
        // Nothing moves or is checked until the pets come back.
        if (input_)
            input_->stopWatching();
        watching_ = false;
        return;
    }
    // A stall (sleep, a debugger) counts as at most a tenth of a second
    // more than the wait planned.
    const double dt = std::min(elapsed, std::max(kMaxStep, wait_));
    // One query serves every pet. While the input is watched and the user
    // did nothing, the last answer stands and the idle time grew.
    InputSample in;
    if (watching_) {
        in = lastInput_;
        in.userIdle += elapsed;
        // Where a warp put the pointer, if it went anywhere: as if it moved.
        if (const std::optional<QPointF> looked = input_->lookedAtPointer()) {
            in.mouse = *looked;
            lookAsked_ = false;
        } else if (lookAsked_ && now - lastLook_ >= kLookAnswer) {
            lookAsked_ = false; // unanswered: the next look asks again
        }
        if (!lookAsked_ && now - lastLook_ >= kWarpLook) {
            input_->lookAtPointer();
            lookAsked_ = true;
            lastLook_ = now;
        }
    } else {
        in = input_ ? input_->sample() : InputSample{0.0, Cursor::shared().location(), false};
    }
    const bool pointerMoved = in.mouse != lastInput_.mouse;
    lastInput_ = in;

    // The frames the pets ask for are drawn when the tick ends.
    const PetView::FrameScope frames;
    // A snapshot: a pet may leave the desktop while the others are ticked.
    ticking_.clear();
    for (const auto& [id, controller] : model_.controllers())
        ticking_.push_back(controller);
    for (PetController* c : ticking_)
        c->tick(dt, in.userIdle, in.mouse, in.buttonsDown);

    batteryTimer_ -= dt;
    if (batteryTimer_ <= 0) {
        batteryTimer_ = kBatteryInterval;
        checkBattery();
    }
    planNextFrame(in, pointerMoved);
}

void AppDelegate::planNextFrame(const InputSample& in, bool pointerMoved)
{
    double wait = batteryTimer_;
    bool near = in.buttonsDown;
    for (const auto& [id, c] : model_.controllers()) {
        wait = std::min(wait, c->nextChange(in.userIdle));
        near = near || c->window->frame().adjusted(-kNear, -kNear, kNear, kNear).contains(in.mouse);
    }
    // The input is asked for at each frame only while the pointer is near
    // a pet (it may rub or click it) or moves; otherwise the watch tells
    // when the user acts, and the last answer stands until then.
    watching_ = !near && !pointerMoved && input_ && input_->watch();
    if (!watching_ && input_)
        input_->stopWatching();
    if (!watching_)
        lookAsked_ = false;
    const bool full = wait <= 0 || near;
    if (full)
        wait = kFrame;
    else if (!watching_)
        wait = std::min(wait, kPointerLook);
    else if (lookAsked_)
        wait = std::min(wait, std::max(0.0, lastLook_ + kLookAnswer - Clock::shared().now()));
    wait_ = std::max(wait, kFrame);
    // A change waited for is there when the timer fires, not a
    // millisecond after it.
    timer_.start(full ? static_cast<int>(std::lround(wait_ * 1000)) : static_cast<int>(std::ceil(wait_ * 1000)));
}

void AppDelegate::frameSoon()
{
    // At full rate the next frame is near anyway: a drag's mouse events
    // must not bring frames at their own rate.
    if (!launched_ || (timer_.isActive() && (timer_.remainingTime() == 0 || wait_ <= kFrame)))
        return;
    timer_.start(0);
}

void AppDelegate::checkBattery()
{
    const std::optional<BatteryReading> reading = batterySource_ ? batterySource_() : std::nullopt;
    if (!reading)
        return;
    PetController* pet = nullptr;
    if (const auto& all = model_.controllers(); !all.empty()) {
        auto it = all.begin();
        std::advance(it, Random::shared().uniformInt(0, static_cast<int>(all.size()) - 1));
        pet = it->second;
    }
    for (BatteryWatch::Moment m : battery_.update(*reading)) {
        const PetEvent event = m == BatteryWatch::Moment::charging ? PetEvent::charging
            : m == BatteryWatch::Moment::full                      ? PetEvent::full
                                                                   : PetEvent::batteryLow;
        if (pet)
            announce(pet, event, reading->level);
    }
}

void AppDelegate::announce(PetController* pet, PetEvent event, int level)
{
    const Settings& s = Settings::shared();
    Sound::play(s.sound(event), false);
    pet->say(BatteryWatch::fill(s.message(event), level));
}

void AppDelegate::screensChanged()
{
    Screens& screens = Screens::shared();
    ScreenLayout before = screens.settle(); // before layout() is read
    const ScreenChange change(std::move(before), screens.layout());
    for (const auto& [id, c] : model_.controllers()) {
        const bool kept = change.keepsScreenAt(c->screenPoint());
        c->shiftY(change.shift());
        if (kept)
            continue;
        c->applySize();
        if (c->state != PetState::dangle) {
            c->state = PetState::fall;
            c->stateTime = 0;
            c->stateDuration = 0;
            c->fallTopY = c->y;
        }
    }
    // Pets may fall, and the pointer's place is to be read in the new layout.
    lastInput_.mouse = QPointF(qQNaN(), qQNaN());
    watching_ = false;
    frameSoon();
}

std::vector<MenuItem> AppDelegate::menuItems(const PetController* pet) const
{
    Menus::State state;
    for (const auto& p : model_.pets())
        state.pets.push_back({p->id(), p->name()});
    state.activeIds = model_.activeIDs();
    state.roam = Settings::shared().roam();
    state.hidden = model_.hidden();
    if (pet)
        return Menus::petMenu({pet->pet->id(), pet->pet->name()}, state);
    return Menus::statusMenu(state);
}

QMenu* AppDelegate::makeMenu(const PetController* pet)
{
    auto* menu = new QMenu;
    Menus::fill(menu, menuItems(pet), [this](const MenuItem& m) { perform(m); });
    return menu;
}

void AppDelegate::showPetMenu(PetController* pet, QPoint globalQtPos)
{
    QMenu* menu = makeMenu(pet);
    menu->exec(globalQtPos);
    delete menu;
}

void AppDelegate::perform(const MenuItem& item)
{
    QWidget* active = QApplication::activeWindow();
    switch (item.action) {
    case MenuAction::None:
        break;
    case MenuAction::OpenWindow:
        mainWindow_->show(std::nullopt);
        break;
    case MenuAction::OpenCreate:
        mainWindow_->show(Route::create);
        break;
    case MenuAction::OpenSettings:
        mainWindow_->show(Route::settings);
        break;
    case MenuAction::CheckForUpdates:
        quorix::Quorix::checkForUpdates();
        break;
    case MenuAction::ToggleRoam:
        Settings::shared().d().setValue(QLatin1String(Settings::Key::roam), !Settings::shared().roam());
        break;
    case MenuAction::ToggleHidden:
        model_.setHidden(!model_.hidden());
        break;
    case MenuAction::SayHi:
        if (PetController* c = model_.controller(item.petId))
            c->greet();
        break;
    case MenuAction::TogglePet:
        if (!item.petId.isEmpty())
            model_.togglePet(item.petId);
        break;
    case MenuAction::About:
        QMessageBox::about(active, QStringLiteral("About Zumbly"),
                           QStringLiteral("Zumbly %1").arg(QCoreApplication::applicationVersion()));
        break;
    case MenuAction::Quit:
        quit();
        break;
    case MenuAction::HideApp:
        if (active)
            active->hide();
        break;
    case MenuAction::Close:
        if (active)
            active->close();
        break;
    case MenuAction::Minimize:
        if (active)
            active->showMinimized();
        break;
    case MenuAction::Zoom:
        if (active)
            active->isMaximized() ? active->showNormal() : active->showMaximized();
        break;
    case MenuAction::Undo:
    case MenuAction::Redo:
    case MenuAction::Cut:
    case MenuAction::Copy:
    case MenuAction::Paste:
    case MenuAction::SelectAll:
        mainWindow_->edit(item.action);
        break;
    }
}

} // namespace zumbly
