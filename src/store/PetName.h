#pragma once
// How a pet's name is shown. Names come from disk and from users, so they
// may hold right-to-left overrides or run to thousands of characters.
#include <QString>

namespace zumbly::PetName {

// The name as an isolated run of bidirectional text (first-strong isolate
// ... pop isolate), so its direction marks cannot reorder the text around it.
QString isolated(const QString& name);

} // namespace zumbly::PetName
