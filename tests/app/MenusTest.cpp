/*
 * Checks the item trees that Menus builds for the main, status and pet menus by flattening them
 * into text lines. It also fills real QMenus from those trees to check that pet names show
 * literally, that long names are cut short and that triggering an action hands its item to the
 * callback.
 */
#include "app/Menus.h"
#include "store/PetName.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using zumbly::MenuAction;
using zumbly::MenuItem;
using zumbly::Menus;

namespace {

// One line per item: indent for submenus, "-" for separators, [x]/[ ] for
// check marks, the shortcut after "|", "(off)" for disabled, "@id" for pets,
// "{...}" around an isolated name.
void flatten(const std::vector<MenuItem>& items, QStringList& out, const QString& indent = {})
{
    // Depth-first: each item's line comes before its submenu lines, and a separator ends its item
    // at once.
    for (const MenuItem& m : items) {
        if (m.separator) {
            out << indent + "-";
            continue;
        }
        QString line = indent;
        if (m.checkable)
            line += m.checked ? "[x] " : "[ ] ";
        // Pet names come isolated as bidirectional text; show the marks.
        line += QString(m.title).replace(QChar(0x2068), "{").replace(QChar(0x2069), "}");
        if (!m.shortcut.isEmpty())
            line += " | " + m.shortcut.toString(QKeySequence::PortableText);
        if (!m.enabled)
            line += " (off)";
        if (!m.petId.isEmpty())
            line += " @" + m.petId;
        out << line;
        // Submenu items follow their parent, indented two more spaces; an empty submenu adds no
        // lines.
        flatten(m.submenu, out, indent + "  ");
    }
}

QStringList lines(const std::vector<MenuItem>& items)
{
    QStringList out;
    flatten(items, out);
    return out;
}

// Three pets with the kitten and B out and A not, so both check states appear in one menu.
Menus::State threePetsTwoOut()
{
    Menus::State s;
    s.pets = {{"builtin.kitten", "Mochi"}, {"A", "Tom & Jerry"}, {"B", "Pépé 🐾"}};
    s.activeIds = {"builtin.kitten", "B"};
    return s;
}

TEST(Menus, MainMenu)
{
    EXPECT_EQ(lines(Menus::mainMenu(true)), QStringList({
                                            "Zumbly",
                                            "  About Zumbly",
                                            "  Check for Updates…",
                                            "  -",
                                            "  Settings… | Ctrl+,",
                                            "  -",
                                            "  Hide Zumbly | Ctrl+H",
                                            "  Quit Zumbly | Ctrl+Q",
                                            "File",
                                            "  New Pet from Photo… | Ctrl+N",
                                            "  -",
                                            "  Close | Ctrl+W",
                                            "Edit",
                                            "  Undo | Ctrl+Z",
                                            "  Redo | Ctrl+Shift+Z",
                                            "  -",
                                            "  Cut | Ctrl+X",
                                            "  Copy | Ctrl+C",
                                            "  Paste | Ctrl+V",
                                            "  Select All | Ctrl+A",
                                            "Window",
                                            "  Minimize | Ctrl+M",
                                            "  Zoom",
                                        }));
}

// A system install is updated by its package manager: no check to offer.
TEST(Menus, MainMenuOfASystemInstallOffersNoUpdateCheck)
{
    QStringList expected = lines(Menus::mainMenu(true));
    // Only the update-check line differs; everything else, separators included, must match.
    expected.removeOne("  Check for Updates…");
    EXPECT_EQ(lines(Menus::mainMenu(false)), expected);
}

TEST(Menus, StatusMenuFollowsTheModel)
{
    Menus::State s = threePetsTwoOut();
    const QStringList shown = {
        "Open Zumbly…",
        "Pets on Desktop",
        "  [x] {Mochi} @builtin.kitten",
        "  [ ] {Tom & Jerry} @A",
        "  [x] {Pépé 🐾} @B",
        "Create Pet from Photo…",
        "-",
        "[x] Wander Around",
        "Hide Pets",
        "Settings…",
        "-",
        "Quit Zumbly | Ctrl+Q",
    };
    EXPECT_EQ(lines(Menus::statusMenu(s)), shown);

    s.roam = false;
    s.hidden = true;
    const QStringList changed = lines(Menus::statusMenu(s));
    // Index 7 is the Wander Around line and index 8 the hide or show line, counted in the list
    // above.
    EXPECT_EQ(changed[7], "[ ] Wander Around");
    EXPECT_EQ(changed[8], "Show Pets");
}

TEST(Menus, PetMenuPutsThePetsItemsFirst)
{
    const Menus::State s = threePetsTwoOut();
    // s.pets[2] is B, "Pépé 🐾", which is out, so its menu offers to put it away.
    const QStringList menu = lines(Menus::petMenu(s.pets[2], s));
    const QStringList head = {"{Pépé 🐾} (off)", "Say Hi @B", "Put {Pépé 🐾} Away @B", "-"};
    EXPECT_EQ(menu.mid(0, 4), head);
    // After the four pet lines the pet menu repeats the status menu line for line.
    EXPECT_EQ(menu.mid(4), lines(Menus::statusMenu(s)));
}

// Qt reads "&" in an action's text as a mnemonic marker: a pet called
// "Tom & Jerry" would show as "Tom  Jerry" with an underlined space.
TEST(Menus, PetNamesAreShownLiterally)
{
    const Menus::State s = threePetsTwoOut();
    QMenu menu;
    std::vector<MenuItem> chosen;
    // The callback records each triggered item, so the test can check which action and pet a click
    // reports.
    Menus::fill(&menu, Menus::petMenu(s.pets[1], s), [&](const MenuItem& m) { chosen.push_back(m); });

    const QList<QAction*> actions = menu.actions();
    const QString tomAndJerry = zumbly::PetName::isolated("Tom & Jerry");
    // The text doubles "&" so that Qt shows a single one, while iconText keeps the name exactly as
    // given.
    EXPECT_EQ(actions[0]->text(), zumbly::PetName::isolated("Tom && Jerry"));
    EXPECT_EQ(actions[0]->iconText(), tomAndJerry);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[2]->iconText(), "Put " + tomAndJerry + " Away");
    // Index 5 is "Pets on Desktop": four pet items come first, then "Open Zumbly…" at 4.
    QMenu* pets = actions[5]->menu();
    ASSERT_NE(pets, nullptr);
    // Submenu index 1 is A, which is not out, while index 2 is B, which is.
    EXPECT_EQ(pets->actions()[1]->iconText(), tomAndJerry);
    EXPECT_FALSE(pets->actions()[1]->isChecked());
    EXPECT_TRUE(pets->actions()[2]->isChecked());

