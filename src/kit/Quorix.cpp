/*
 * Starts the kit once per process: brand colours, the shared updater and the bundle's launcher
 * entry. The updater is created on first use and takes its store from setStore's override or the
 * standard store.
 */
#include "kit/Quorix.h"

#include "kit/BrandStore.h"
#include "kit/LauncherEntry.h"
#include "kit/update/Bundle.h"
#include "kit/update/Updater.h"
#include "platform/KeyValueStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace quorix {

namespace {

bool g_started = false;
zumbly::KeyValueStore* g_store = nullptr;

zumbly::KeyValueStore* store() { return g_store ? g_store : &zumbly::KeyValueStore::standard(); }

} // namespace

void Quorix::setStore(zumbly::KeyValueStore* store)
{
    g_store = store;
    // Also hands the store to the updater, creating the updater now if nothing has asked for it
    // yet.
    updater().setStore(quorix::store());
}

void Quorix::start(const QList<QColor>& brand)
{
    if (g_started)
        return;
    g_started = true;
    // A single colour is doubled, since BrandStore ignores shorter lists; an empty list keeps the
    // default.
    if (brand.size() >= 2)
        BrandStore::setColors(brand);
    else if (brand.size() == 1)
        BrandStore::setColors({brand.front(), brand.front()});
    // The launcher entry is then refreshed with /proc/self/exe resolved to the running program's
    // real path.
    updater().start();
    // A bundle lists itself in the launcher; a system install has its entry.
    if (const auto& bundle = Bundle::main())
        LauncherEntry::refresh(*bundle, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}

Updater& Quorix::updater()
{
    // Parented to nothing: it lives until the process ends.
    static Updater* shared = [] {
        auto* updater = new Updater(Bundle::main(), store());
        updater->setUpdatedBySystem(isSystemInstall());
        return updater;
    }();
    return *shared;
}

void Quorix::checkForUpdates()
{
    // Deferred to the event loop rather than run inside the caller.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { updater().check(true); });
}

void Quorix::installOnQuit()
{
    // Before start, nothing is installed and the updater is not created.
    if (g_started)
        updater().installOnQuit();
}

QList<QColor> Quorix::brand() { return BrandStore::colors(); }

QString Quorix::appName()
{
    const auto& bundle = Bundle::main();
    return bundle ? bundle->string(Bundle::NameKey).value_or(QStringLiteral("App")) : QStringLiteral("App");
}

bool Quorix::isSystemInstall() { return Bundle::mainInstallation() == Bundle::Installation::System; }

} // namespace quorix
