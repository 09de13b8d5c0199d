#include "app/InteractiveApp.h"

#include "app/AppModel.h"
#include "app/MainWindowPresenter.h"
#include "platform/Fonts.h"
#include "platform/LoginItem.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInput.h"
#include "platform/X11Display.h"
#include "store/TestRun.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace zumbly {

bool InteractiveApp::isLoginItemLaunch(const QStringList& args)
{
    return args.mid(1).contains(LoginItem::autostartSwitch());
}

int InteractiveApp::run(int& argc, char** argv, const WindowFactory& makeWindow, AppDelegate::Hooks hooks)
{
    // Wayland cannot place windows or read the global cursor: use X11 (also
    // through XWayland) unless told otherwise. The automatic runs show no
    // window and must work without any display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", TestRun::isAutomatic() ? "offscreen" : "xcb");
    // Without a display Qt aborts with advice to reinstall; say what is wrong.
    if (qgetenv("QT_QPA_PLATFORM").startsWith("xcb") && !X11Display::reachable()) {
        std::fputs("Zumbly needs an X11 display, and none could be opened (is DISPLAY set?).\n", stderr);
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

    // The automatic runs never meet the user's running app.
    std::unique_ptr<SingleInstance> instance;
    if (!TestRun::isAutomatic()) {
        instance = std::make_unique<SingleInstance>();
        if (!instance->claim())
            return 0;
    }

    AppDelegate delegate(AppModel::shared(), makeWindow(), std::move(hooks), std::make_unique<X11SystemInput>());
    if (instance)
        QObject::connect(instance.get(), &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
    const bool loginItem = isLoginItemLaunch(QApplication::arguments());
    QTimer::singleShot(0, &delegate, [&delegate, loginItem] { delegate.didFinishLaunching(loginItem); });
    return QApplication::exec();
}

} // namespace zumbly
