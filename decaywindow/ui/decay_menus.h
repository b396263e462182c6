#pragma once

#include "platform/qt/menu_builder.h"

class QMenuBar;
class QWidget;

namespace quarvel::decaywindow::ui {

// What a menu item of the decay window does; None for separators and menu titles.
enum class DecayCommand {
  None,
  Print,
  Close,
  Span,     // the item's tag is the DecaySpan
  Bands,    // the item's tag is the BandSpacing
  View,     // the item's tag is the DecayViewKind
  Slices,   // the item's tag is the number of slices
  StepUs,   // the item's tag is the step in microseconds
};

// The two pictures the window shows.
enum class DecayViewKind { Decay, Waterfall };

// Help contexts of the window's menus, each an anchor of the help documents.
inline constexpr int kDecayHelpContext = 5000;

using DecayMenuRow = platform::qt::MenuRow<DecayCommand>;

// The rows of the menu bar, titles included.
std::span<const DecayMenuRow> DecayMenuItems();

// Builds the menu bar DECAY, SOURCE, BANDS, VIEW and WATERFALL into `bar`, owned by `owner`'s
// object tree. Every action carries its menu's help context.
void BuildDecayMenus(QMenuBar& bar, QWidget& owner, platform::qt::MenuActions& into);

}  // namespace quarvel::decaywindow::ui
