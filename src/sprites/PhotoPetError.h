#pragma once
// The three ways turning a photo into a pet can fail; what() is the text
// shown to the user.
#include <exception>

namespace zumbly {

class PhotoPetError : public std::exception {
public:
    enum class Kind { unreadable, empty, noSubject };

    explicit PhotoPetError(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    const char* what() const noexcept override;

    friend bool operator==(const PhotoPetError& a, const PhotoPetError& b) { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

} // namespace zumbly
