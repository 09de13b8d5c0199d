#pragma once
// Desktop entries (the freedesktop.org format of launcher and autostart
// files): quoting a program for Exec, escaping string values, and reading
// and replacing keys of the main group.
#include <QString>

#include <optional>

namespace zumbly::DesktopEntry {

// A string value's escapes: a backslash doubled, \n, \t and \r.
QString escaped(const QString& text);

// An Exec value that runs `program` without arguments: quoted and escaped as
// desktop entries require, so any path runs unchanged.
QString execValue(const QString& program);

// The program an Exec value runs, the value as `value` reads it (string
// escapes already undone): its first argument with the quoting undone. None
// for an empty value or an unclosed quote.
std::optional<QString> execProgram(const QString& execValue);

// The value of `key` in the [Desktop Entry] group of `text`, escapes undone.
std::optional<QString> value(const QString& text, const QString& key);

// `text` with `key` in the [Desktop Entry] group set to `rawValue` (already
// escaped): the key's line replaced, or added at the end of the group.
QString withValue(const QString& text, const QString& key, const QString& rawValue);

} // namespace zumbly::DesktopEntry
