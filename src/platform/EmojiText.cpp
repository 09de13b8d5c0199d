/*
 * Decides per user-perceived character whether it shows as colour emoji, from a sorted table of
 * default-emoji ranges and the two presentation selectors. It then merges consecutive colour
 * characters into font format ranges. colourRuns walks the clusters from UserText::characters and
 * takes each cluster's offset as the sum of the sizes of those before it. joinable is separate: it
 * strips selectors before joiners so that joined sequences reach the font intact.
 */
#include "platform/EmojiText.h"

#include "platform/UserText.h"

#include <QTextCharFormat>

#include <algorithm>
#include <iterator>

namespace zumbly::EmojiText {

namespace {

// An inclusive range of code points.
struct Range {
    char32_t first, last;
};

// Code points of Emoji_Presentation=Yes (Unicode emoji data 15.0), adjacent
// ranges merged.
constexpr Range kDefaultEmoji[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
    {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
    {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
    {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C},
    {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5}, {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8},
    {0x1FAF0, 0x1FAF8},
};

bool isDefaultEmoji(char32_t c)
{
    // upper_bound finds the first range that starts after c, and c can only lie in the range
    // before it. This needs the table sorted by first and free of overlaps. For example, 0x231B
    // lands before {0x23E9, 0x23EC}, and the previous range {0x231A, 0x231B} contains it.
    const Range* it = std::upper_bound(std::begin(kDefaultEmoji), std::end(kDefaultEmoji), c,
                                       [](char32_t v, const Range& r) { return v < r.first; });
    // A code point below the first range leaves the iterator at begin, which means not emoji.
    return it != std::begin(kDefaultEmoji) && c <= std::prev(it)->last;
}

constexpr char16_t kTextSelector = 0xFE0E;
constexpr char16_t kEmojiSelector = 0xFE0F;
constexpr char16_t kJoiner = 0x200D;

} // namespace

QString colourFamily() { return QStringLiteral("Noto Color Emoji"); }

bool isColourEmoji(const QString& cluster)
{
    // The text selector overrides everything else, even an emoji selector or a default emoji in
    // the same cluster.
    if (cluster.isEmpty() || cluster.contains(QChar(kTextSelector)))
        return false;
    if (cluster.contains(QChar(kEmojiSelector)))
        return true;
    // Reads a surrogate pair as one code point. An unpaired surrogate is read as its own unit,
    // which lies in no table range.
    const auto codePointAt = [&](qsizetype i) {
        return i + 1 < cluster.size() && cluster[i].isHighSurrogate() && cluster[i + 1].isLowSurrogate()
            ? QChar::surrogateToUcs4(cluster[i], cluster[i + 1])
            : char32_t(cluster[i].unicode());
    };
    // Only the first code point counts on its own; later ones count only after a joiner.
    if (isDefaultEmoji(codePointAt(0)))
        return true;
    // A joiner followed by a default emoji makes the whole cluster colour, even when it starts
    // with a character that shows as text by default.
    for (qsizetype i = 0; i + 1 < cluster.size(); ++i)
        if (cluster[i] == QChar(kJoiner) && isDefaultEmoji(codePointAt(i + 1)))
            return true;
    return false;
}

QString joinable(const QString& text)
{
    QString out = text;
    // Walks backward so that a removal never shifts positions still to be checked. Starting at
    // size - 2 keeps i + 1 in range, and text shorter than two units skips the loop.
    for (qsizetype i = out.size() - 2; i >= 0; --i)
        if (out[i] == QChar(kEmojiSelector) && out[i + 1] == QChar(kJoiner))
            out.remove(i, 1);
    return out;
}

QList<QTextLayout::FormatRange> colourRuns(const QString& text)
{
    // One format shared by every run, setting only the font families, so every other property
    // comes from the layout.
    QTextCharFormat emoji;
    emoji.setFontFamilies({colourFamily()});
    QList<QTextLayout::FormatRange> runs;
    qsizetype start = 0;
    for (const QString& character : UserText::characters(text)) {
        const qsizetype end = start + character.size();
        if (isColourEmoji(character)) {
            // A colour cluster that starts where the last run ends extends that run, so adjacent
            // emoji share one range.
            if (!runs.isEmpty() && runs.last().start + runs.last().length == start)
                runs.last().length = int(end - runs.last().start);
            else
                runs.append({int(start), int(end - start), emoji});
        }
        // The offset advances for every cluster, colour or not, so run starts stay positions in
        // the whole text.
        start = end;
    }
    return runs;
}

} // namespace zumbly::EmojiText
