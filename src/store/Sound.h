#pragma once
// Sound values ("none", "system:<name>", "file:<file name>"), playing them,
// and the folder of sound files the user added.
#include <QString>
#include <QStringList>

namespace zumbly::Sound {

// The size limit of an added sound file, in bytes.
inline constexpr qint64 kMaxImportBytes = 3000000;

// The picker's system sounds, in order.
const QStringList& systemNames();
// Application Support/Zumbly/Sounds (or the automatic run's folder); not
// created here. Empty when no safe folder exists.
QString customFolder();
// Names of every entry of customFolder, sorted; empty when it is missing.
QStringList customFiles();

// Plays the value at the volume setting, unless the sounds switch is off
// and force is false. Returns at once; never reports anything.
void play(const QString& value, bool force);

// Copies the file into customFolder under its own name (replacing a file of
// that name) and returns its sound value. Only a regular file holding a WAV,
// AIFF, MP3 or M4A sound is taken. Throws SoundError: the size limit (domain
// "Zumbly", code 1), a file that is no sound, or a file error.
QString importFile(const QString& path);

// The picker's text for a value.
QString label(const QString& value);

} // namespace zumbly::Sound
