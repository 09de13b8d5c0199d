#pragma once
// A file could not be written; what() is the user text.
#include <stdexcept>
#include <string>

namespace zumbly {

class FileWriteError : public std::runtime_error {
public:
    FileWriteError() : FileWriteError(std::string()) {}
    // With the system's reason when there is one (a full disk, a missing
    // folder), for a user who typed the path or wonders why.
    explicit FileWriteError(const std::string& reason)
        : std::runtime_error(reason.empty() ? std::string("The file couldn\u2019t be saved.")
                                            : "The file couldn\u2019t be saved (" + reason + ").")
    {
    }
};

} // namespace zumbly
