/*
 * Builds the main window's menu bar and its popup as constant tables that BuildMenu later turns
 * into Qt actions. Handwritten rows and rows generated from the settings items are joined at
 * compile time into one flat, depth-first list, so position and depth alone decide which menu an
 * item lands in. A row may therefore go only one level deeper than the row before it, and only
 * directly after a Submenu row. Names must stay unique within a table, since BuildMenu keeps the
 * first action stored under a name; the two SMOOTH commands share a caption but not a name.
 */
#include "mainwindow/menu_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "measure/settings_items.h"

namespace quarvel::mainwindow {
namespace {

using enum MenuItemKind;

// The radio rows of a settings menu: value, caption and name come from the items the settings
// commands take.
template <std::size_t Count>
constexpr std::array<MenuItemSpec, Count> RadioRows(int depth, const std::array<measure::TSettingsItem, Count>& items,
                                                    std::string_view group, int helpContext = 0) {
  // MenuItemSpec's constexpr default constructor initializes each element, so the array can be
  // declared first and filled by assignment during constant evaluation.
  std::array<MenuItemSpec, Count> rows;
  for (std::size_t i = 0; i < Count; ++i) {
    // The item's value becomes the tag, which Describe stores as the action's data. No flags are
    // passed, so each row starts enabled, visible and unchecked. The row holds string views rather
    // than copies, so the item texts must outlive the table.
    rows[i] = MenuItemSpec(depth, items[i].name, items[i].caption, Radio, items[i].value, "", "", helpContext, group);
  }
  return rows;
}

// 8000 and 32000 Sps start disabled; start-up decides all six rates anew.
constexpr auto SampleRateRows() {
  // Depth 2 matches the place in kMainMenu: these rows directly follow SAMPLERATE1, a submenu at
  // depth 1.
  auto rows = RadioRows(2, measure::kSampleRateItems, "SAMPLERATE");
  for (MenuItemSpec& row : rows) {
    // The tag is the rate itself, copied from the item's value. The assignment replaces the whole
    // flag set, which loses nothing because RadioRows leaves it at 0; the 44100 row, for example,
    // keeps 0 and starts enabled.
    if (row.tag == 8000 || row.tag == 32000) row.flags = kDisabled;
  }
  return rows;
}

// The parts end up in argument order, which lets a submenu row close one part and its children
// open the next. In kMainMenu the first part has 14 rows ending with AVERAGING1 at depth 0, so the
// averaging rows start at index 14 with depth 1 and fall under it.
template <std::size_t... Counts>
constexpr auto Join(const std::array<MenuItemSpec, Counts>&... parts) {
  std::array<MenuItemSpec, (Counts + ...)> all;
  // Each copy returns the position after its last row, where the next part begins. The comma fold
  // runs strictly left to right, and as the array's size is the sum of all counts, the last copy
  // ends exactly at its end.
  auto next = all.begin();
  ((next = std::copy(parts.begin(), parts.end(), next)), ...);
  return all;
}

// Help contexts stand only on the items the help files document; F1 on an item without one
// (0) opens its menu's context instead.
constexpr auto kMainMenu = Join(
    std::to_array<MenuItemSpec>({
      // depth, name, caption, kind, tag, shortcut, hint, help context, group, flags
      {0, "DATA1", "DATA", Submenu, 0, "", "", 2001},
      {1, "LOADTIMEFILE1", "LOAD TIMEFILE", Command, 0, "Ctrl+L"},
      {1, "SAVETIMEFILE1", "SAVE TIMEFILE", Command, 0, "Ctrl+S"},
      {1, "N1", "-", Separator},
      {1, "EXIT1", "EXIT", Command, 0, "Ctrl+X"},

      {0, "FFT1", "PROCESS", Submenu, 0, "", "Show frequencyresponse.", 2002},
      {1, "FFT2", "FFT", Command, 0, "Ctrl+F", "", 2002},
      {1, "OVERLAY1", "SMOOTH FFT", Command, 0, "", "", 2002, "", kDisabled},

      {0, "DEFAULT1", "WINDOW", Submenu, 0, "", "", 2003},
      {1, "N10ms100Hz1", "10ms (100Hz)", Command, 0, "", "Set 10ms time window.", 2003},
      {1, "N20ms50Hz1", "20ms (50 Hz)", Command, 0, "", "Set 20ms time window.", 2003},
      {1, "SMOOTH2", "SMOOTH", Command, 0, "", "", 2003, "", kDisabled},
      {1, "Full1", "Full", Command, 0, "", "", 2003},

      {0, "AVERAGING1", "AVERAGING", Submenu, 0, "", "", 2004},
    }),
    RadioRows(1, measure::kAveragingItems, "AVERAGING", 2004),
    std::to_array<MenuItemSpec>({
      {1, "N5", "-", Separator},
      {1, "RESETAVERAGES1", "RESET AVERAGES", Toggle, 0, "", "", 2004},

      // The Tags of the run commands are their run modes.
      {0, "RUN1", "RUN", Submenu, 0, "", "", 2005},
      {1, "MLSONLY1", "MLS ONLY", Command, 0, "F9", "Gets impulse response", 2005},
      {1, "DIRECT1", "DIRECT", Command, 1, "", "", 2005},
      {1, "FFT10ms1", "FFT 10ms", Command, 2, "F10", "Gets impulse and performs windowing (10ms) and FFT", 2005},
      {1, "FFT20ms1", "FFT 20ms", Command, 3, "F11", "Gets impulse and performs windowing (20 ms) and FFT", 2005},
      {1, "SMOOTH1", "SMOOTH", Command, 4, "F12", "", 2005, "", kDisabled},
      {1, "SPEAKERINROOM1", "SPEAKER IN ROOM", Command, 5, "F1"},
      {1, "DIRECTELECTRIC1", "DIRECT ELECTRIC", Command, 6, "F2"},

      {0, "SETUP1", "SETUP", Submenu, 0, "", "", 2006},
      {1, "MLSSIZE1", "MLS SIZE", Submenu, 0, "", "", 2006},
    }),
    RadioRows(2, measure::kMlsSizeItems, "MLS SIZE"),
    std::to_array<MenuItemSpec>({
      {1, "SAMPLERATE1", "SAMPLERATE", Submenu},
    }),
    SampleRateRows(),
    std::to_array<MenuItemSpec>({
      {1, "SAMPLESIZE1", "SAMPLESIZE", Submenu},
      {2, "N16Bit1", "16 Bit", Toggle, 0, "", "", 0, "", kChecked},
      {2, "N24Bit1", "24Bit", Toggle, 0, "", "", 0, "", kDisabled},
      {1, "FFTSIZE1", "FFT SIZE", Submenu, 0, "", "", 2006},
    }),
    RadioRows(2, measure::kFftSizeItems, "FFT SIZE"),
    std::to_array<MenuItemSpec>({
      {1, "OUTPUTLEVEL1", "OUTPUT LEVEL", Submenu, 0, "", "", 2006},
    }),
    RadioRows(2, measure::kOutputLevelItems, "OUTPUT LEVEL"),
    std::to_array<MenuItemSpec>({
      {1, "ATC1", "ATC ", Toggle, 0, "", "", 2006},
      {1, "ATCMODE1", "ATC MODE", Submenu, 0, "", "", 3001},
    }),
    RadioRows(2, measure::kAtcModeItems, "ATC MODE", 3001),
    std::to_array<MenuItemSpec>({
      {1, "REPEAT1", "REPEAT", Toggle, 0, "", "", 2006},
      {1, "SHOWWARNINGS1", "SHOW WARNINGS", Toggle, 0, "", "", 0, "", kChecked},
      {1, "COLOR1", "COLOR", Submenu, 0, "", "", 2006},
      {2, "BRENVOSTYLE1", "BRENVO STYLE", Command},
      {2, "VESTRIKSTYLE1", "VESTRIK STYLE", Command},
      {1, "TEMPERATURE1", "TEMPERATURE", Command, 0, "", "Set temperature for distance-display ", 2006},
      {1, "LEVELSETUP1", "LEVEL SETUP", Command},

      {0, "HELP1", "HELP", Submenu},
      {1, "HILFE1", "HILFE", Command},
      {1, "HELP2", "HELP", Command},
      {1, "N2", "-", Separator},
      {1, "DeutscheHilfe1", "Deutsche Hilfe", Radio, 1, "", "", 0, "HELP LANGUAGE"},
      {1, "Englishhelp1", "English help", Radio, 2, "", "", 0, "HELP LANGUAGE"},
      {1, "N3", "-", Separator},
      {1, "ABOUT1", "ABOUT", Command},

      {0, "AGAIN1", "AGAIN", Command, 0, "", "", 0, "", kHidden},
    })
);

// The Tags of the four click modes are the values of TClickMode. The popup itself carries no
// help context, so that "SET MARKER ON PEAK" has none.
constexpr std::array kPopupMenu = std::to_array<MenuItemSpec>({
    {0, "CUTLEFT1", "CUT LEFT", Radio, 0, "", "", 2003, "CLICK MODE"},
    {0, "CUTRIGHT1", "CUT RIGHT", Radio, 1, "", "", 2003, "CLICK MODE"},
    {0, "MARKER11", "MARKER 1", Radio, 2, "", "", 2003, "CLICK MODE"},
    {0, "MARKER21", "MARKER 2", Radio, 3, "", "", 2003, "CLICK MODE"},
    {0, "N4", "-", Separator},
    {0, "FULL2", "FULL", Command, 0, "", "", 2003},
    {0, "CUTRIGHTMARKER1", "CUT RIGHT MARKER", Command, 0, "", "", 2003},
    {0, "CUTLEFTMARKER1", "CUT LEFT MARKER", Command, 0, "", "", 2003},
    {0, "SETMARKERONPEAK1", "SET MARKER ON PEAK", Command, 0, "", "", 0, "", kDisabled},
});

}  // namespace

// The span refers to the constant table without copying it; the table has static storage, so
// callers may keep the span for the whole run.
std::span<const MenuItemSpec> MainMenuItems() { return kMainMenu; }
// Every popup row has depth 0, so BuildMenu adds them straight to the root menu it is given.
std::span<const MenuItemSpec> PopupMenuItems() { return kPopupMenu; }

}  // namespace quarvel::mainwindow
