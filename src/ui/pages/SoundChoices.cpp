/*
 * Builds a sound row's picker list in display order. When none of the listed choices carries the
 * stored value, the value is appended after a divider as an entry flagged missing.
 */
#include "ui/pages/SoundChoices.h"

#include "store/Sound.h"

#include <algorithm>

namespace zumbly {

std::vector<SoundChoice> soundChoices(const QStringList& files, const QString& value)
{
    const QString none = QStringLiteral("none");
    // Dividers have an empty title and value and are skipped in the match below, so an empty
    // stored value never matches one and is listed as missing instead.
    const SoundChoice divider{{}, {}, true, false};
    std::vector<SoundChoice> out{{Sound::label(none), none}, divider};
    for (const QString& name : Sound::systemNames())
        out.push_back({name, QStringLiteral("system:") + name});
    if (!files.isEmpty()) {
        out.push_back(divider);
        for (const QString& file : files) {
            const QString v = QStringLiteral("file:") + file;
            out.push_back({Sound::label(v), v});
        }
    }
    const bool listed =
        std::any_of(out.begin(), out.end(), [&](const SoundChoice& c) { return !c.divider && c.value == value; });
    if (!listed) {
        const QString name = Sound::label(value);
        out.push_back(divider);
        // Only this entry is flagged missing, and it is always last, which lets SoundRow check
        // only the back of the list.
        out.push_back({(name.isEmpty() ? QStringLiteral("Unknown") : name) + QStringLiteral(" (missing)"), value, false, true});
    }
    return out;
}

} // namespace zumbly
