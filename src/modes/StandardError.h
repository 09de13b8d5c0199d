#pragma once
// The headless modes' one-line failure reports.
#include <string>

namespace zumbly::StandardError {

// Writes `text` straight to the standard-error descriptor, unbuffered.
void write(const std::string& text);

// From here on Qt's own log stays quiet, so standard error carries only the
// mode's verdict.
void silenceQtLog();

// Points the standard-error descriptor at /dev/null for its lifetime, so
// libraries that print there themselves (libpng, libjpeg, libheif) stay quiet.
class Silenced {
public:
    Silenced();
    ~Silenced();
    Silenced(const Silenced&) = delete;
    Silenced& operator=(const Silenced&) = delete;

private:
    int saved_;
};

} // namespace zumbly::StandardError
