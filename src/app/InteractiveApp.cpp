#include "app/InteractiveApp.h"

#include "app/AppModel.h"
#include "app/MainWindowPresenter.h"
#include "kit/Quorix.h"
#include "platform/Fonts.h"
#include "platform/LoginItem.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInput.h"
#include "platform/X11Display.h"
#include "store/TestRun.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace zumbly {

namespace {

bool g_quitRan = false;

// Qt ends the process with exit(1) when its X connection breaks (the server
// gone at logout), past the event loop's end and so past the quit actions.
// The one that must not be lost, the install of a staged update, runs here
// instead, as the process exits. Nothing else does: statics made since
// launch are already destroyed, and the exit handlers still to come tear
// down libraries (Qt Multimedia) whose threads (the sound thread) may still
// be at work. Settings and pets are written as they change, so the process
// ends here.
void quitAfterLostDisplay()
{
    if (g_quitRan || !qApp || !X11Display::connectionLost())
        return;
    g_quitRan = true;
    quorix::Quorix::installOnQuit();
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

bool InteractiveApp::isLoginItemLaunch(const QStringList& args)
{
    return args.mid(1).contains(LoginItem::autostartSwitch());
}

int InteractiveApp::run(int& argc, char** argv, const WindowFactory& makeWindow, AppDelegate::Hooks hooks)
{
    // Wayland cannot place windows, keep them above others or read the global
    // cursor: always X11, on a Wayland desktop through XWayland, whatever the
    // environment asks for. The automatic runs show no window and must work
    // without any display.
    if (TestRun::isAutomatic()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // Without a display Qt aborts with advice to reinstall; say what is wrong.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !X11Display::reachable()) {
        std::fputs("Zumbly needs an X11 display, and none could be opened (is DISPLAY set?). "
                   "On a Wayland desktop that display is XWayland, which must be installed and turned on.\n",
                   stderr);
        return 1;
    }
    // Pixel art wants whole device pixels per point.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zumbly"));
    QApplication::setApplicationVersion(QStringLiteral(ZUMBLY_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    // The rounded font is drawn from the first bubble and window on.
    Fonts::load();

    // The automatic runs never meet the user's running app. A launch at
    // login that finds Zumbly running (restored by the session, or a second
    // autostart entry) leaves without opening its window.
    const bool loginItem = isLoginItemLaunch(QApplication::arguments());
    std::unique_ptr<SingleInstance> instance;
    if (!TestRun::isAutomatic()) {
        instance = std::make_unique<SingleInstance>();
        if (!instance->claim(loginItem ? SingleInstance::Ask::Nothing : SingleInstance::Ask::Reopen))
            return 0;
        LoginItem::follow(QCoreApplication::applicationFilePath());
    }

    AppDelegate delegate(AppModel::shared(), makeWindow(), std::move(hooks), std::make_unique<X11SystemInput>());
    if (instance)
        QObject::connect(instance.get(), &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
    QTimer::singleShot(0, &delegate, [&delegate, loginItem] { delegate.didFinishLaunching(loginItem); });

    // Logout (SIGTERM, or the X server going away), Ctrl+C and a closed
    // terminal quit as the menu's Quit does: a staged update installs.
    const QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &delegate, &AppDelegate::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { g_quitRan = true; });
    std::atexit(&quitAfterLostDisplay);
    return QApplication::exec();
}

} // namespace zumbly
