#pragma once
// Collects what this process writes to standard error (descriptor 2, so
// libraries writing there directly too) while the object lives.
#include <QByteArray>

#include <cstdio>
#include <unistd.h>

namespace zumbly::testing {

class CapturedStandardError {
public:
    CapturedStandardError()
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(2);
        if (file_)
            ::dup2(::fileno(file_), 2);
    }
    ~CapturedStandardError()
    {
        restore();
        if (file_)
            std::fclose(file_);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Everything written so far (and until restore()).
    QByteArray text() const
    {
        std::fflush(stderr);
        QByteArray all;
        if (!file_)
            return all;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(::fileno(file_), buffer, sizeof buffer, at);
            if (n <= 0)
                break;
            all.append(buffer, n);
            at += n;
        }
        return all;
    }

    // Standard error goes where it went before.
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

} // namespace zumbly::testing
