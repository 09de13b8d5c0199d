#pragma once
// The headless modes' one-line failure reports.
#include <string>

namespace zumbly::StandardError {

// Writes `text` straight to the standard-error descriptor, unbuffered.
void write(const std::string& text);

// From here on Qt's own log stays quiet, so standard error carries only the
// mode's verdict.
void silenceQtLog();

} // namespace zumbly::StandardError
