#pragma once
// Zumbly's own named alert sounds, synthesized at build time and compiled in.
#include <QString>

namespace zumbly::SystemSounds {

// The resource path of the named sound, or an empty string when there is
// no sound of that name.
QString resourcePath(const QString& name);

} // namespace zumbly::SystemSounds
