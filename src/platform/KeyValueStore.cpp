#include "platform/KeyValueStore.h"

#include "platform/FileKeyValueStore.h"

#include <memory>

namespace zumbly {

namespace {
KeyValueStore* g_standard = nullptr;
KeyValueStore* g_file = nullptr; // the file suite, once made
} // namespace

void KeyValueStore::clear()
{
    for (const QString& key : keys())
        remove(key);
}

QString KeyValueStore::appIdentifier() { return QStringLiteral(ZUMBLY_APP_ID); }

KeyValueStore& KeyValueStore::standard()
{
    if (g_standard)
        return *g_standard;
    // Created on first use, after the test runner or main() set up the
    // environment, and kept for the process.
    static FileKeyValueStore* file = new FileKeyValueStore(FileKeyValueStore::suitePath(appIdentifier()));
    g_file = file;
    return *file;
}

bool KeyValueStore::isStandard(const KeyValueStore& store)
{
    const KeyValueStore* standard = g_standard ? g_standard : g_file;
    return &store == standard;
}

void KeyValueStore::setStandard(KeyValueStore* store) { g_standard = store; }

} // namespace zumbly
