#pragma once
// Tells an ordinary run from the automatic runs (self-check, snapshot) and,
// in an automatic run, moves everything Zumbly stores away from the user's
// real data. Every value is worked out once, at its first use.
#include <QString>

#include <optional>

namespace zumbly::TestRun {

// ZUMBLY_SNAPSHOT_DIR when present (an empty value counts as present).
std::optional<QString> snapshotDir();
// ZUMBLY_SELFTEST when present.
std::optional<QString> selfTestDir();
// Either of the two is set.
bool isAutomatic();

// In an automatic run: <temporary directory>/zumbly-testrun-<pid>. Only
// names the folder.
std::optional<QString> dataDir();

// Where the pet library and the sounds keep their folder `name` ("Pets",
// "Sounds"): under dataDir in an automatic run, else under the user's
// Application Support folder. In an automatic run the data folder is made
// private first; when it cannot be made safely (it exists as a symlink or
// someone else's folder) the result is empty and nothing may be written.
QString storageFolder(const QString& name);

// Removes the automatic run's data folder with everything in it, but only
// when it is the private folder made for this run (a planted link or
// another user's folder is left alone). Nothing in an ordinary run.
void removeDataDir();

} // namespace zumbly::TestRun
