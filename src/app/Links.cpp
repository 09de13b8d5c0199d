/*
 * Parses the build-time help address once, strictly, and returns that same instance.
 */
#include "app/Links.h"

#include "app/BuildSettings.h"

namespace zumbly {

const QUrl& Links::help()
{
    static const QUrl url(QStringLiteral(ZUMBLY_HELP_URL), QUrl::StrictMode);
    return url;
}

} // namespace zumbly
