/*
 * Maps each failure kind to a fixed message shown to the user.
 */
#include "sprites/PhotoPetError.h"

namespace zumbly {

const char* PhotoPetError::what() const noexcept
{
    switch (kind_) {
    case Kind::unreadable:
        return "Couldn't read that image.";
    case Kind::empty:
        return "Couldn't find anything to turn into a pet in that photo.";
    case Kind::noSubject:
        return "Couldn't find a pet or a person in that photo. Try one with a single clear subject.";
    }
    // Reached only for a value outside the three declared kinds.
    return "";
}

} // namespace zumbly
