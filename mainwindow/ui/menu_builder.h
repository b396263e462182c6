#pragma once

#include <map>
#include <span>

#include <QString>

#include "mainwindow/menu_table.h"

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace quarvel::mainwindow {

// The actions of one built menu tree, by designer name. A submenu's entry is its menuAction().
struct MenuActions {
  std::map<QString, QAction*> byName;
  std::map<QString, QActionGroup*> groups;

  QAction* operator[](const QString& name) const;
};

// Adds the items to `root` (a QMenuBar or a QMenu); the actions, menus and groups are owned by
// `owner`'s object tree. Each action carries objectName, data() = Tag, checkability, radio
// group, shortcut, tool tip = hint, and the help context property of the help
// viewer when the item has a context.
MenuActions BuildMenu(QWidget& root, QWidget& owner, std::span<const MenuItemSpec> items);

}  // namespace quarvel::mainwindow
