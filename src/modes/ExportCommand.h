#pragma once
// The headless asset export as a command.
#include <QString>

namespace zumbly::ExportCommand {

// Exports into `dir` and returns 0, or prints "export failed: <reason>" on
// standard error and returns 1. Files written before a failure stay.
int run(const QString& dir);

} // namespace zumbly::ExportCommand
