#pragma once
// Where Zumbly keeps the user's data, and a safe way to make a private
// folder in a shared place such as the temporary directory.
#include <QString>

namespace zumbly::DataFolders {

// The user's Application Support folder for Zumbly:
// $XDG_DATA_HOME/Zumbly (holds Pets/ and Sounds/).
QString applicationSupport();

// Makes `path` (its parent must exist) a folder only this user can enter
// (mode 0700). An existing folder is accepted only when it is a real folder,
// not a symlink, owned by this user and writable by nobody else; anything
// else is refused, so a folder planted by another user is never used.
bool ensurePrivateFolder(const QString& path);

// A name that stays one entry inside its folder: not empty, not "." or
// "..", without "/" or NUL.
bool isPlainName(const QString& name);

} // namespace zumbly::DataFolders
