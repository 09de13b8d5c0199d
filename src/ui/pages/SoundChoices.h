#pragma once
// The entries of a sound row's picker for the files in the sounds folder
// and the row's current value.
#include <QString>
#include <QStringList>

#include <vector>

namespace zumbly {

struct SoundChoice {
    QString title;
    QString value;
    bool divider = false;
    bool missing = false; // the value shown is on none of the lists
};

// "None", a divider, the system sounds, and the added files after another
// divider when there are any. A value that is none of these (a file removed
// from the folder, a sound this version does not have) is listed last,
// after a divider, as "<name> (missing)": the row shows what is stored
// rather than quietly choosing something else.
std::vector<SoundChoice> soundChoices(const QStringList& files, const QString& value);

} // namespace zumbly
