/*
 * Holds the menu bar and the views' popup as constant tables of rows and hands them out as spans.
 * A row belongs to the nearest shallower row above it, so the order and depth of the rows are the
 * shape of the menus. The rows of the settings menus are generated from the measurement items and
 * joined in between the handwritten ones. The main window builds its actions from both tables and
 * then finds them by command and tag, so a row carries no behaviour, only what identifies an
 * action and the state it starts in.
 */
#include "mainwindow/ui/main_menus.h"

#include <array>

#include "measure/settings_items.h"

namespace quarvel::mainwindow {
namespace {

using C = MainCommand;
using enum MenuItemKind;
using platform::qt::kChecked;
using platform::qt::kDisabled;
using platform::qt::kHidden;

// The radio rows of a settings menu: value, caption and name come from the items the settings
// commands take.
template <std::size_t Count>
constexpr std::array<MainMenuRow, Count> RadioRows(int depth, const std::array<measure::TSettingsItem, Count>& items,
                                                   MainCommand command, std::string_view group, int helpContext = 0) {
  // Count comes from the item list, so an item added there gets its menu row without a change
  // here. The array needs no values of its own at this point, because the loop assigns every
  // element as a whole. All of this runs at compile time, as the finished table is a constant.
  std::array<MainMenuRow, Count> rows;
  for (std::size_t i = 0; i < Count; ++i) {
    // The tag is the item's value, and the main window uses that one number twice: it passes it to
    // the handler on a click and compares it with the current setting to place the check mark. An
    // item with value 16 would thus call its handler with 16 and be marked while the setting is
    // 16. Depth must be one more than that of the title the rows follow: 1 for AVERAGING, which is
    // itself a menu title, and 2 for MLS SIZE, which lies inside SETUP. Shortcut, hint and flags
    // keep the row's defaults.
    rows[i] = {.depth = depth,
               .name = items[i].name,
               .caption = items[i].caption,
               .kind = Radio,
               .command = command,
               .tag = items[i].value,
               .helpContext = helpContext,
               .group = group};
  }
  return rows;
}

// 8000 and 32000 Sps start disabled; start-up decides all six rates anew.
constexpr auto SampleRateRows() {
  // Starts from the ordinary radio rows and changes only their flags, so names, captions and tags
  // stay those of the item list. The return type is left to the compiler because the array's
  // length follows that list. Depth 2 puts the rows under the SAMPLERATE title, which must stand
  // directly before them in the joined table.
  auto rows = RadioRows(2, measure::kSampleRateItems, C::SampleRate, "SAMPLERATE");
  for (MainMenuRow& row : rows) {
    // Picks the rows by their rate and not by position, so reordering the item list cannot disable
    // the wrong one. The flag sets the starting state only: the main window's EnableSampleRateItem
    // finds the same actions by the same tag and can enable them later.
    if (row.tag == 8000 || row.tag == 32000) row.flags = kDisabled;
  }
  return rows;
}

// Help contexts stand only on the items the help files document; F1 on an item without one
// (0) opens its menu's context instead.
constexpr auto kMainMenu = platform::qt::JoinRows(
    std::to_array<MainMenuRow>({
        {.depth = 0, .name = "DATA1", .caption = "DATA", .kind = Submenu, .command = C::DataMenu, .helpContext = 2001},
        {.depth = 1, .name = "LOADTIMEFILE1", .caption = "LOAD TIMEFILE", .command = C::LoadTimeFile,
         .shortcut = "Ctrl+L"},
        {.depth = 1, .name = "SAVETIMEFILE1", .caption = "SAVE TIMEFILE", .command = C::SaveTimeFile,
         .shortcut = "Ctrl+S"},
        {.depth = 1, .name = "N1", .caption = "-", .kind = Separator},
        {.depth = 1, .name = "EXIT1", .caption = "EXIT", .command = C::Exit, .shortcut = "Ctrl+X"},

        {.depth = 0, .name = "FFT1", .caption = "PROCESS", .kind = Submenu, .command = C::ProcessMenu,
         .hint = "Show frequencyresponse.", .helpContext = 2002},
        {.depth = 1, .name = "FFT2", .caption = "FFT", .command = C::Fft, .shortcut = "Ctrl+F", .helpContext = 2002},
        {.depth = 1, .name = "OVERLAY1", .caption = "SMOOTH FFT", .command = C::SmoothFft, .helpContext = 2002,
         .flags = kDisabled},
        {.depth = 1, .name = "DECAY1", .caption = "DECAY", .command = C::Decay, .shortcut = "Ctrl+D",
         .hint = "Show reverberation times, decay curves and the waterfall.", .helpContext = 2002},

        {.depth = 0, .name = "DEFAULT1", .caption = "WINDOW", .kind = Submenu, .command = C::WindowMenu,
         .helpContext = 2003},
        {.depth = 1, .name = "N10ms100Hz1", .caption = "10ms (100Hz)", .command = C::Window10ms,
         .hint = "Set 10ms time window.", .helpContext = 2003},
        {.depth = 1, .name = "N20ms50Hz1", .caption = "20ms (50 Hz)", .command = C::Window20ms,
         .hint = "Set 20ms time window.", .helpContext = 2003},
        {.depth = 1, .name = "SMOOTH2", .caption = "SMOOTH", .command = C::SmoothWindow, .helpContext = 2003,
         .flags = kDisabled},
        {.depth = 1, .name = "Full1", .caption = "Full", .command = C::Full, .helpContext = 2003},
        // Opens a dialog; as SWEEP SETUP and TEMPERATURE, the caption has no ellipsis.
        {.depth = 1, .name = "IMPULSEWINDOW1", .caption = "IMPULSE WINDOW", .command = C::ImpulseWindow,
         .hint = "Shape the window FFT and SMOOTH FFT apply to the impulse.", .helpContext = 2003},

        {.depth = 0, .name = "AVERAGING1", .caption = "AVERAGING", .kind = Submenu, .command = C::AveragingMenu,
         .helpContext = 2004},
    }),
    RadioRows(1, measure::kAveragingItems, C::Averaging, "AVERAGING", 2004),
    std::to_array<MainMenuRow>({
        {.depth = 1, .name = "N5", .caption = "-", .kind = Separator},
        {.depth = 1, .name = "RESETAVERAGES1", .caption = "RESET AVERAGES", .kind = Toggle, .command = C::ResetAverages,
         .helpContext = 2004},

        // The Tags of the run commands are their run modes.
        {.depth = 0, .name = "RUN1", .caption = "RUN", .kind = Submenu, .command = C::RunMenu, .helpContext = 2005},
        {.depth = 1, .name = "MLSONLY1", .caption = "MLS ONLY", .command = C::MlsOnly, .shortcut = "F9",
         .hint = "Gets impulse response", .helpContext = 2005},
        {.depth = 1, .name = "SWEEP1", .caption = "SWEEP", .command = C::Sweep, .shortcut = "F8",
         .hint = "Gets impulse response and distortion by a sine sweep", .helpContext = 2005},
        {.depth = 1, .name = "DIRECT1", .caption = "DIRECT", .command = C::Direct, .tag = 1, .helpContext = 2005},
        {.depth = 1, .name = "FFT10ms1", .caption = "FFT 10ms", .command = C::Fft10ms, .tag = 2, .shortcut = "F10",
         .hint = "Gets impulse and performs windowing (10ms) and FFT", .helpContext = 2005},
        {.depth = 1, .name = "FFT20ms1", .caption = "FFT 20ms", .command = C::Fft20ms, .tag = 3, .shortcut = "F11",
         .hint = "Gets impulse and performs windowing (20 ms) and FFT", .helpContext = 2005},
        {.depth = 1, .name = "SMOOTH1", .caption = "SMOOTH", .command = C::RunSmooth, .tag = 4, .shortcut = "F12",
         .helpContext = 2005, .flags = kDisabled},
        {.depth = 1, .name = "SPEAKERINROOM1", .caption = "SPEAKER IN ROOM", .command = C::SpeakerInRoom, .tag = 5,
         .shortcut = "F1"},
        {.depth = 1, .name = "DIRECTELECTRIC1", .caption = "DIRECT ELECTRIC", .command = C::DirectElectric, .tag = 6,
         .shortcut = "F2"},

        {.depth = 0, .name = "SETUP1", .caption = "SETUP", .kind = Submenu, .command = C::SetupMenu,
         .helpContext = 2006},
        {.depth = 1, .name = "MLSSIZE1", .caption = "MLS SIZE", .kind = Submenu, .helpContext = 2006},
    }),
    RadioRows(2, measure::kMlsSizeItems, C::MlsSize, "MLS SIZE"),
    std::to_array<MainMenuRow>({
        {.depth = 1, .name = "SAMPLERATE1", .caption = "SAMPLERATE", .kind = Submenu},
    }),
    SampleRateRows(),
    std::to_array<MainMenuRow>({
        {.depth = 1, .name = "SAMPLESIZE1", .caption = "SAMPLESIZE", .kind = Submenu},
        {.depth = 2, .name = "N16Bit1", .caption = "16 Bit", .kind = Toggle, .command = C::SampleSize16,
         .flags = kChecked},
        {.depth = 2, .name = "N24Bit1", .caption = "24Bit", .kind = Toggle, .command = C::SampleSize24,
         .flags = kDisabled},
        {.depth = 1, .name = "FFTSIZE1", .caption = "FFT SIZE", .kind = Submenu, .helpContext = 2006},
    }),
    RadioRows(2, measure::kFftSizeItems, C::FftSize, "FFT SIZE"),
    std::to_array<MainMenuRow>({
        {.depth = 1, .name = "OUTPUTLEVEL1", .caption = "OUTPUT LEVEL", .kind = Submenu, .helpContext = 2006},
    }),
    RadioRows(2, measure::kOutputLevelItems, C::OutputLevel, "OUTPUT LEVEL"),
    std::to_array<MainMenuRow>({
        {.depth = 1, .name = "ATC1", .caption = "ATC ", .kind = Toggle, .command = C::Atc, .helpContext = 2006},
        {.depth = 1, .name = "ATCMODE1", .caption = "ATC MODE", .kind = Submenu, .helpContext = 3001},
    }),
    RadioRows(2, measure::kAtcModeItems, C::AtcMode, "ATC MODE", 3001),
    std::to_array<MainMenuRow>({
        {.depth = 1, .name = "REPEAT1", .caption = "REPEAT", .kind = Toggle, .command = C::Repeat, .helpContext = 2006},
        {.depth = 1, .name = "SHOWWARNINGS1", .caption = "SHOW WARNINGS", .kind = Toggle, .command = C::ShowWarnings,
         .flags = kChecked},
        {.depth = 1, .name = "COLOR1", .caption = "COLOR", .kind = Submenu, .helpContext = 2006},
        {.depth = 2, .name = "BRENVOSTYLE1", .caption = "BRENVO STYLE", .command = C::BrenvoStyle},
        {.depth = 2, .name = "VESTRIKSTYLE1", .caption = "VESTRIK STYLE", .command = C::VestrikStyle},
        {.depth = 1, .name = "TIMEVIEW1", .caption = "TIME VIEW", .kind = Submenu, .helpContext = 2003},
        {.depth = 2, .name = "IMPULSERESPONSE1", .caption = "IMPULSE RESPONSE", .kind = Radio, .command = C::TimeCurve,
         .tag = 0, .helpContext = 2003, .group = "TIME VIEW", .flags = kChecked},
        {.depth = 2, .name = "STEPRESPONSE1", .caption = "STEP RESPONSE", .kind = Radio, .command = C::TimeCurve,
         .tag = 1, .helpContext = 2003, .group = "TIME VIEW"},
        {.depth = 2, .name = "ETC1", .caption = "ETC", .kind = Radio, .command = C::TimeCurve, .tag = 2,
         .helpContext = 2003, .group = "TIME VIEW"},
        {.depth = 1, .name = "TEMPERATURE1", .caption = "TEMPERATURE", .command = C::Temperature,
         .hint = "Set temperature for distance-display ", .helpContext = 2006},
        {.depth = 1, .name = "LEVELSETUP1", .caption = "LEVEL SETUP", .command = C::LevelSetup},
        {.depth = 1, .name = "SWEEPSETUP1", .caption = "SWEEP SETUP", .command = C::SweepSetup,
         .helpContext = 2006},

        {.depth = 0, .name = "HELP1", .caption = "HELP", .kind = Submenu},
        {.depth = 1, .name = "HILFE1", .caption = "HILFE", .command = C::Hilfe},
        {.depth = 1, .name = "HELP2", .caption = "HELP", .command = C::Help},
        {.depth = 1, .name = "N2", .caption = "-", .kind = Separator},
        {.depth = 1, .name = "DeutscheHilfe1", .caption = "Deutsche Hilfe", .kind = Radio, .command = C::HelpLanguage,
         .tag = 1, .group = "HELP LANGUAGE"},
        {.depth = 1, .name = "Englishhelp1", .caption = "English help", .kind = Radio, .command = C::HelpLanguage,
         .tag = 2, .group = "HELP LANGUAGE"},
        {.depth = 1, .name = "N3", .caption = "-", .kind = Separator},
        {.depth = 1, .name = "ABOUT1", .caption = "ABOUT", .command = C::About},

        {.depth = 0, .name = "AGAIN1", .caption = "AGAIN", .command = C::Again, .flags = kHidden},
    }));

// The Tags of the four click modes are the values of TClickMode. The popup itself carries no
// help context, so that "SET MARKER ON PEAK" has none.
constexpr std::array kPopupMenu = std::to_array<MainMenuRow>({
    {.depth = 0, .name = "CUTLEFT1", .caption = "CUT LEFT", .kind = Radio, .command = C::ClickMode, .helpContext = 2003,
     .group = "CLICK MODE"},
    {.depth = 0, .name = "CUTRIGHT1", .caption = "CUT RIGHT", .kind = Radio, .command = C::ClickMode, .tag = 1,
     .helpContext = 2003, .group = "CLICK MODE"},
    {.depth = 0, .name = "MARKER11", .caption = "MARKER 1", .kind = Radio, .command = C::ClickMode, .tag = 2,
     .helpContext = 2003, .group = "CLICK MODE"},
    {.depth = 0, .name = "MARKER21", .caption = "MARKER 2", .kind = Radio, .command = C::ClickMode, .tag = 3,
     .helpContext = 2003, .group = "CLICK MODE"},
    {.depth = 0, .name = "N4", .caption = "-", .kind = Separator},
    {.depth = 0, .name = "FULL2", .caption = "FULL", .command = C::Full, .helpContext = 2003},
    {.depth = 0, .name = "CUTRIGHTMARKER1", .caption = "CUT RIGHT MARKER", .command = C::CutRightMarker,
     .helpContext = 2003},
    {.depth = 0, .name = "CUTLEFTMARKER1", .caption = "CUT LEFT MARKER", .command = C::CutLeftMarker,
     .helpContext = 2003},
    {.depth = 0, .name = "SETMARKERONPEAK1", .caption = "SET MARKER ON PEAK", .command = C::SetMarkerOnPeak,
     .flags = kDisabled},
});

}  // namespace

// The table is a compile-time constant with static storage, so the span stays valid for the whole
// run and may be kept. The main window takes the first action of RunMenu, SetupMenu and Again
// without checking that there is one, so each of these commands needs a row. The first two must
// also stay submenus, since the window connects to the menus they open. A command that no handler
// is wired to ends up disabled, whatever its row says.
std::span<const MainMenuRow> MainMenuItems() { return kMainMenu; }
// These rows go into the same action table as the menu bar, where an action can be looked up by
// name, so names must differ across both: the bar has "Full1", the popup "FULL2". A command may
// appear in both, as Full does, and a handler wired to it then serves both items. SET MARKER ON
// PEAK starts disabled and is enabled by the main window only while one of the two marker modes is
// chosen.
std::span<const MainMenuRow> PopupMenuItems() { return kPopupMenu; }

}  // namespace quarvel::mainwindow
