#pragma once
// Shared helpers for tests. Every test process runs with its own HOME,
// XDG folders, TMPDIR and session bus address (set up by test_main.cpp
// before anything else).
#include <QString>

namespace zumbly::testing {

// The private root folder of this test process (HOME lives inside it).
QString testRoot();

// Path of a file under the repository's tests/ folder.
QString fixturePath(const QString& relative);

// Path of the built application binary.
QString zumblyExe();

// The process's own session bus, at the address DBUS_SESSION_BUS_ADDRESS
// names (inside the test root), where nothing listens until this starts a
// bus daemon there; programs the test starts share it. Tests on a real X
// server have it from the start. Call before anything in the process talks
// to the session bus (Qt keeps its first connection, working or not).
// False when no daemon could be started.
bool startSessionBus();

} // namespace zumbly::testing
