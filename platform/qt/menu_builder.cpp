/*
 * Turns menu rows, listed depth first, into Qt menus and actions, and indexes them for lookup by
 * name and by command number. MenuTree::Add must get the rows in order, since a row's parent
 * follows from the rows before it; Describe then gives the action its properties.
 */
#include "platform/qt/menu_builder.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include "platform/qt/qt_help_viewer.h"

namespace quarvel::platform::qt {
namespace {

// Written by Describe and read by CommandNumberOf; an action without it yields 0.
constexpr char kCommandProperty[] = "menuCommand";

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void Describe(QAction& action, const MenuRow<int>& row) {
  action.setObjectName(Text(row.name));
  action.setData(row.tag);
  action.setProperty(kCommandProperty, row.command);
  // An item without a context of its own carries none, so that F1 on it opens its menu's.
  if (row.helpContext != 0) action.setProperty(kHelpContextProperty, row.helpContext);
  if (!row.shortcut.empty()) action.setShortcut(QKeySequence(Text(row.shortcut), QKeySequence::PortableText));
  // The hint shows as the item's tool tip: a status tip would hide the status bar's readouts.
  if (!row.hint.empty()) action.setToolTip(Text(row.hint));
  const bool checkable = row.kind == MenuItemKind::Toggle || row.kind == MenuItemKind::Radio;
  action.setCheckable(checkable);
  if (checkable) action.setChecked((row.flags & kChecked) != 0);
  action.setEnabled((row.flags & kDisabled) == 0);
  action.setVisible((row.flags & kHidden) == 0);
}

}  // namespace

QAction* MenuActions::operator[](const QString& name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

QMenu* MenuActions::Popup(const QString& name) const {
  const auto it = popups_.find(name);
  return it == popups_.end() ? nullptr : it->second;
}

const std::vector<QAction*>& MenuActions::OfNumber(int command) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<QAction*> kNone;
  const auto it = byCommand_.find(command);
  return it == byCommand_.end() ? kNone : it->second;
}

int CommandNumberOf(const QAction& action) { return action.property(kCommandProperty).toInt(); }

MenuTree::MenuTree(QWidget& root, QWidget& owner, MenuActions& into) : owner_(owner), into_(into), parents_{&root} {}

QWidget& MenuTree::NewPopup(std::string_view name, QWidget& owner, MenuActions& into) {
  auto* popup = new QMenu(&owner);
  popup->setObjectName(Text(name));
  popup->setToolTipsVisible(true);
  into.popups_.emplace(popup->objectName(), popup);
  return *popup;
}

void MenuTree::Add(const MenuRow<int>& row) {
  // Drops the menus deeper than this row. After a submenu at depth 1 the list holds root and two
  // menus; another row at depth 1 cuts it to two entries and lands in the first menu. A row may be
  // one level deeper than the row before it only if that was a submenu, otherwise resize pads with
  // null.
  parents_.resize(static_cast<std::size_t>(row.depth) + 1);
  QWidget& parent = *parents_.back();
  QAction* action = nullptr;
  if (row.kind == MenuItemKind::Submenu) {
    auto* menu = new QMenu(Text(row.caption), &parent);
    menu->setObjectName(Text(row.name));
    menu->setToolTipsVisible(true);
    action = menu->menuAction();
    // Pushed after the cut, so the menu sits at index depth + 1, where its items look for it.
    parents_.push_back(menu);
  } else {
    const bool separator = row.kind == MenuItemKind::Separator;
    // A separator is a line alone: some styles draw an action's text beside its line.
    action = new QAction(separator ? QString() : Text(row.caption), &owner_);
    action->setSeparator(separator);
  }
  Describe(*action, row);
  if (row.kind == MenuItemKind::Radio) {
    // A reference into the map: the first row of a group finds null and stores the new group
    // through it.
    QActionGroup*& group = into_.groups_[Text(row.group)];
    if (group == nullptr) {
      group = new QActionGroup(&owner_);
      group->setObjectName(Text(row.group));
      group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    group->addAction(action);
  }
  // Needed for submenus too, as constructing a QMenu with a parent sets ownership but adds no
  // entry.
  parent.addAction(action);
  // On a repeated name emplace keeps the first action, while the command index below collects all
  // that share a number.
  into_.byName_.emplace(action->objectName(), action);
  if (row.command != 0) into_.byCommand_[row.command].push_back(action);
}

}  // namespace quarvel::platform::qt
