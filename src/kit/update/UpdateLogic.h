#pragma once
// Pure rules of the updater: version order, system requirement, signatures.
#include <QByteArray>
#include <QString>

#include <optional>

namespace quorix {

struct SystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    // The running kernel's version (Linux has no single system version).
    static SystemVersion current();
};

namespace UpdateLogic {

// True when `a` sorts after `b` comparing digit runs by numeric value
// ("1.10" after "1.9"); equal strings are not newer.
bool isNewer(const QString& a, const QString& b);

// True when `system` is at least the dotted `minimum`; absent or empty passes.
bool systemSupports(const std::optional<QString>& minimum, SystemVersion system);

// Ed25519 (RFC 8032) over the whole of `data`; both texts strict, padded
// base64 decoding to exactly 64 and 32 bytes.
bool verify(const QByteArray& data, const QString& signature, const QString& publicKey);

// A feed version that may name the staging folder: [0-9A-Za-z._+-]{1,64},
// not "." or "..".
bool isSafeVersion(const QString& version);

} // namespace UpdateLogic

} // namespace quorix
