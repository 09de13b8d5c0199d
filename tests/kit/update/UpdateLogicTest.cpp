/*
 * Table-driven tests pin the pure rules UpdateLogic applies to a feed: how two version strings
 * order, whether a dotted minimum system version is met, whether a libsodium detached signature
 * checks out against a base64 public key, and which version strings may name a folder. Each test
 * walks its own table and streams the inputs into a failed expectation, so the failing row is
 * named. No network, files or event loop are involved.
 */
#include "kit/update/UpdateLogic.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <sodium.h>

using namespace quorix;

// Digit runs compare by value, so "1.10" beats "1.9" and a 25-digit run still beats "99" without
// overflowing. Leading zeros do not count, so "1.01" and "1.1" are equal both ways. Extra text
// after an equal prefix counts as newer ("1.0b1" over "1.0"), "1.a" sorts after "1.B", and the
// empty string is never newer, even than itself.
TEST(UpdateLogic, IsNewerComparesDigitRunsByValue)
{
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    const Case cases[] = {
        {"1.10", "1.9", true},      {"1.9", "1.10", false},   {"2.0", "1.12", true},
        {"1.0", "1.0", false},      {"1.01", "1.1", false},   {"1.1", "1.01", false},
        {"1.0.1", "1.0", true},     {"1.0", "1.0.1", false},  {"1.0b1", "1.0", true},
        {"10", "9", true},          {"1.100000000000000000000001", "1.99", true},
        {"1.a", "1.B", true},       {"", "0", false},         {"0", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateLogic::isNewer(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer) << c.a << " vs " << c.b;
}

// A missing or empty minimum is always met. Otherwise only number pieces are kept: non-numeric,
// empty and out-of-range pieces are dropped, and then the first three kept numbers are compared to
// major.minor.patch, so "14.x.1" acts as 14.1.
TEST(UpdateLogic, SystemSupportsComparesTheDottedMinimum)
{
    struct Case {
        std::optional<QString> minimum;
        SystemVersion system;
        bool supported;
    };
    const Case cases[] = {
        {std::nullopt, {1, 0, 0}, true},
        {QString(), {1, 0, 0}, true},
        {"99", {14, 5, 0}, false},
        {"14", {14, 0, 0}, true},
        {"14.1", {14, 0, 5}, false},
        {"14.1", {14, 1, 0}, true},
        {"13.9", {14, 0, 0}, true},
        {"14.x.1", {14, 1, 0}, true},   // "x" is dropped: 14.1
        {"14.x.1", {14, 0, 9}, false},
        {"14..2", {14, 2, 0}, true},    // empty pieces are dropped: 14.2
        {"14..2", {14, 0, 2}, false},
        {"abc", {0, 0, 0}, true},       // no numbers: 0.0.0
        {"15.0.0.9", {15, 0, 0}, true}, // numbers after the third are ignored
        {"6.1.3", {6, 1, 2}, false},
        {"99999999999999999999.1", {1, 0, 0}, true}, // out of range is dropped: 1
        {"99999999999999999999.1", {0, 9, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateLogic::systemSupports(c.minimum, c.system), c.supported)
            << c.minimum.value_or("<none>").toStdString() << " on " << c.system.major << '.' << c.system.minor << '.'
            << c.system.patch;
}

TEST(UpdateLogic, VerifyNeedsAnExactKeyAndSignature)
{
    // sodium_init returns 0 on first use, 1 if already set up and -1 on failure, so anything at or
    // above zero lets the signing calls below run.
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    unsigned char other[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(other, otherSecret);
    const QByteArray data = "the archive bytes";
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<unsigned long long>(data.size()), sk);
    const QByteArray rawKey(reinterpret_cast<const char*>(pk), sizeof pk);
    const QByteArray rawSig(reinterpret_cast<const char*>(sig), sizeof sig);
    const QString key = QString::fromLatin1(rawKey.toBase64());
    const QString signature = QString::fromLatin1(rawSig.toBase64());
    QString wrapped = signature;
    // 64 signature bytes encode to 88 base64 characters, so offset 40 puts the line break in the
    // middle of otherwise valid text.
    wrapped.insert(40, u'\n');
    QString unpadded = signature;
    // 64 bytes leave one byte over a multiple of three, so the base64 ends in "==" and this strips
    // both characters.
    unpadded.remove(u'=');

    struct Case {
        const char* what;
        QByteArray data;
        QString signature;
        QString key;
        bool valid;
    };
    // One input is varied per row: a valid signature must fail with any other data or key, and the
    // decoder must be strict, rejecting line breaks, missing padding, keys that are not exactly 32
    // bytes and signatures that are not exactly 64 bytes.
    const Case cases[] = {
        {"valid", data, signature, key, true},
        {"other data", data + "!", signature, key, false},
        {"other key", data, signature, QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(other), 32).toBase64()), false},
        {"line break in signature", data, wrapped, key, false},
        {"unpadded signature", data, unpadded, key, false},
        {"key of 31 bytes", data, signature, QString::fromLatin1(rawKey.left(31).toBase64()), false},
        {"key of 33 bytes", data, signature, QString::fromLatin1((rawKey + 'x').toBase64()), false},
        {"signature of 63 bytes", data, QString::fromLatin1(rawSig.left(63).toBase64()), key, false},
        {"signature of 65 bytes", data, QString::fromLatin1((rawSig + 'x').toBase64()), key, false},
        {"not base64", data, QStringLiteral("!!!!"), key, false},
        {"empty", data, QString(), QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateLogic::verify(c.data, c.signature, c.key), c.valid) << c.what;
}

// Letters, digits and ".-+_" are accepted, and "..." passes, while ".", "..", the empty string,
// slashes, spaces, newlines, commas and non-ASCII characters fail.
TEST(UpdateLogic, OnlyPlainVersionsMayNameAFolder)
{
    const std::pair<const char*, bool> cases[] = {
        {"1.1", true},   {"2.0-beta+7_x", true}, {"a", true}, {"...", true},
        {"", false},     {".", false},           {"..", false}, {"../1.1", false},
        {"1/1", false},  {"1.1 ", false},        {"1.1\n", false}, {"1,1", false}, {"é", false},
    };
    for (const auto& [version, safe] : cases)
        EXPECT_EQ(UpdateLogic::isSafeVersion(QString::fromUtf8(version)), safe) << version;
    // The length limit is 64 characters; the next line shows 65 is refused.
    EXPECT_TRUE(UpdateLogic::isSafeVersion(QString(64, u'1')));
    EXPECT_FALSE(UpdateLogic::isSafeVersion(QString(65, u'1')));
}
