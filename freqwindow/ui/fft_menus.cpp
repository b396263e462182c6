/*
 * Describes the menu bar and the popup menus of the frequency window as constant row tables and
 * hands them to the platform's menu builder. A table gives its depths relative to its own menu;
 * InMenu() adds the base depth and the help context, BarMenu() puts the title row in front, and
 * the joined rows are ready at compile time. BuildFftMenus() then builds the bar first and the
 * popups after it, collecting the actions of both in one MenuActions. Row names are lookup keys:
 * ShowCheckMarks() finds USECAL1 and others by name, so a renamed row must be renamed there too.
 */
#include "freqwindow/ui/fft_menus.h"

#include <array>

#include <QMenuBar>

namespace quarvel::freqwindow::ui {
namespace {

using C = FftCommand;
using FftMenuRow = platform::qt::MenuRow<FftCommand>;
using enum platform::qt::MenuItemKind;
using platform::qt::kChecked;
using platform::qt::kDisabled;

// Both QUICKSAVE rows run one command and differ by the tag, which is the slot. The OVERLAY menu
// uses the same slot numbers, with Shift added to the same function key: F1 saves slot 1 and
// Shift+F1 loads it as the overlay.
constexpr FftMenuRow kGraph[] = {
    {.name = "SAVE1", .caption = "SAVE", .command = C::Save, .shortcut = "Ctrl+S"},
    {.name = "QUICKSAVE11", .caption = "QUICKSAVE 1", .command = C::QuickSave, .tag = 1, .shortcut = "F1"},
    {.name = "QUICKSAVE21", .caption = "QUICKSAVE 2", .command = C::QuickSave, .tag = 2, .shortcut = "F2"},
    {.name = "PRINT1", .caption = "PRINT", .command = C::Print, .shortcut = "Ctrl+P"},
    {.name = "N1", .caption = "-", .kind = Separator},
    {.name = "CLOSEFFT1", .caption = "CLOSE FFT", .command = C::CloseFft, .shortcut = "Ctrl+F4"},
};

// The rows of depth 1 belong to the OCTAVE SMOOTHING submenu row directly above them, and the next
// row of depth 0, the separator N2, ends it. They must therefore stay together and in this place.
// They share one group name as radio items, and just one of them, NONE, carries kChecked, so the
// menu starts with a single choice marked. A new width needs its N as the tag, as 1/12 OCTAVE has
// 12.
constexpr FftMenuRow kLayout[] = {
    {.name = "LEFT1", .caption = "LEFT", .kind = Toggle, .command = C::Left, .shortcut = "F5"},
    {.name = "RIGHT1", .caption = "RIGHT", .kind = Toggle, .command = C::Right, .shortcut = "F6"},
    {.name = "SCALE1", .caption = "SCALE", .kind = Toggle, .command = C::Scale, .shortcut = "F7"},
    {.name = "LINESGAP1", .caption = "LINES GAP", .kind = Toggle, .command = C::LinesGap, .shortcut = "Ctrl+G"},
    {.name = "GAIN1", .caption = "GAIN", .kind = Toggle, .command = C::Gain, .shortcut = "F8"},
    {.name = "SMOOTHING1", .caption = "SMOOTHING", .kind = Toggle, .command = C::Smoothing},
    // Tags: N of 1/N octave, 0 none, -1 the variable width.
    {.name = "OCTAVESMOOTHING1", .caption = "OCTAVE SMOOTHING", .kind = Submenu},
    {.depth = 1, .name = "OCTAVENONE1", .caption = "NONE", .kind = Radio, .command = C::OctaveSmoothing, .tag = 0,
     .group = "OctaveSmoothing", .flags = kChecked},
    {.depth = 1, .name = "OCTAVE11", .caption = "1/1 OCTAVE", .kind = Radio, .command = C::OctaveSmoothing, .tag = 1,
     .group = "OctaveSmoothing"},
    {.depth = 1, .name = "OCTAVE21", .caption = "1/2 OCTAVE", .kind = Radio, .command = C::OctaveSmoothing, .tag = 2,
     .group = "OctaveSmoothing"},
    {.depth = 1, .name = "OCTAVE31", .caption = "1/3 OCTAVE", .kind = Radio, .command = C::OctaveSmoothing, .tag = 3,
     .group = "OctaveSmoothing"},
    {.depth = 1, .name = "OCTAVE61", .caption = "1/6 OCTAVE", .kind = Radio, .command = C::OctaveSmoothing, .tag = 6,
     .group = "OctaveSmoothing"},
    {.depth = 1, .name = "OCTAVE121", .caption = "1/12 OCTAVE", .kind = Radio, .command = C::OctaveSmoothing,
     .tag = 12, .group = "OctaveSmoothing"},
    {.depth = 1, .name = "OCTAVE241", .caption = "1/24 OCTAVE", .kind = Radio, .command = C::OctaveSmoothing,
     .tag = 24, .group = "OctaveSmoothing"},
    {.depth = 1, .name = "OCTAVE481", .caption = "1/48 OCTAVE", .kind = Radio, .command = C::OctaveSmoothing,
     .tag = 48, .group = "OctaveSmoothing"},
    {.depth = 1, .name = "OCTAVEVAR1", .caption = "VARIABLE", .kind = Radio, .command = C::OctaveSmoothing,
     .tag = -1, .group = "OctaveSmoothing"},
    {.name = "N2", .caption = "-", .kind = Separator},
    {.name = "DEFAULT1", .caption = "DEFAULT", .command = C::Default, .shortcut = "Ctrl+D"},
    {.name = "FIT1", .caption = "FIT", .command = C::Fit, .shortcut = "Ctrl+F"},
    {.name = "AUTOGAINSET1", .caption = "AUTO GAIN SET", .command = C::AutoGainSet, .shortcut = "Ctrl+A"},
    {.name = "EQBORDERS1", .caption = "EQ BORDERS", .command = C::EqBorders},
};

// USE CAL and SHOW OVERLAY wait for calibration data or an overlay of this window.
constexpr FftMenuRow kCal[] = {
    {.name = "USECAL1", .caption = "USE CAL", .kind = Toggle, .command = C::UseCal, .shortcut = "Ctrl+C",
     .flags = kDisabled},
    {.name = "LOADCAL1", .caption = "LOAD CAL", .command = C::LoadCal, .shortcut = "Ctrl+F3"},
    {.name = "SAVEASCAL1", .caption = "SAVE AS CAL", .command = C::SaveAsCal, .shortcut = "Ctrl+F2"},
};

// The distortion tags are also the index ShowCheckMarks() uses into the document's marks. For H2
// to H5 the tag is the harmonic less 2, so H5 has 3, and THD follows with 4. Rows with kDisabled
// stay grey until ShowCheckMarks() finds an overlay enabled or distortion curves present.
// PHASERESPONSE1, SHOWOVERLAY1, FlipCurve1 and DISTORTIONPERCENT1 are looked up there by exactly
// these names, the mixed case of FlipCurve1 included.
constexpr FftMenuRow kShow[] = {
    {.name = "PHASERESPONSE1", .caption = "PHASE RESPONSE", .kind = Toggle, .command = C::PhaseResponse},
    {.name = "PHASEREPEAK1", .caption = "PHASE RE PEAK", .kind = Toggle, .command = C::PhaseRePeak},
    {.name = "UNWRAPPHASE1", .caption = "UNWRAP PHASE", .kind = Toggle, .command = C::UnwrapPhase},
    // Tags: the TExtraCurve drawn over the chart.
    {.name = "ANALYSISCURVE1", .caption = "ANALYSIS CURVE", .kind = Submenu},
    {.depth = 1, .name = "CURVENONE1", .caption = "NONE", .kind = Radio, .command = C::AnalysisCurve, .tag = 0,
     .group = "AnalysisCurve", .flags = kChecked},
    {.depth = 1, .name = "GROUPDELAY1", .caption = "GROUP DELAY", .kind = Radio, .command = C::AnalysisCurve,
     .tag = 1, .group = "AnalysisCurve"},
    {.depth = 1, .name = "MINIMUMPHASE1", .caption = "MINIMUM PHASE", .kind = Radio, .command = C::AnalysisCurve,
     .tag = 2, .group = "AnalysisCurve"},
    {.depth = 1, .name = "EXCESSPHASE1", .caption = "EXCESS PHASE", .kind = Radio, .command = C::AnalysisCurve,
     .tag = 3, .group = "AnalysisCurve"},
    {.depth = 1, .name = "EXCESSGROUPDELAY1", .caption = "EXCESS GROUP DELAY", .kind = Radio,
     .command = C::AnalysisCurve, .tag = 4, .group = "AnalysisCurve"},
    {.name = "SHOWOVERLAY1", .caption = "SHOW OVERLAY", .kind = Toggle, .command = C::ShowOverlay,
     .shortcut = "Ctrl+O", .flags = kDisabled},
    {.name = "FlipCurve1", .caption = "INVERT OVERLAY", .kind = Toggle, .command = C::InvertOverlay,
     .shortcut = "Ctrl+I"},
    // The distortion of a sweep, by their TDistortionCurve tags; they wait for a sweep's response.
    {.name = "NDISTORTION", .caption = "-", .kind = Separator},
    {.name = "SHOWH21", .caption = "H2", .kind = Toggle, .command = C::Distortion, .tag = 0, .flags = kDisabled},
    {.name = "SHOWH31", .caption = "H3", .kind = Toggle, .command = C::Distortion, .tag = 1, .flags = kDisabled},
    {.name = "SHOWH41", .caption = "H4", .kind = Toggle, .command = C::Distortion, .tag = 2, .flags = kDisabled},
    {.name = "SHOWH51", .caption = "H5", .kind = Toggle, .command = C::Distortion, .tag = 3, .flags = kDisabled},
    {.name = "SHOWTHD1", .caption = "THD", .kind = Toggle, .command = C::Distortion, .tag = 4, .flags = kDisabled},
    {.name = "DISTORTIONPERCENT1", .caption = "DISTORTION IN %", .kind = Toggle, .command = C::DistortionPercent,
     .flags = kDisabled},
};

// GAIN2 runs OverlayGain and not Gain, although its caption equals that of GAIN1 in the LAYOUT
// menu and GAIN3 in the chart's popup. The command tells the two gains apart, so a copied row has
// to have its command checked and not just its caption.
constexpr FftMenuRow kOverlay[] = {
    {.name = "LOAD1", .caption = "LOAD", .command = C::LoadOverlay},
    {.name = "SETCOLOR1", .caption = "SET COLOR", .command = C::SetColor},
    {.name = "OVERLAYQUICKSAVE11", .caption = "OVERLAY QUICKSAVE 1", .command = C::OverlayQuickSave, .tag = 1,
     .shortcut = "Shift+F1"},
    {.name = "OVERLAYQUICKSAVE21", .caption = "OVERLAY QUICKSAVE 2", .command = C::OverlayQuickSave, .tag = 2,
     .shortcut = "Shift+F2"},
    {.name = "GAIN2", .caption = "GAIN", .kind = Toggle, .command = C::OverlayGain, .shortcut = "Ctrl+F8"},
};

// Shortcuts live in the menu bar only, so that each key has one action in the window.
constexpr FftMenuRow kPopupMenu1[] = {
    {.name = "LEFT2", .caption = "LEFT", .command = C::Left},
    {.name = "RIGHT2", .caption = "RIGHT", .command = C::Right},
    {.name = "GAIN3", .caption = "GAIN", .command = C::Gain},
    {.name = "SCALE2", .caption = "SCALE", .command = C::Scale},
    {.name = "SMOOTHING2", .caption = "SMOOTHING", .command = C::Smoothing},
    {.name = "LINESGAP2", .caption = "LINES GAP", .command = C::LinesGap},
    {.name = "N3", .caption = "-", .kind = Separator},
    {.name = "ZOOM1", .caption = "ZOOM", .command = C::Zoom, .shortcut = "Ctrl+Z"},
    {.name = "FIT2", .caption = "FIT", .command = C::Fit},
    {.name = "AUTOGAINSET2", .caption = "AUTO GAIN SET", .command = C::AutoGainSet},
    {.name = "N4", .caption = "-", .kind = Separator},
    {.name = "EQBOARDERS1", .caption = "EQ BORDERS", .command = C::EqBorders},
};

// A Preset row puts its tag into the value editor, here a frequency in Hz, so 40 Hz enters 40. The
// last row leads on to the RIGHT value, and the popup of that value has a LEFT row leading back.
constexpr FftMenuRow kPLeft[] = {
    {.name = "N10Hz1", .caption = "10 Hz", .command = C::Preset, .tag = 10},
    {.name = "N40Hz1", .caption = "40 Hz", .command = C::Preset, .tag = 40},
    {.name = "N100Hz1", .caption = "100 Hz", .command = C::Preset, .tag = 100},
    {.name = "N5", .caption = "-", .kind = Separator},
    {.name = "FITIN1", .caption = "FIT IN", .command = C::Fit},
    {.name = "UPPER1", .caption = "RIGHT", .command = C::Right},
};

// The tags are in Hz while the captions are in kHz: 15 kHz carries 15000. A new row must be scaled
// the same way, since a tag of 15 would enter 15 Hz.
constexpr FftMenuRow kPRight[] = {
    {.name = "N20kHz1", .caption = "20 kHz", .command = C::Preset, .tag = 20000},
    {.name = "N15kHz1", .caption = "15 kHz", .command = C::Preset, .tag = 15000},
    {.name = "N10kHz1", .caption = "10 kHz", .command = C::Preset, .tag = 10000},
    {.name = "N5kHz1", .caption = "5 kHz", .command = C::Preset, .tag = 5000},
    {.name = "N2kHz1", .caption = "2 kHz", .command = C::Preset, .tag = 2000},
    {.name = "N1kHz1", .caption = "1 kHz", .command = C::Preset, .tag = 1000},
    {.name = "N6", .caption = "-", .kind = Separator},
    {.name = "FITIN2", .caption = "FIT IN", .command = C::Fit},
    {.name = "LEFT3", .caption = "LEFT", .command = C::Left},
};

// The tag is the value on one side of zero, as in the caption: +/- 20 dB enters 20 and not the
// full span of 40.
constexpr FftMenuRow kPScale[] = {
    {.name = "N5dB1", .caption = "+/- 5 dB", .command = C::Preset, .tag = 5},
    {.name = "N10dB1", .caption = "+/- 10 dB", .command = C::Preset, .tag = 10},
    {.name = "N20dB1", .caption = "+/- 20 dB", .command = C::Preset, .tag = 20},
    {.name = "N40dB1", .caption = "+/- 40 dB", .command = C::Preset, .tag = 40},
    {.name = "N7", .caption = "-", .kind = Separator},
    {.name = "LINESGAP3", .caption = "LINES GAP", .command = C::LinesGap},
};

// Captions and tags of T1 … T7 are set by LINES GAP from the range.
constexpr FftMenuRow kPTeilung[] = {
    {.name = "T1", .caption = "T1", .command = C::Preset}, {.name = "T2", .caption = "T2", .command = C::Preset},
    {.name = "T3", .caption = "T3", .command = C::Preset}, {.name = "T4", .caption = "T4", .command = C::Preset},
    {.name = "T5", .caption = "T5", .command = C::Preset}, {.name = "T6", .caption = "T6", .command = C::Preset},
    {.name = "T7", .caption = "T7", .command = C::Preset}, {.name = "N8", .caption = "-", .kind = Separator},
    {.name = "SCALE3", .caption = "SCALE", .command = C::Scale},
};

// This popup has no Preset rows. 0 dB has a command of its own, ZeroDb, and so needs no tag.
constexpr FftMenuRow kPGain[] = {
    {.name = "N0dB1", .caption = "0 dB", .command = C::ZeroDb},
    {.name = "AUTOCENTER1", .caption = "AUTO GAIN SET", .command = C::AutoGainSet},
    {.name = "SMOOTHING3", .caption = "SMOOTHING", .command = C::Smoothing},
};

// The tags are the values entered for the smoothing, and their steps are uneven: NO to HIGH go 0,
// 2, 4, 6, but ULTRA is 10. They cannot be worked out from a row's position.
constexpr FftMenuRow kPSmooth[] = {
    {.name = "NO1", .caption = "NO", .command = C::Preset, .tag = 0},
    {.name = "LOW1", .caption = "LOW", .command = C::Preset, .tag = 2},
    {.name = "MID1", .caption = "MID", .command = C::Preset, .tag = 4},
    {.name = "HIGH1", .caption = "HIGH", .command = C::Preset, .tag = 6},
    {.name = "ULTRA1", .caption = "ULTRA", .command = C::Preset, .tag = 10},
};

// Every row of a menu carries the menu's help context, one level below its title (a submenu's
// rows one more).
template <std::size_t Count>
constexpr std::array<FftMenuRow, Count> InMenu(int helpContext, int depth, const FftMenuRow (&items)[Count]) {
  // Starts without an initializer of its own; the loop assigns all Count rows before the array is
  // returned. The source table is left as it was, because the changes below are made to the copy.
  std::array<FftMenuRow, Count> rows;
  for (std::size_t i = 0; i < Count; ++i) {
    rows[i] = items[i];
    // Adds the two depths, which keeps submenus nested. In the LAYOUT menu, with depth 1, the row
    // OCTAVE31 has depth 1 of its own and ends at 2, while FIT1 ends at 1. In a popup, with depth
    // 0, the rows keep their own depth.
    rows[i].depth = depth + items[i].depth;
    // Replaces whatever the table row held, so a help context written into one of the tables above
    // would have no effect.
    rows[i].helpContext = helpContext;
  }
  return rows;
}

// Gives one row more than the table has: the title as a submenu row, then the items one level
// below it. The CAL table with its 3 rows becomes 4. The title carries the same help context as
// its items.
template <std::size_t Count>
constexpr auto BarMenu(std::string_view name, std::string_view caption, int helpContext,
                       const FftMenuRow (&items)[Count]) {
  // The single title row is wrapped in an array so that it can be joined with the array from
  // InMenu().
  return platform::qt::JoinRows(
      std::to_array<FftMenuRow>({{.name = name, .caption = caption, .kind = Submenu, .helpContext = helpContext}}),
      InMenu(helpContext, 1, items));
}

// GRAPH, LAYOUT, CAL, SHOW, OVERLAY and the run command "&STOP".
constexpr auto kBar = platform::qt::JoinRows(
    BarMenu("GRAPH1", "GRAPH", 4000, kGraph), BarMenu("LAYOUT1", "LAYOUT", 4001, kLayout),
    BarMenu("CAL1", "CAL", 4002, kCal), BarMenu("SHOW1", "SHOW", 4003, kShow),
    BarMenu("OVERLAY2", "OVERLAY", 4004, kOverlay),
    std::to_array<FftMenuRow>({{.name = "STOP1", .caption = "&STOP", .command = C::Run, .helpContext = 4005}}));

// The same number as the LAYOUT menu in the bar, so all the popups share the help context of that
// menu.
constexpr int kPopupHelpContext = 4001;
// These row arrays are named constants because kPopups refers to them by span. Built in place
// inside kPopups, they would be temporaries and the spans would be left dangling.
constexpr auto kPopupMenu1Rows = InMenu(kPopupHelpContext, 0, kPopupMenu1);
constexpr auto kPLeftRows = InMenu(kPopupHelpContext, 0, kPLeft);
constexpr auto kPRightRows = InMenu(kPopupHelpContext, 0, kPRight);
constexpr auto kPScaleRows = InMenu(kPopupHelpContext, 0, kPScale);
constexpr auto kPTeilungRows = InMenu(kPopupHelpContext, 0, kPTeilung);
constexpr auto kPGainRows = InMenu(kPopupHelpContext, 0, kPGain);
constexpr auto kPSmoothRows = InMenu(kPopupHelpContext, 0, kPSmooth);

// Holds a view of the rows and not the rows themselves, so popups of different lengths fit into
// one array.
struct FftPopup {
  std::string_view name;
  std::span<const FftMenuRow> rows;
};

// A new popup needs its table, its InMenu() constant and an entry here; without the entry it is
// never built.
constexpr std::array kPopups{
    FftPopup{"PopupMenu1", kPopupMenu1Rows}, FftPopup{"PLEFT", kPLeftRows},     FftPopup{"PRIGHT", kPRightRows},
    FftPopup{"PSCALE", kPScaleRows},         FftPopup{"PTEILUNG", kPTeilungRows}, FftPopup{"PGAIN", kPGainRows},
    FftPopup{"PSMOOTH", kPSmoothRows},
};

}  // namespace

// One command may come from several rows, as Fit does from FIT1, FIT2, FITIN1 and FITIN2, so names
// and not commands identify a single action. Row names are therefore kept different across all the
// tables, mostly by the digit at their end.
void BuildFftMenus(QMenuBar& bar, QWidget& owner, platform::qt::MenuActions& into) {
  platform::qt::BuildMenu(bar, owner, std::span<const FftMenuRow>(kBar), into);
  for (const FftPopup& popup : kPopups) platform::qt::BuildPopup(popup.name, owner, popup.rows, into);
}

}  // namespace quarvel::freqwindow::ui
