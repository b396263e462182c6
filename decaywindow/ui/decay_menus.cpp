/*
 * Declares the decay window's menus as constant tables and hands them to the menu builder. Each
 * table holds one menu's rows; BarMenu puts a title in front and moves the rows one level down,
 * and JoinRows strings the results into kBar. A row's command and tag travel with its action to
 * TDecayWindow::Run, which turns the tag back into an enum value, a count or a step. The rows
 * marked kChecked must agree with the values the window starts with, because its constructor does
 * not set the marks.
 */
#include "decaywindow/ui/decay_menus.h"

#include <array>

#include <QMenuBar>

#include "analysis/room/octave_bands.h"
#include "decaywindow/decay_analysis.h"

namespace quarvel::decaywindow::ui {
namespace {

using C = DecayCommand;
using enum platform::qt::MenuItemKind;
using platform::qt::kChecked;

// Run casts the number back to the same enum, so the tag must be that enum's own value.
constexpr int Tag(auto value) { return static_cast<int>(value); }

// TDecayWindow finds the print row by the name DECAYPRINT1 to enable or disable it, so a rename
// has to be made there too.
constexpr DecayMenuRow kDecay[] = {
    {.name = "DECAYPRINT1", .caption = "PRINT", .command = C::Print, .shortcut = "Ctrl+P"},
    {.name = "N1", .caption = "-", .kind = Separator},
    {.name = "CLOSEDECAY1", .caption = "CLOSE DECAY", .command = C::Close, .shortcut = "Ctrl+F4"},
};

// The room's decay runs over the whole response; the analysis window is for a part of it.
constexpr DecayMenuRow kSource[] = {
    {.name = "WHOLERESPONSE1", .caption = "WHOLE RESPONSE", .kind = Radio, .command = C::Span,
     .tag = Tag(DecaySpan::WholeResponse), .group = "SOURCE", .flags = kChecked},
    {.name = "ANALYSISWINDOW1", .caption = "ANALYSIS WINDOW", .kind = Radio, .command = C::Span,
     .tag = Tag(DecaySpan::AnalysisWindow), .group = "SOURCE"},
};

constexpr DecayMenuRow kBands[] = {
    {.name = "OCTAVE1", .caption = "OCTAVE", .kind = Radio, .command = C::Bands,
     .tag = Tag(analysis::BandSpacing::Octave), .group = "BANDS", .flags = kChecked},
    {.name = "THIRDOCTAVE1", .caption = "THIRD OCTAVE", .kind = Radio, .command = C::Bands,
     .tag = Tag(analysis::BandSpacing::Third), .group = "BANDS"},
};

// The second row is WATERFALL2 because WATERFALL1 already names the menu title on the bar, and
// actions are looked up by name.
constexpr DecayMenuRow kView[] = {
    {.name = "DECAYCURVES1", .caption = "DECAY CURVES", .kind = Radio, .command = C::View,
     .tag = Tag(DecayViewKind::Decay), .shortcut = "F5", .group = "VIEW", .flags = kChecked},
    {.name = "WATERFALL2", .caption = "WATERFALL", .kind = Radio, .command = C::View,
     .tag = Tag(DecayViewKind::Waterfall), .shortcut = "F6", .group = "VIEW"},
};

// 40 slices 0.2 ms apart fit the 10 ms window; the longer steps are for a room's modes.
constexpr DecayMenuRow kWaterfall[] = {
    {.name = "SLICES1", .caption = "SLICES", .kind = Submenu},
    {.depth = 1, .name = "N20SLICES1", .caption = "20", .kind = Radio, .command = C::Slices, .tag = 20,
     .group = "SLICES"},
    {.depth = 1, .name = "N40SLICES1", .caption = "40", .kind = Radio, .command = C::Slices, .tag = 40,
     .group = "SLICES", .flags = kChecked},
    {.depth = 1, .name = "N60SLICES1", .caption = "60", .kind = Radio, .command = C::Slices, .tag = 60,
     .group = "SLICES"},
    {.depth = 1, .name = "N80SLICES1", .caption = "80", .kind = Radio, .command = C::Slices, .tag = 80,
     .group = "SLICES"},
    {.name = "STEP1", .caption = "STEP", .kind = Submenu},
    {.depth = 1, .name = "N01ms1", .caption = "0.1 ms", .kind = Radio, .command = C::StepUs, .tag = 100,
     .group = "STEP"},
    {.depth = 1, .name = "N02ms1", .caption = "0.2 ms", .kind = Radio, .command = C::StepUs, .tag = 200,
     .group = "STEP", .flags = kChecked},
    {.depth = 1, .name = "N05ms1", .caption = "0.5 ms", .kind = Radio, .command = C::StepUs, .tag = 500,
     .group = "STEP"},
    {.depth = 1, .name = "N1ms1", .caption = "1 ms", .kind = Radio, .command = C::StepUs, .tag = 1000,
     .group = "STEP"},
    {.depth = 1, .name = "N5ms1", .caption = "5 ms", .kind = Radio, .command = C::StepUs, .tag = 5000,
     .group = "STEP"},
    {.depth = 1, .name = "N20ms1", .caption = "20 ms", .kind = Radio, .command = C::StepUs, .tag = 20000,
     .group = "STEP"},
};

// Every row of a menu carries the menu's help context, one level below its title.
template <std::size_t Count>
constexpr auto BarMenu(std::string_view name, std::string_view caption, int helpContext,
                       const DecayMenuRow (&items)[Count]) {
  std::array<DecayMenuRow, Count + 1> rows;
  rows[0] = {.name = name, .caption = caption, .kind = Submenu, .helpContext = helpContext};
  for (std::size_t i = 0; i < Count; ++i) {
    rows[i + 1] = items[i];
    // A slice count has depth 1 under SLICES in its own table; here it becomes 2, with SLICES at 1
    // and the WATERFALL title at 0.
    rows[i + 1].depth = items[i].depth + 1;
    rows[i + 1].helpContext = helpContext;
  }
  return rows;
}

// The help contexts run in bar order, 5000 for DECAY up to 5004 for WATERFALL. They are tied to
// help anchors, so adding or moving a menu must not change another menu's number.
constexpr auto kBar = platform::qt::JoinRows(
    BarMenu("DECAY2", "DECAY", kDecayHelpContext, kDecay), BarMenu("SOURCE1", "SOURCE", kDecayHelpContext + 1, kSource),
    BarMenu("BANDS1", "BANDS", kDecayHelpContext + 2, kBands), BarMenu("VIEW1", "VIEW", kDecayHelpContext + 3, kView),
    BarMenu("WATERFALL1", "WATERFALL", kDecayHelpContext + 4, kWaterfall));

}  // namespace

// kBar has static storage, so the span stays valid for as long as the program runs.
std::span<const DecayMenuRow> DecayMenuItems() { return kBar; }

void BuildDecayMenus(QMenuBar& bar, QWidget& owner, platform::qt::MenuActions& into) {
  platform::qt::BuildMenu(bar, owner, DecayMenuItems(), into);
}

}  // namespace quarvel::decaywindow::ui
