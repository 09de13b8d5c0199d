// The update feed: JSON as the feed's server sends it. Decoding is total and
// stable, a decoded feed survives encoding, version order is a consistent
// order, and the system requirement never turns false for a newer system.
#include "kit/update/UpdateFeed.h"
#include "kit/update/UpdateLogic.h"
#include "support/Fuzz.h"

#include <QRegularExpression>
#include <QStringList>

#include <climits>

using namespace zumbly::fuzz;
using quorix::SystemVersion;
using quorix::UpdateFeed;
namespace UpdateLogic = quorix::UpdateLogic;

namespace {

// -1, 0 or 1 as isNewer tells, checking that a and b are not each newer.
int order(const QString& a, const QString& b)
{
    const bool ab = UpdateLogic::isNewer(a, b);
    const bool ba = UpdateLogic::isNewer(b, a);
    if (ab && ba)
        fail("two versions are each newer than the other", a + QStringLiteral(" / ") + b);
    return ab ? 1 : ba ? -1 : 0;
}

void checkVersionOrder(const QStringList& versions)
{
    for (const QString& a : versions) {
        if (order(a, a) != 0)
            fail("a version is newer than itself", a);
        for (const QString& b : versions) {
            const int ab = order(a, b);
            for (const QString& c : versions) {
                const int bc = order(b, c);
                const int ac = order(a, c);
                const char* broken = nullptr;
                if (ab >= 0 && bc >= 0 && !(ac >= 0 && (ac > 0 || (ab == 0 && bc == 0))))
                    broken = "version order is not transitive";
                else if (ab == 0 && bc != ac)
                    broken = "versions that compare equal compare differently with a third";
                if (broken)
                    fail(broken, a + QStringLiteral(" / ") + b + QStringLiteral(" / ") + c);
            }
        }
    }
}

// Once a system is new enough, every newer one is too.
void checkSystemRequirement(const std::optional<QString>& minimum)
{
    static const SystemVersion systems[] = {
        {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {5, 10, 0}, {6, 1, 99}, {6, 18, 0}, {INT_MAX, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX},
    };
    bool supported = false;
    for (const SystemVersion& system : systems) {
        const bool now = UpdateLogic::systemSupports(minimum, system);
        check(now || !supported, "a newer system fails a requirement an older one meets", minimum.value_or(QString()));
        supported = now;
    }
    check(!minimum || !minimum->isEmpty() || supported, "an empty requirement is not met");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start(argc, argv, App::core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<UpdateFeed> feed = UpdateFeed::decode(json);
    check(feed == UpdateFeed::decode(json), "the same feed decodes two ways");

    // Words of the text as versions, so that the order is tried on any input.
    QStringList versions = QString::fromUtf8(json).split(QRegularExpression(QStringLiteral("[\\s\"{}:,]+")),
                                                         Qt::SkipEmptyParts);
    versions = versions.mid(0, 6);
    versions << QStringLiteral("1.0") << QStringLiteral("1.10") << QString();
    if (feed) {
        const std::optional<UpdateFeed> again = UpdateFeed::decode(feed->encode());
        check(again && *again == *feed, "a feed changes when encoded and decoded again",
              QString::fromUtf8(feed->encode()));
        versions << feed->version << feed->minimumSystemVersion.value_or(QString());
        checkSystemRequirement(feed->minimumSystemVersion);
        if (UpdateLogic::isSafeVersion(feed->version))
            check(!feed->version.contains(u'/') && feed->version != QStringLiteral(".")
                      && feed->version != QStringLiteral(".."),
                  "a version that names no plain folder counts as safe", feed->version);
        // No input can sign for a key made of random bytes.
        if (feed->download)
            check(!UpdateLogic::verify(json, feed->download->edSignature,
                                       QStringLiteral("Dy+CXMjiIK2zEGtICZzDYnlU5/sULuD7psc/sDL0kO0=")),
                  "a feed's signature verifies without the secret key");
    }
    checkVersionOrder(versions);
    return 0;
}
