#pragma once
#include <QUrl>

namespace zumbly {

class Links {
public:
    // The frequently-asked-questions section of the product's web site; the
    // address is a build setting (ZUMBLY_HELP_URL).
    static const QUrl& help();
};

} // namespace zumbly
