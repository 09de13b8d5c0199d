#pragma once
// The self-check run: a fixed list of named checks against the real modules,
// a report written to a folder and printed, and an exit code that tells
// whether any check failed. Started by the launch in an automatic run, where
// settings, pets and sounds already live apart from the user's.
#include <QString>
#include <QStringList>

namespace zumbly::SelfTest {

// The report lines in the order they were recorded, and the failed checks.
struct Report {
    QStringList lines;
    int failures = 0;

    // "PASS  <name>" or "FAIL  <name>".
    void record(bool passed, const QString& name);
    // A line written whole; a failure when `failed`.
    void append(const QString& line, bool failed);
    // The lines, an empty line and "<passed>/<lines> passed"; a SKIP line
    // counts in both numbers.
    QString text() const;
};

// The sample photo the converter is tried on (a build setting).
QString samplePhotoPath();

// The four groups, in the order a run goes through them.
void pixelArt(Report& report);
// Without a file at `samplePhoto` its checks become one SKIP line.
void photoConverter(Report& report, const QString& samplePhoto = samplePhotoPath());
// Works in a fresh folder "zumbly-lib-<UUID>" inside `tempFolder` and removes
// it at the end. Stops after "FAIL  adding a pet" when a pet cannot be added.
void library(Report& report, const QString& tempFolder);
// Goes through Settings::shared(), writing its keys directly on the store.
void settingsAndSounds(Report& report);

// All four groups in order.
Report runChecks(const QString& samplePhoto, const QString& tempFolder);

// Writes "selftest.txt" into `folder` (made with its parents), prints the
// report, removes the run's data folder and the settings suite, and returns
// the exit code: 0 when no check failed, else 1. Failures to write or remove
// are ignored.
int finish(const Report& report, const QString& folder);

// The whole run. Ends the process; never returns.
[[noreturn]] void run(const QString& folder);

} // namespace zumbly::SelfTest
