#pragma once
// Shared helpers for tests. Every test process runs with its own HOME,
// XDG folders and TMPDIR (set up by test_main.cpp before anything else).
#include <QString>

namespace zumbly::testing {

// The private root folder of this test process (HOME lives inside it).
QString testRoot();

// Path of a file under the repository's tests/ folder.
QString fixturePath(const QString& relative);

// Path of the built application binary.
QString zumblyExe();

} // namespace zumbly::testing
