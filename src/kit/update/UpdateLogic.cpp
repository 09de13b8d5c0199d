/*
 * Implements the updater's pure rules. These are version ordering that compares digit runs by
 * value, a kernel version check against a dotted minimum, detached Ed25519 signature verification
 * through libsodium with strict base64 input, and a whitelist test on version text. The only state
 * kept between calls is the one-time sodium_init result and the compiled pattern in isSafeVersion.
 */
#include "kit/update/UpdateLogic.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <sodium.h>

#include <charconv>

namespace quorix {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// -1, 0, 1 like a numeric string comparison: digit runs compare by value
// (leading zeros ignored, so any length works), other characters by code.
int numericCompare(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // When both positions hold digits, the whole digit run on each side is compared as a
        // single number.
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            qsizetype si = i, sj = j;
            // Leading zeros are skipped, but the last digit of a run is kept, so "000" compares as
            // "0".
            while (si < ei - 1 && a[si] == u'0')
                ++si;
            while (sj < ej - 1 && b[sj] == u'0')
                ++sj;
            // Without leading zeros, a longer run is the larger number. Comparing "1.10" with
            // "1.9" reaches "10" against "9", with lengths 2 and 1, so the result is 1.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            // Runs of equal length are decided by their first differing digit. "007" against "7"
            // is equal, and the walk carries on after both runs.
            for (; si < ei; ++si, ++sj) {
                if (a[si] != b[sj])
                    return a[si] < b[sj] ? -1 : 1;
            }
            i = ei;
            j = ej;
            continue;
        }
        // Other characters compare by UTF-16 code, so "1.0" against "1a" compares '.' with 'a' and
        // gives -1.
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one string is a prefix of the other, the longer one sorts after, so "1.0b" is newer
    // than "1.0".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// Standard decimal conversion: optional sign, digits only, in range.
std::optional<int> toInt(const QString& piece)
{
    const QByteArray text = piece.toLatin1();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // from_chars accepts a leading '-' but not '+', so a single '+' is stripped here. A bare "+"
    // is then empty and is rejected below.
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // ptr != end rejects trailing text such as "3a". ec catches values out of int range, such as
    // "99999999999".
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

// Strict base64 (standard alphabet, padding required, nothing else allowed).
std::optional<QByteArray> decodeBase64(const QString& text, size_t expectedSize)
{
    const QByteArray in = text.toLatin1();
    // Characters outside Latin-1 do not survive toLatin1, so the text is rejected rather than
    // decoded in altered form.
    if (QString::fromLatin1(in) != text)
        return std::nullopt;
    // Whatever the buffer's slack, any decoded length other than expectedSize is rejected below.
    QByteArray out(static_cast<qsizetype>(expectedSize) + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    // With no ignored characters and end required to reach the input's end, whitespace or trailing
    // text fails. A 64-byte signature must be 88 characters ending in "==", and a 32-byte key must
    // be 44 characters ending in "=".
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), static_cast<size_t>(out.size()),
                          in.constData(), static_cast<size_t>(in.size()), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != in.constData() + in.size() || length != expectedSize)
        return std::nullopt;
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

} // namespace

SystemVersion SystemVersion::current()
{
    SystemVersion version;
    // Splitting on non-digit runs turns "6.8.0-45-generic" into 6, 8, 0, 45 and an empty piece, so
    // the version is 6.8.0. Fields with no matching piece stay 0.
    const QStringList parts = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[^0-9]+")));
    int* fields[] = {&version.major, &version.minor, &version.patch};
    for (int k = 0; k < 3 && k < parts.size(); ++k)
        *fields[k] = parts[k].toInt();
    return version;
}

namespace UpdateLogic {

bool isNewer(const QString& a, const QString& b) { return numericCompare(a, b) > 0; }

bool systemSupports(const std::optional<QString>& minimum, SystemVersion system)
{
    if (!minimum || minimum->isEmpty())
        return true;
    int required[3] = {0, 0, 0};
    int count = 0;
    // Pieces that are not decimal integers are skipped, so later ones move up: "5.x.3" requires
    // 5.3.0. Pieces past the third are counted but not stored.
    for (const QString& piece : minimum->split(u'.', Qt::SkipEmptyParts)) {
        if (const auto n = toInt(piece)) {
            if (count < 3)
                required[count] = *n;
            ++count;
        }
    }
    const int have[3] = {system.major, system.minor, system.patch};
    // Major, minor and patch are compared in order, and the first difference decides. Kernel 6.8.0
    // against "6.10" differs at minor (8 < 10), so it is not supported.
    for (int k = 0; k < 3; ++k) {
        if (have[k] != required[k])
            return have[k] > required[k];
    }
    return true;
}

bool verify(const QByteArray& data, const QString& signature, const QString& publicKey)
{
    // The static is initialised once. sodium_init returns 1 when libsodium is already set up, so
    // any result of 0 or more means it is ready.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        return false;
    const auto sig = decodeBase64(signature, crypto_sign_BYTES);
    const auto key = decodeBase64(publicKey, crypto_sign_PUBLICKEYBYTES);
    if (!sig || !key)
        return false;
    // libsodium returns 0 only for a valid signature.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(key->constData()))
        == 0;
}

bool isSafeVersion(const QString& version)
{
    // \A and \z anchor the whole string, so a trailing newline does not match the way it could
    // with $. '/' is outside the class. "." and ".." fit the class and are excluded separately.
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9A-Za-z._+-]{1,64}\\z"));
    return version != QStringLiteral(".") && version != QStringLiteral("..") && pattern.match(version).hasMatch();
}

} // namespace UpdateLogic

} // namespace quorix
