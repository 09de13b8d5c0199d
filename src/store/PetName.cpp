/*
 * Prepares pet names for display: it replaces control characters, limits the length by
 * user-perceived characters, and wraps the text in a balanced bidirectional isolate. forMenu
 * elides first and then isolates.
 */
#include "store/PetName.h"

#include "platform/EmojiText.h"
#include "platform/UserText.h"

namespace zumbly::PetName {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopIsolate = 0x2069;

bool opensIsolate(QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2068; } // LRI, RLI, FSI

} // namespace

QString printable(const QString& name)
{
    QString out = EmojiText::joinable(name);
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return out;
}

// Counts the isolates the name opens. An unmatched pop is dropped, and the end appends one pop for
// each one still open plus one for our own. For example, "a" + RLI + "b" becomes FSI a RLI b PDI
// PDI.
QString isolated(const QString& name)
{
    QString out;
    out.reserve(name.size() + 2);
    out += QChar(kFirstStrongIsolate);
    int open = 0;
    for (const QChar c : printable(name)) {
        if (opensIsolate(c)) {
            ++open;
        } else if (c == QChar(kPopIsolate)) {
            if (open == 0)
                continue; // would close our own isolate
            --open;
        }
        out += c;
    }
    out += QString(open + 1, QChar(kPopIsolate));
    return out;
}

QString elided(const QString& name, int maxCharacters)
{
    // With maxCharacters 40, a 41-character name keeps 39 characters plus the ellipsis, which
    // makes 40.
    if (UserText::length(name) <= maxCharacters)
        return name;
    return UserText::left(name, maxCharacters - 1) + QChar(0x2026);
}

QString forMenu(const QString& name) { return isolated(elided(name, kMenuCharacters)); }

QString trimmed(const QString& name) { return UserText::trimBlanks(name); }

} // namespace zumbly::PetName