    // Both the submenu toggle and "Put … Away" should report TogglePet for A.
    pets->actions()[1]->trigger();
    actions[2]->trigger();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].action, MenuAction::TogglePet);
    EXPECT_EQ(chosen[0].petId, "A");
    EXPECT_EQ(chosen[1].action, MenuAction::TogglePet);
    EXPECT_EQ(chosen[1].petId, "A");
}

// Names read from disk: thousands of characters would make the menu wider
// than the screen, and a right-to-left override would reverse "Put … Away".
TEST(Menus, LongAndRightToLeftNamesStayInTheirPlace)
{
    Menus::State s;
    const QString rtl = QString::fromUtf8("\u202EevilX");
    // A 3000-character name and one starting with a right-to-left override.
    s.pets = {{"builtin.kitten", "Mochi"}, {"LONG", QString(3000, 'W')}, {"RTL", rtl}};

    const std::vector<MenuItem> menu = Menus::petMenu(s.pets[2], s);
    EXPECT_EQ(menu[0].title, zumbly::PetName::isolated(rtl));
    EXPECT_EQ(menu[2].title, "Put " + zumbly::PetName::isolated(rtl) + " Away");
    const std::vector<MenuItem> status = Menus::statusMenu(s);
    // The long name is cut to 39 characters plus an ellipsis, and only then isolated.
    EXPECT_EQ(status[1].submenu[1].title, zumbly::PetName::isolated(QString(39, 'W') + QChar(0x2026)));

    QMenu shown;
    Menus::fill(&shown, Menus::statusMenu(s), [](const MenuItem&) {});
    QMenu* pets = shown.actions()[1]->menu();
    ASSERT_NE(pets, nullptr);
    // Width stays within 600 pixels, even though the full name would be far wider than the
    // 1280-pixel screens used elsewhere.
    EXPECT_LT(pets->sizeHint().width(), 600);
}

} // namespace
