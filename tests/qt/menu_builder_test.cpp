/*
 * Builds a menu bar and a popup from tables of rows and checks the Qt menus and actions that come
 * out. Both builds register into one MenuActions, which the assertions then query by command,
 * object name, radio group and popup name.
 */
#include "platform/qt/menu_builder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "platform/qt/qt_help_viewer.h"

namespace quarvel::platform::qt {
namespace {

// None means a row carries no command; such rows must not turn up in any command's list.
enum class Verb { None, Open, Size, Reset };

using Row = MenuRow<Verb>;
using enum MenuItemKind;

// The two arrays are joined before nesting is worked out, so order across the seam matters: S1 and
// S2 at depth 2 open the second array and land in SIZE1, the last row of the first. RESET1 gives
// no depth and so returns to the bar.
constexpr auto kBar = JoinRows(std::to_array<Row>({
                                   {.name = "FILE1", .caption = "FILE", .kind = Submenu, .helpContext = 7},
                                   {.depth = 1, .name = "OPEN1", .caption = "OPEN", .command = Verb::Open},
                                   {.depth = 1, .name = "SIZE1", .caption = "SIZE", .kind = Submenu},
                               }),
                               std::to_array<Row>({
                                   {.depth = 2, .name = "S1", .caption = "1", .kind = Radio, .command = Verb::Size,
                                    .tag = 1, .group = "SIZE", .flags = kChecked},
                                   {.depth = 2, .name = "S2", .caption = "2", .kind = Radio, .command = Verb::Size,
                                    .tag = 2, .group = "SIZE"},
                                   {.name = "RESET1", .caption = "RESET", .command = Verb::Reset,
                                    .flags = kHidden},
                               }));
constexpr Row kPopup[] = {
    {.name = "OPEN2", .caption = "OPEN", .command = Verb::Open, .shortcut = "Ctrl+O"},
    {.name = "N1", .caption = "-", .kind = Separator},
};

// Rows land where their depth puts them, and a command names every item that carries it, in
// the bar and in a popup alike.
TEST(MenuBuilder, RowsNestByDepthAndCommandsFindTheirItems) {
  // The bar is a child of owner and also on the stack, so owner must be declared first. The bar is
  // then destroyed first and leaves its parent, which would otherwise try to delete it.
  QWidget owner;
  QMenuBar bar(&owner);
  MenuActions actions;
  BuildMenu(bar, owner, std::span<const Row>(kBar), actions);
  BuildPopup("POPUP", owner, std::span<const Row>(kPopup), actions);

  ASSERT_EQ(bar.actions().size(), 2);
  QMenu* file = bar.actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->objectName(), QStringLiteral("FILE1"));
  ASSERT_EQ(file->actions().size(), 2);
  QMenu* size = file->actions()[1]->menu();
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->actions().size(), 2);
  EXPECT_FALSE(bar.actions()[1]->isVisible()) << "RESET is a bar item, hidden";

  // One action comes from the bar (OPEN1) and one from the popup (OPEN2).
  ASSERT_EQ(actions.Of(Verb::Open).size(), 2u);
  for (QAction* open : actions.Of(Verb::Open)) EXPECT_EQ(CommandOf<Verb>(*open), Verb::Open);
  EXPECT_TRUE(actions.Of(Verb::None).empty()) << "rows without a command are not listed";
  const auto& sizes = actions.Of(Verb::Size);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_TRUE(sizes[0]->isChecked());
  EXPECT_EQ(sizes[1]->data().toInt(), 2);
  EXPECT_EQ(&actions.Group(QStringLiteral("SIZE")), sizes[0]->actionGroup());

  EXPECT_EQ(actions[QStringLiteral("FILE1")]->property(kHelpContextProperty).toInt(), 7);
  // A row without a help context leaves the property unset rather than storing 0.
  EXPECT_FALSE(actions[QStringLiteral("OPEN1")]->property(kHelpContextProperty).isValid());
  QMenu* popup = actions.Popup(QStringLiteral("POPUP"));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->parent(), &owner);
  ASSERT_EQ(popup->actions().size(), 2);
  EXPECT_TRUE(popup->actions()[1]->isSeparator());
  EXPECT_EQ(actions[QStringLiteral("OPEN2")]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(actions[QStringLiteral("NONE")], nullptr);
}

}  // namespace
}  // namespace quarvel::platform::qt
