#pragma once
// A file could not be written; what() is the user text.
#include <stdexcept>
#include <string>

namespace zumbly {

class FileWriteError : public std::runtime_error {
public:
    FileWriteError() : std::runtime_error("The file couldn\u2019t be saved.") {}
    // With the system's reason, for a user who typed the path.
    explicit FileWriteError(const std::string& reason)
        : std::runtime_error("The file couldn\u2019t be saved (" + reason + ").")
    {
    }
};

} // namespace zumbly
