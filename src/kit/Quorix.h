#pragma once
// The application's one door into the kit: start once with the brand
// colours, the shared updater, an update check for menus, the app's name.
#include <QColor>
#include <QList>
#include <QString>

namespace zumbly {
class KeyValueStore;
}

namespace quorix {

class Updater;

class Quorix {
public:
    // The key-value store the kit keeps its settings in, when not the
    // process's standard store; it must live as long as the process.
    static void setStore(zumbly::KeyValueStore* store);

    // First call only: stores the brand colours (one colour counts twice,
    // none keeps the current ones), starts the updater's schedule and, for a
    // bundle, brings its launcher entry up to date (LauncherEntry).
    static void start(const QList<QColor>& brand);
    // The one updater of the process, for the running program's bundle.
    static Updater& updater();
    // Starts a user-initiated update check and returns at once.
    static void checkForUpdates();
    // The quit's install of a staged update, for a process that ends
    // without its event loop's quit. Nothing before start().
    static void installOnQuit();
    static QList<QColor> brand();
    // The bundle's "CFBundleName", or "App".
    static QString appName();
    // The program is part of a system install, which its package manager
    // updates: the updater checks no feed and offers no check.
    static bool isSystemInstall();
};

} // namespace quorix
