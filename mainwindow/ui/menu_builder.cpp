#include "mainwindow/ui/menu_builder.h"

#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include "platform/qt/qt_help_viewer.h"

namespace quarvel::mainwindow {
namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void Describe(QAction& action, const MenuItemSpec& item) {
  action.setObjectName(Text(item.name));
  action.setData(item.tag);
  // An item without a context of its own carries none, so that F1 on it opens its menu's.
  if (item.helpContext != 0) action.setProperty(platform::qt::kHelpContextProperty, item.helpContext);
  if (!item.shortcut.empty()) action.setShortcut(QKeySequence(Text(item.shortcut), QKeySequence::PortableText));
  // The hint shows as the item's tool tip: a status tip would hide the status bar's readouts.
  if (!item.hint.empty()) action.setToolTip(Text(item.hint));
  const bool checkable = item.kind == MenuItemKind::Toggle || item.kind == MenuItemKind::Radio;
  action.setCheckable(checkable);
  if (checkable) action.setChecked((item.flags & kChecked) != 0);
  action.setEnabled((item.flags & kDisabled) == 0);
  action.setVisible((item.flags & kHidden) == 0);
}

}  // namespace

QAction* MenuActions::operator[](const QString& name) const {
  const auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

MenuActions BuildMenu(QWidget& root, QWidget& owner, std::span<const MenuItemSpec> items) {
  MenuActions built;
  // parents[d] receives the items of depth d.
  std::vector<QWidget*> parents{&root};
  for (const MenuItemSpec& item : items) {
    parents.resize(static_cast<std::size_t>(item.depth) + 1);
    QWidget& parent = *parents.back();
    QAction* action = nullptr;
    if (item.kind == MenuItemKind::Submenu) {
      auto* menu = new QMenu(Text(item.caption), &parent);
      menu->setObjectName(Text(item.name));
      menu->setToolTipsVisible(true);
      action = menu->menuAction();
      parents.push_back(menu);
    } else {
      const bool separator = item.kind == MenuItemKind::Separator;
      // A separator is a line alone: some styles draw an action's text beside its line.
      action = new QAction(separator ? QString() : Text(item.caption), &owner);
      action->setSeparator(separator);
    }
    Describe(*action, item);
    if (item.kind == MenuItemKind::Radio) {
      QActionGroup*& group = built.groups[Text(item.group)];
      if (group == nullptr) {
        group = new QActionGroup(&owner);
        group->setObjectName(Text(item.group));
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
      }
      group->addAction(action);
    }
    parent.addAction(action);
    built.byName.emplace(action->objectName(), action);
  }
  return built;
}

}  // namespace quarvel::mainwindow
