#pragma once
// Owns everything that is not a pet or a page: the tray icon and its menu,
// the main window's controller, the one timer that drives every pet (at
// 30 Hz while anything moves, else at the next moment something can change),
// and the battery announcements.
#include "app/BatteryWatch.h"
#include "app/MenuItem.h"
#include "app/Route.h"
#include "platform/SystemInput.h"
#include "store/PetEvent.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace zumbly {

class AppModel;
class MainWindowPresenter;
class PetController;
class ScreenWatcher;
class TrayIcon;

class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // What the launch hands to the modes library, which builds on this one.
    struct Hooks {
        std::function<void(const QString& folder)> runSnapshot;
        std::function<void(const QString& folder)> runSelfTest; // ends the process
    };

    AppDelegate(AppModel& model, std::unique_ptr<MainWindowPresenter> mainWindow, Hooks hooks,
                std::unique_ptr<SystemInput> input, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence. A login-item launch stays in the tray.
    void didFinishLaunching(bool launchedAsLoginItem);
    // Opening the application again (a second launch): the main window on
    // its current page.
    void reopen();
    // The application's quit, for the menu and for the session ending.
    void quit();

    // One frame of the main loop; it sets when the next one comes.
    void tick();
    // Seconds until the next frame, as the last frame set it.
    double nextFrameIn() const { return wait_; }
    // Whether the timer waits for the user's input instead of asking for it.
    bool watchingInput() const { return watching_; }
    // The main menu, handed to the main window: the launch's first step.
    void buildMainMenu();
    // Reads the battery and lets a pet announce what changed.
    void checkBattery();
    // A settled change of the screens: the pets move to the new arrangement's
    // coordinates and stay where they are on screen; only a pet whose screen
    // changed or vanished takes its new size and, unless carried, falls to
    // its floor.
    void screensChanged();

    // The tray menu (no pet) or a pet's context menu, as data and as a Qt
    // menu whose items act on this delegate.
    std::vector<MenuItem> menuItems(const PetController* pet) const;
    QMenu* makeMenu(const PetController* pet);
    void perform(const MenuItem& item);
    // A pet's context menu at the cursor (Qt global coordinates).
    void showPetMenu(PetController* pet, QPoint globalQtPos);

    // Where launch stopped, for the automatic runs and tests.
    bool hasTrayIcon() const { return tray_ != nullptr; }
    bool timerRunning() const { return timer_.isActive(); }
    int msToNextFrame() const { return timer_.remainingTime(); }
    double batteryTimer() const { return batteryTimer_; }
    BatteryWatch& battery() { return battery_; }
    void setBatterySource(std::function<std::optional<BatteryReading>()> source) { batterySource_ = std::move(source); }
    MainWindowPresenter& mainWindow() { return *mainWindow_; }

private:
    // Sets the wait until the next frame (a frame's time while a pet moves
    // or the pointer is near one, else until the next change a pet or the
    // battery check has coming) and whether the input is watched.
    void planNextFrame(const InputSample& in, bool pointerMoved);
    // Something happened (input, a pet greeted): a frame now.
    void frameSoon();
    void announce(PetController* pet, PetEvent event, int level);

    AppModel& model_;
    std::unique_ptr<MainWindowPresenter> mainWindow_;
    Hooks hooks_;
    std::unique_ptr<SystemInput> input_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<ScreenWatcher> screens_;
    QTimer timer_;
    double lastTick_;
    double wait_ = 0;       // the planned wait before this frame
    bool watching_ = false; // the last input stands until the user acts
    bool launched_ = false; // frames run (not in the automatic runs)
    InputSample lastInput_;
    double lastLook_ = 0;     // for a warp, while watching
    bool lookAsked_ = false;  // that look's answer is not read yet
    double batteryTimer_ = 3.0; // the first check, then one every 5 s
    BatteryWatch battery_;
    std::function<std::optional<BatteryReading>()> batterySource_;
    std::vector<PetController*> ticking_; // reused every frame
};

} // namespace zumbly
