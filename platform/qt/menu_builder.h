#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace quarvel::platform::qt {

enum class MenuItemKind { Submenu, Command, Toggle, Radio, Separator };

// Flags of a menu item as the window is designed, before start-up changes anything.
enum MenuItemFlag : unsigned {
  kChecked = 1u << 0,
  kDisabled = 1u << 1,
  kHidden = 1u << 2,
};

// One row of a menu tree, listed depth first: an item belongs to the nearest row above it with
// a smaller depth; depth 0 items sit in the menu bar (or directly in a popup). `Command` is the
// window's enum of what its items do, so that a handler names its item by a value the compiler
// knows; rows that do nothing of their own keep the enum's zero.
template <typename Command>
struct MenuRow {
  int depth = 0;
  std::string_view name{};     // designer name, the action's objectName
  std::string_view caption{};  // "-" for a separator
  MenuItemKind kind = MenuItemKind::Command;
  Command command{};
  std::int32_t tag = 0;         // the value of a radio item or a preset
  std::string_view shortcut{};  // in QKeySequence's portable text, e.g. "Ctrl+L"
  std::string_view hint{};      // shown as the tool tip
  int helpContext = 0;          // 0: none of its own, F1 opens its menu's
  std::string_view group{};     // radio group
  unsigned flags = 0;
};

// The rows of several tables as one, for menus put together from generated parts.
template <typename Row, std::size_t... Counts>
constexpr auto JoinRows(const std::array<Row, Counts>&... parts) {
  std::array<Row, (Counts + ...)> all;
  auto next = all.begin();
  ((next = std::copy(parts.begin(), parts.end(), next)), ...);
  return all;
}

// The actions of the built menus. A submenu's entry is its menuAction().
class MenuActions {
 public:
  // By designer name; null for an unknown name.
  QAction* operator[](const QString& name) const;
  // Every action, in no particular order.
  const std::map<QString, QAction*>& All() const { return byName_; }
  QActionGroup& Group(const QString& name) const { return *groups_.at(name); }
  // A popup built by BuildPopup, by name; null for an unknown name.
  QMenu* Popup(const QString& name) const;

  template <typename Command>
  const std::vector<QAction*>& Of(Command command) const {
    return OfNumber(static_cast<int>(command));
  }

 private:
  friend class MenuTree;
  const std::vector<QAction*>& OfNumber(int command) const;

  std::map<QString, QAction*> byName_;
  std::map<QString, QActionGroup*> groups_;
  std::map<QString, QMenu*> popups_;
  std::map<int, std::vector<QAction*>> byCommand_;
};

// Adds the rows to `root` (a QMenuBar or a QMenu), or to a new popup of that name owned by
// `owner`. The actions, menus and groups are owned by `owner`'s object tree. Each action carries
// objectName, data() = tag, its command, checkability and check mark, radio group, shortcut,
// tool tip = hint, and the help viewer's help context property when the row has a context.
template <typename Command>
void BuildMenu(QWidget& root, QWidget& owner, std::span<const MenuRow<Command>> rows, MenuActions& into);
template <typename Command>
void BuildPopup(std::string_view name, QWidget& owner, std::span<const MenuRow<Command>> rows, MenuActions& into);

// The command of a built action.
int CommandNumberOf(const QAction& action);
template <typename Command>
Command CommandOf(const QAction& action) {
  return static_cast<Command>(CommandNumberOf(action));
}

// Builds one menu tree; the templates above hand it their rows with the command as a number.
class MenuTree {
 public:
  MenuTree(QWidget& root, QWidget& owner, MenuActions& into);
  void Add(const MenuRow<int>& row);
  // A popup menu owned by `owner`, kept in `into` by its name.
  static QWidget& NewPopup(std::string_view name, QWidget& owner, MenuActions& into);

 private:
  QWidget& owner_;
  MenuActions& into_;
  std::vector<QWidget*> parents_;  // parents_[d] receives the items of depth d
};

template <typename Command>
void BuildMenu(QWidget& root, QWidget& owner, std::span<const MenuRow<Command>> rows, MenuActions& into) {
  MenuTree tree(root, owner, into);
  for (const MenuRow<Command>& r : rows) {
    tree.Add({r.depth, r.name, r.caption, r.kind, static_cast<int>(r.command), r.tag, r.shortcut, r.hint,
              r.helpContext, r.group, r.flags});
  }
}

template <typename Command>
void BuildPopup(std::string_view name, QWidget& owner, std::span<const MenuRow<Command>> rows, MenuActions& into) {
  BuildMenu(MenuTree::NewPopup(name, owner, into), owner, rows, into);
}

}  // namespace quarvel::platform::qt
