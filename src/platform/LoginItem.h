#pragma once
// Starting Zumbly at login: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/zumbly.desktop, whose Exec runs the program with
// --autostart (a login-item launch).
#include <QString>

namespace zumbly {

class LoginItem {
public:
    static QString autostartSwitch() { return QStringLiteral("--autostart"); }
    static QString entryPath();

    // The entry exists and is not marked Hidden=true.
    static bool isEnabled();
    // Writes the entry (atomically) for the given program, or removes it.
    // Throws std::runtime_error with the reason when that fails.
    static void setEnabled(bool enabled, const QString& program);

    // A bundle moved or renamed since the entry was written leaves the entry
    // running a program that is gone, while the setting still reads on: the
    // entry then runs `program` (this launch's). Entries of ours only (their
    // Exec ends in the switch), enabled ones only; the rest of the entry is
    // kept. True when it was rewritten.
    static bool follow(const QString& program);

    // The Exec value for a program path: quoted and escaped as desktop
    // entries require, so any path runs unchanged.
    static QString execLine(const QString& program);
};

} // namespace zumbly
