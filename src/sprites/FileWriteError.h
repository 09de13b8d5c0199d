#pragma once
// A file could not be written; what() is the user text.
#include <stdexcept>

namespace zumbly {

class FileWriteError : public std::runtime_error {
public:
    FileWriteError() : std::runtime_error("The file couldn\u2019t be saved.") {}
};

} // namespace zumbly
