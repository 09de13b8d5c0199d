#pragma once
// The bundle's seal: Seal.json at the top of the bundle lists the SHA-256 of
// every file and the target of every symbolic link in it (paths relative to
// the bundle). A bundle verifies when its entries are exactly those listed
// and unchanged. The build writes the seal with cmake/SealBundle.cmake.
#include <QString>

namespace quorix {

class BundleSeal {
public:
    static inline const QString FileName = QStringLiteral("Seal.json");

    // True when Seal.json exists and matches every entry of the bundle.
    static bool verify(const QString& bundlePath);
};

} // namespace quorix
