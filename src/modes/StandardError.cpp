/*
 * Writes to descriptor 2 directly, mutes Qt's log, and redirects descriptor 2 to /dev/null for a
 * scope, keeping a duplicate to restore.
 */
#include "modes/StandardError.h"

#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

namespace zumbly::StandardError {

void write(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        // Loops over short writes; an error or a zero-byte write ends the loop and drops the rest.
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

void silenceQtLog()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

Silenced::Silenced() : saved_(::dup(STDERR_FILENO))
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when a duplicate exists to restore.
    if (saved_ >= 0 && null >= 0)
        ::dup2(null, STDERR_FILENO);
    if (null >= 0)
        ::close(null);
}

Silenced::~Silenced()
{
    if (saved_ >= 0) {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}

} // namespace zumbly::StandardError
