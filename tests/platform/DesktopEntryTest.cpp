/*
 * Tests DesktopEntry's handling of desktop entry text. It covers quoting a program path into an
 * Exec value, taking the program back out of an Exec line, and reading or setting a key in the
 * [Desktop Entry] group. The round trip goes through value() and then execProgram(), so quoting on
 * the way in and unquoting on the way out must agree.
 */
#include "platform/DesktopEntry.h"

#include <gtest/gtest.h>

namespace Entry = zumbly::DesktopEntry;

namespace {

// Whatever the path, reading the Exec value back gives it unchanged.
TEST(DesktopEntry, ExecOfAnyPathReadsBackAsThatPath)
{
    // The paths hold spaces, shell characters, percent signs (field codes in Exec), quotes,
    // backslashes, a newline and a tab. Each must be escaped so that value() then execProgram()
    // gives the path back unchanged.
    for (const QString& path : {QStringLiteral("/opt/Zumbly.app/bin/zumbly"), QStringLiteral("/home/a b/Z.app/bin/zumbly"),
                               QStringLiteral("/x/$HOME/`id`/z"), QStringLiteral("/x/100%/%u"),
                               QStringLiteral(R"(/x/q"uote\z\s)"), QStringLiteral("/x/new\nline\tand tab")}) {
        const QString exec = Entry::execValue(path);
        // A raw newline would end the Exec line in the file, so the quoted value must never
        // contain one.
        EXPECT_FALSE(exec.contains(u'\n')) << exec.toStdString();
        const auto read = Entry::value(QStringLiteral("[Desktop Entry]\nExec=") + exec + u'\n', QStringLiteral("Exec"));
        ASSERT_TRUE(read) << exec.toStdString();
        EXPECT_EQ(Entry::execProgram(*read), path) << exec.toStdString();
    }
}

TEST(DesktopEntry, ExecProgramIsTheFirstArgument)
{
    // program is nullopt wherever no first argument can be taken: an unclosed quote, an empty text
    // or a blank one.
    const struct {
        const char* exec;
        std::optional<QString> program;
    } cases[] = {
        {"zumbly", QStringLiteral("zumbly")},
        {"  /usr/bin/zumbly --autostart %U", QStringLiteral("/usr/bin/zumbly")},
        {R"("/a b/zumbly" --autostart)", QStringLiteral("/a b/zumbly")},
        {R"("/a b/zumbly)", std::nullopt}, // unclosed quote
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entry::execProgram(QString::fromUtf8(c.exec)), c.program) << c.exec;
}

// The entry holds a comment before the group, spaces around = in Comment, an escaped \n, a blank
// line, and a second group whose Icon key must not be read as belonging to the main group.
const QString kEntry = QStringLiteral("# made by hand\n"
                                      "[Desktop Entry]\n"
                                      "Name=Zumbly\n"
                                      "Comment = Pets\\non two lines\n"
                                      "Exec=zumbly\n"
                                      "\n"
                                      "[Desktop Action Quiet]\n"
                                      "Name=Quiet\n"
                                      "Icon=quiet\n");

TEST(DesktopEntry, ValueIsReadFromTheMainGroupOnly)
{
    EXPECT_EQ(Entry::value(kEntry, "Name"), QStringLiteral("Zumbly"));
    // The \n escape comes back as a real newline, and the spaces around = are dropped.
    EXPECT_EQ(Entry::value(kEntry, "Comment"), QStringLiteral("Pets\non two lines"));
    EXPECT_EQ(Entry::value(kEntry, "Icon"), std::nullopt) << "another group's key";
    // Exe is a prefix of Exec, so this shows a key must match whole.
    EXPECT_EQ(Entry::value(kEntry, "Exe"), std::nullopt);
    // A key before any group header belongs to no group, so it is not found.
    EXPECT_EQ(Entry::value(QStringLiteral("Name=Loose\n"), "Name"), std::nullopt) << "outside any group";
}

TEST(DesktopEntry, WithValueReplacesTheLineOrAddsItToTheMainGroup)
{
    const QString replaced = Entry::withValue(kEntry, "Exec", "\"/a b/zumbly\"");
    // Replacing changes only that line; the comment, the blank line and the other group stay byte
    // for byte.
    EXPECT_EQ(replaced, QString(kEntry).replace("Exec=zumbly", "Exec=\"/a b/zumbly\""));

    const QString added = Entry::withValue(kEntry, "Icon", "com.zumbly.Zumbly");
    // The new key goes after the main group's last key line, before the blank line and the next
    // group.
    EXPECT_EQ(added, QString(kEntry).replace("Exec=zumbly\n", "Exec=zumbly\nIcon=com.zumbly.Zumbly\n"));
    EXPECT_EQ(Entry::value(added, "Icon"), QStringLiteral("com.zumbly.Zumbly"));

    // When there is no main group, the header is appended and the key is put under it.
    EXPECT_EQ(Entry::withValue(QStringLiteral("# empty\n"), "Name", "Z"), QStringLiteral("# empty\n[Desktop Entry]\nName=Z\n"));
}

} // namespace
