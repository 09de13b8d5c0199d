#pragma once
// A bundle in the desktop's application launcher, as a system lists the
// application bundles it finds: the bundle's own desktop entry
// (share/applications/<identifier>.desktop) with Exec and TryExec naming its
// program, written to $XDG_DATA_HOME/applications/, and the icon theme images
// it names (share/icons/hicolor/<size>/apps/<Icon>.png) copied under
// $XDG_DATA_HOME/icons/hicolor/.
#include "kit/update/Bundle.h"

#include <QString>

namespace quorix {

class LauncherEntry {
public:
    enum class Outcome {
        Written,   // the entry was missing or named another bundle's program
        Kept,      // the entry names this program already (hand edits stay)
        Foreign,   // the entry is someone else's: nothing touched
        NoTemplate, // the bundle holds no desktop entry of its own
        Failed,    // a write failed; what was there is unchanged
    };

    // Brings the launcher entry and its icons up to date for `bundle`, whose
    // program is `program`. Writes only what differs, so a launch that finds
    // everything in place writes nothing. An entry whose Exec runs a program
    // outside every bundle belongs to the user or another install and is left
    // alone, icons included.
    static Outcome refresh(const Bundle& bundle, const QString& program);

    // $XDG_DATA_HOME/applications/<identifier>.desktop
    static QString entryPath(const QString& identifier);
};

} // namespace quorix
