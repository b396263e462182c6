#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quarvel::mainwindow {

enum class MenuItemKind { Submenu, Command, Toggle, Radio, Separator };

// Flags of a menu item as the window is designed, before start-up changes anything.
enum MenuItemFlag : unsigned {
  kChecked = 1u << 0,
  kDisabled = 1u << 1,
  kHidden = 1u << 2,
};

// One row of a menu tree, listed depth first: an item belongs to the nearest row above it
// with a smaller depth. Depth 0 items sit in the menu bar (or directly in a popup).
struct MenuItemSpec {
  constexpr MenuItemSpec() : MenuItemSpec(0, {}, {}) {}
  constexpr MenuItemSpec(int depth_, std::string_view name_, std::string_view caption_,
                         MenuItemKind kind_ = MenuItemKind::Command, std::int32_t tag_ = 0,
                         std::string_view shortcut_ = {}, std::string_view hint_ = {}, int helpContext_ = 0,
                         std::string_view group_ = {}, unsigned flags_ = 0)
      : depth(depth_), name(name_), caption(caption_), kind(kind_), tag(tag_), shortcut(shortcut_), hint(hint_),
        helpContext(helpContext_), group(group_), flags(flags_) {}

  int depth;
  std::string_view name;      // designer name, the action's objectName
  std::string_view caption;   // "-" for a separator
  MenuItemKind kind;
  std::int32_t tag;           // the value of a radio item
  std::string_view shortcut;  // in QKeySequence's portable text, e.g. "Ctrl+L"
  std::string_view hint;
  int helpContext;            // 0: none of its own
  std::string_view group;     // radio group
  unsigned flags;
};

// The menu bar of the main window.
std::span<const MenuItemSpec> MainMenuItems();
// PopupMenu1, shared by both views.
std::span<const MenuItemSpec> PopupMenuItems();

}  // namespace quarvel::mainwindow
