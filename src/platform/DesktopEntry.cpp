/*
 * Treats desktop entry text as lines split on newlines. The main group is found by its exact
 * trimmed header, and a key is the trimmed text before a line's first '='. Lines that start with
 * '#' are never keys. Reading undoes string escapes, and writing takes values that are already
 * escaped. Exec values are built by quoting first and then string-escaping, and are parsed back in
 * the reverse order.
 */
#include "platform/DesktopEntry.h"

#include <QStringList>

namespace zumbly::DesktopEntry {

namespace {

const QString MainGroup = QStringLiteral("[Desktop Entry]");

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (text[++i].unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        // An unknown escape keeps both the backslash and its character, so \x stays two
        // characters.
        default: out += c; out += text[i]; break;
        }
    }
    return out;
}

// Any line whose trimmed text starts with '[' counts as a header, even without a closing bracket.
bool isGroupHeader(const QString& line) { return line.trimmed().startsWith(u'['); }

// The key of a "key=value" line, or an empty string for anything else.
QString keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 || line.trimmed().startsWith(u'#') ? QString() : line.left(eq).trimmed();
}

} // namespace

QString escaped(const QString& text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\t', QStringLiteral("\\t"));
    out.replace(u'\r', QStringLiteral("\\r"));
    return out;
}

QString execValue(const QString& program)
{
    // Inside double quotes, ", `, $ and \ take a backslash; the value is then
    // a string value with its own escapes; % starts a field code and is
    // doubled.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // The quote-level backslashes are themselves doubled by the string escape. For example, a$b%c
    // becomes \$ inside quotes, then "a\\$b%%c".
    return escaped(u'"' + quoted + u'"').replace(u'%', QStringLiteral("%%"));
}

std::optional<QString> execProgram(const QString& execValue)
{
    const QString command = execValue.trimmed();
    QString program;
    if (command.startsWith(u'"')) {
        qsizetype i = 1;
        for (; i < command.size() && command[i] != u'"'; ++i) {
            // A backslash takes the next character literally, undoing the quoting; the string
            // escapes were already undone when the value was read.
            if (command[i] == u'\\' && i + 1 < command.size())
                ++i;
            program += command[i];
        }
        // Running out of text without meeting the closing quote means the quote never closed.
        if (i == command.size())
            return std::nullopt;
    } else {
        // Without a leading quote, the program is the text up to the first space or tab, so a
        // field code after it is dropped.
        for (const QChar c : command) {
            if (c == u' ' || c == u'\t')
                break;
            program += c;
        }
    }
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (program.isEmpty())
        return std::nullopt;
    return program;
}

std::optional<QString> value(const QString& text, const QString& key)
{
    bool inMain = false;
    // Only '\n' splits lines; a '\r' before it is removed by trimming. Every [Desktop Entry]
    // header re-enters the main group, and the first matching key wins.
    for (const QString& line : text.split(u'\n')) {
        if (isGroupHeader(line))
            inMain = line.trimmed() == MainGroup;
        else if (inMain && keyOf(line) == key)
            return unescaped(line.section(u'=', 1).trimmed());
    }
    return std::nullopt;
}

QString withValue(const QString& text, const QString& key, const QString& rawValue)
{
    QStringList lines = text.split(u'\n');
    const QString entry = key + u'=' + rawValue;
    qsizetype group = -1;
    qsizetype lastInGroup = -1;
    // Only the first main group is edited: once it is found, the next header ends the search.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isGroupHeader(lines[i])) {
            if (group >= 0)
                break;
            if (lines[i].trimmed() == MainGroup)
                group = lastInGroup = i;
        } else if (group >= 0) {
            if (keyOf(lines[i]) == key) {
                lines[i] = entry;
                return lines.join(u'\n');
            }
            // Blank lines do not move lastInGroup, so an added entry goes before the blank lines
            // that close the group.
            if (!lines[i].trimmed().isEmpty())
                lastInGroup = i;
        }
    }
    if (group < 0) {
        // A final newline leaves an empty last element. It is dropped, and the empty string
        // appended after the new group restores it: "a\n" becomes "a\n[Desktop Entry]\nkey=v\n".
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines << MainGroup << entry << QString();
    } else {
        lines.insert(lastInGroup + 1, entry);
    }
    return lines.join(u'\n');
}

} // namespace zumbly::DesktopEntry
