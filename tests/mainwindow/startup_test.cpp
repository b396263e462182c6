#include "mainwindow/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/color_styles.h"
#include "mainwindow/temperature.h"
#include "mainwindow/unopened_settings_store.h"
#include "measure/headless_host.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "platform/simrig/simulated_rig.h"
#include "tests/mainwindow/device_list_audio.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::mainwindow {
namespace {

using platform::MessageResult;

// Keeps what start-up tells the window, so a test can tell a call that came with a default from a
// call that never came.
class RecordingWindow : public StartupWindow {
 public:
  // A rate that start-up never reports gets no entry, and the tests' rateEnabled.at(rate) then
  // throws instead of reading as disabled.
  void EnableSampleRateItem(std::uint16_t rate, bool enabled) override { rateEnabled[rate] = enabled; }
  // An empty optional means the default place and leaves the last geometry untouched; a value is
  // stored and clears defaultPlace again.
  void SetWindowGeometry(const std::optional<TWindowGeometry>& g) override {
    if (g) geometry = *g;
    defaultPlace = !g;
  }
  TWindowGeometry WindowGeometry() const override { return geometry; }
  void ShowDisplayColors() override { ++colorShows; }
  void ShowHelpLanguage(HelpLanguage language) override { helpLanguage = language; }
  void CUTLEFT1Click(TClickMode mode) override { clickModes.push_back(mode); }

  std::map<std::uint16_t, bool> rateEnabled;
  TWindowGeometry geometry{0, 0, 0, 0};
  // Starts false, so true proves that the window was asked for its default place.
  bool defaultPlace = false;
  int colorShows = 0;
  // Empty until the call comes, so a missing call cannot pass for one of the languages.
  std::optional<HelpLanguage> helpLanguage;
  // Kept as a list so that a test checks the number and order of the clicks as well as the last
  // mode.
  std::vector<TClickMode> clickModes;
};

// A memory store that also lists the names written to it, in order.
class WriteRecordingStore : public platform::MemorySettingsStore {
 public:
  // Each override notes the name as spelled, repeats included, and then lets the base class store
  // the value, so reads behave as in the plain memory store.
  void WriteInteger(std::string_view name, std::int32_t value) override {
    written.emplace_back(name);
    MemorySettingsStore::WriteInteger(name, value);
  }
  void WriteBool(std::string_view name, bool value) override {
    written.emplace_back(name);
    MemorySettingsStore::WriteBool(name, value);
  }
  void WriteFloat(std::string_view name, double value) override {
    written.emplace_back(name);
    MemorySettingsStore::WriteFloat(name, value);
  }
  void WriteBinary(std::string_view name, const std::vector<std::uint8_t>& value) override {
    written.emplace_back(name);
    MemorySettingsStore::WriteBinary(name, value);
  }
  void WriteString(std::string_view name, std::string_view value) override {
    written.emplace_back(name);
    MemorySettingsStore::WriteString(name, value);
  }
  // Compares the exact spelling, unlike a lookup in the store, which finds "BREITE" as well as
  // "Breite".
  bool Wrote(std::string_view name) const { return std::find(written.begin(), written.end(), name) != written.end(); }

  // Run empties this list first, so the writes a test makes to prepare the store do not count as
  // writes by start-up.
  std::vector<std::string> written;
};

// Changes the pacing alone; the other options keep the defaults of SimulatedRigOptions.
platform::simrig::SimulatedRigOptions ImmediateRig() {
  platform::simrig::SimulatedRigOptions options;
  options.pacing = platform::simrig::Pacing::Immediate;
  return options;
}

// A view state unlike the defaults, so that start-up has to set each field.
TTimeView Scrambled() {
  TTimeView view;
  // 7 is neither of the values that the first-start test expects (1 and 1024), so a field that
  // start-up left alone would show up there.
  view.Marker1 = view.Marker2 = view.CutLeft = view.CutRight = 7;
  view.ClickMode = TClickMode::cmCutLeft;
  return view;
}

// The members refer to one another and are constructed in the order of declaration: the rig needs
// app, audio needs the rig, and the engine needs audio, store, dialogs, app and host. Moving one
// above something it refers to would hand out an object that does not exist yet.
struct StartupBench {
  // One device in each direction is the default because start-up then asks no device question,
  // which keeps shownMessages empty for tests about other things.
  explicit StartupBench(std::vector<std::string> inputs = {"In A"}, std::vector<std::string> outputs = {"Out A"})
      : audio(rig, std::move(inputs), std::move(outputs)) {}

  // Runs one start on the bench's own objects and returns the help language chosen. With
  // storeOpened false the store object is still passed, but start-up is told that it could not be
  // opened.
  HelpLanguage Run(bool storeOpened = true) {
    store.written.clear();
    StartupContext context{audio, dialogs, store, storeOpened, help, engine, colors, view, window};
    return RunStartup(context);
  }

  testing::FakeApplication app;
  testing::FakeDialogs dialogs;
  WriteRecordingStore store;
  testing::RecordingHelpViewer help;
  platform::simrig::SimulatedRig rig{app, ImmediateRig()};
  testing::DeviceListAudio audio;
  measure::HeadlessHost host;
  measure::MeasurementEngine engine{audio, store, dialogs, app, host};
  common::TDisplayColors colors;
  // Starts with wrong values on purpose, so that the checked markers and cuts can only come from
  // start-up.
  TTimeView view = Scrambled();
  RecordingWindow window;
};

// Follows one installation from an empty store to its first close. No answers are scripted, and a
// single question per direction appears, so the fake's own answer ends the asking at the first
// device.
TEST(StartupTest, FirstStartOnAnEmptyStoreWritesTheCommandValuesAndOpensTheGermanHelp) {
  StartupBench bench({"In A", "In B"}, {"Out A", "Out B"});
  EXPECT_EQ(bench.Run(), HelpLanguage::German);

  // An assertion rather than an expectation, because the lines after it index both entries.
  ASSERT_EQ(bench.dialogs.shownMessages.size(), 2u);
  EXPECT_EQ(bench.dialogs.shownMessages[0].caption, "Using for Input:");
  EXPECT_EQ(bench.dialogs.shownMessages[0].text, "In A");
  EXPECT_EQ(bench.dialogs.shownMessages[1].caption, "Use as output:");
  EXPECT_EQ(bench.dialogs.shownMessages[1].icon, platform::MessageIcon::Question);
  EXPECT_EQ(bench.dialogs.shownMessages[1].buttons, platform::MessageButtons::YesNo);

  // The help opens by itself because MLSVOL is missing; the tests that store any MLSVOL see no
  // such call. The two spellings of the file name belong to two different calls and are compared
  // exactly.
  ASSERT_EQ(bench.help.contexts.size(), 1u);
  EXPECT_EQ(bench.help.contexts[0], (std::pair<std::string, int>{"qvl.hlp", 3000}));
  EXPECT_EQ(bench.help.contextHelpFile, "Qvl.hlp");

  // These eight are written back even when nothing was stored. Together with the size check below
  // they also prove that no other name, such as ATC or REPEAT, gets into the store.
  for (const char* name : {"Display Color", "Help Language", "Mittelung", "SAMPLERATE", "MLS Traps", "FFT SIZE",
                           "MLSVOL", "ATC OFFSET"}) {
    EXPECT_TRUE(bench.store.Contains(name)) << name;
  }
  EXPECT_EQ(bench.store.size(), 8u);
  // German is stored as 1 and English as 2.
  EXPECT_EQ(bench.store.ReadInteger("Help Language"), 1);
  // 16422 is the amplitude that the table below calls -6 dB.
  EXPECT_EQ(bench.store.ReadInteger("MLSVOL"), 16422);
  // The expected colours are built by the same ApplyColorStyle that offers the style, so this test
  // does not repeat its colour values.
  common::TDisplayColors brenvo;
  ApplyColorStyle(ColorStyle::Brenvo, brenvo);
  EXPECT_EQ(bench.store.ReadBinary("Display Color"), EncodeDisplayColors(brenvo));
  EXPECT_EQ(bench.colors.slot, brenvo.slot);

  const auto& settings = bench.engine.Settings();
  EXPECT_TRUE(settings.ShowWarnings);
  EXPECT_FALSE(settings.AtcEnabled);
  EXPECT_FALSE(settings.RepeatRuns);
  EXPECT_EQ(settings.Averages, 1);
  EXPECT_EQ(measure::GetMlsOrder(), 12);
  EXPECT_EQ(measure::GetSampleRate(), 44100);
  EXPECT_EQ(measure::GetFftSize(), 4096);
  EXPECT_DOUBLE_EQ(GetTemperature(), 20.0);
  // 331.3 + 0.6 * 20 = 343.3, the speed that belongs to the default temperature.
  EXPECT_DOUBLE_EQ(SpeedOfSound(), 343.3);

  EXPECT_TRUE(bench.window.defaultPlace);
  // Exactly one click is expected: a second one, even with the same mode, would make the lists
  // differ.
  EXPECT_EQ(bench.window.clickModes, std::vector<TClickMode>{TClickMode::cmMarker1});
  EXPECT_EQ(bench.view.CutLeft, 1);
  EXPECT_EQ(bench.view.CutRight, 1024);
  EXPECT_EQ(bench.view.Marker1, 1);
  EXPECT_EQ(bench.view.Marker2, 1024);
  // No rate is rejected on this bench, so each queried rate must have been reported to the window
  // as enabled.
  for (std::uint16_t rate : kQueriedRates) EXPECT_TRUE(bench.window.rateEnabled.at(rate)) << rate;

  EXPECT_DOUBLE_EQ(bench.engine.TimeData().Peak, 0.3);
  EXPECT_TRUE(bench.engine.RunState().DevicesOpen);
  // The block is two to the power of the MLS order: 2^12 = 4096.
  EXPECT_EQ(bench.engine.TimeData().BlockSize, 4096);
  EXPECT_FALSE(bench.engine.RunState().SkipSizeWarning);

  // The order of the fields is width, height, top, left, so 30 is stored as "Oben" and 40 as
  // "Links".
  bench.window.geometry = {500, 400, 30, 40};
  SetTemperature(25.5);
  RunClose(bench.store, bench.window.geometry);
  // Closing adds the four frame values and the temperature to the eight names of start-up: 8 + 5 =
  // 13.
  EXPECT_EQ(bench.store.size(), 13u);
  EXPECT_EQ(bench.store.ReadInteger("Breite"), 500);
  EXPECT_EQ(bench.store.ReadInteger("Höhe"), 400);
  EXPECT_EQ(bench.store.ReadInteger("Oben"), 30);
  EXPECT_EQ(bench.store.ReadInteger("Links"), 40);
  EXPECT_EQ(bench.store.ReadFloat("Temperatur"), 25.5);
}

// Two benches share nothing but the copied store, so the averaging, the check mark and the frame
// seen in the second one must have travelled through stored values.
TEST(StartupTest, ASecondStartRestoresWhatTheFirstLeft) {
  StartupBench first;
  first.Run();
  // RunClose gets only the store and the frame, so these choices have to reach the store through
  // the engine's own calls, before closing.
  first.engine.ChooseAveraging(8);
  first.engine.ChooseFftSize(16384);
  first.engine.ToggleAtc();
  first.engine.ToggleRepeat();
  RunClose(first.store, {600, 450, 10, 20});

  StartupBench second;
  // The copy has to be made before Run, which reads the store once at the start.
  second.store = first.store;
  second.Run();
  // The first start wrote MLSVOL, so this one no longer counts as a first start.
  EXPECT_TRUE(second.help.contexts.empty());
  EXPECT_EQ(second.engine.Settings().Averages, 8);
  EXPECT_EQ(measure::GetFftSize(), 16384);
  EXPECT_TRUE(second.engine.Settings().AtcEnabled);
  // Repeat was switched on in the first run but does not survive: start-up does not read it.
  EXPECT_FALSE(second.engine.Settings().RepeatRuns);
  EXPECT_EQ(second.window.geometry.width, 600);
  EXPECT_EQ(second.window.geometry.left, 20);
  EXPECT_EQ(second.host.averagingStatus(), "AV: EIGHT");
}

// One stored value, what start-up makes of it, and what the store holds afterwards.
struct MappingCase {
  // Shown by SCOPED_TRACE when a check fails, since all the rows run through one loop.
  const char* label;
  // Runs before start-up and receives the bench's store through its base class; an empty body
  // leaves the store empty.
  std::function<void(platform::MemorySettingsStore&)> stored;
  // Rates the device refuses when asked; an empty set lets it accept them all.
  std::set<std::uint32_t> rejectedRates;
  // Gets the whole bench, so a row can look at the engine, the window, the messages and the
  // written names together.
  std::function<void(StartupBench&)> check;
};

// Each row fills the store, runs one start on a fresh bench and checks the outcome. A value
// without a matching choice is replaced, not kept. The sample rate is cut to 16 bits first:
// 0x10000 + 22050 = 87586 reads as 22050. A temperature is kept from -273.15 to 1000, both ends
// included; -273.16, 1000.5, NaN and infinity give 20, seen as a speed of 343.3. The narrower
// range of the dialog's field, 0 to 40, does not apply here, so 55 stays.
const MappingCase kMappingCases[] = {
    {"Mittelung 32 restores THIRTYTWO", [](auto& s) { s.WriteInteger("Mittelung", 32); }, {},
     [](StartupBench& b) {
       EXPECT_EQ(b.engine.Settings().Averages, 32);
       EXPECT_EQ(b.host.averagingStatus(), "AV: THIRTYTWO");
     }},
    {"Mittelung 3 restores NONE", [](auto& s) { s.WriteInteger("Mittelung", 3); }, {},
     [](StartupBench& b) {
       EXPECT_EQ(b.engine.Settings().Averages, 1);
       // The replacement is written back too, so the stored 3 does not survive the start.
       EXPECT_EQ(b.store.ReadInteger("Mittelung"), 1);
     }},
    {"RESET AVERAGES forces NONE",
     [](auto& s) {
       // The stored 16 would be restored on its own; the reset flag overrides it and averaging
       // starts at 1.
       s.WriteBool("Averages Reset", true);
       s.WriteInteger("Mittelung", 16);
     },
     {},
     [](StartupBench& b) {
       EXPECT_TRUE(b.engine.Settings().ResetAverages);
       EXPECT_EQ(b.engine.Settings().Averages, 1);
       EXPECT_EQ(b.host.averagingStatus(), "AV: NONE");
     }},
    {"MLS Traps 44100 restores 4 k, written back as 12", [](auto& s) { s.WriteInteger("MLS Traps", 44100); }, {},
     [](StartupBench& b) {
       // 44100 is no MLS order, so the default order 12 is taken and replaces it in the store.
       EXPECT_EQ(measure::GetMlsOrder(), 12);
       EXPECT_EQ(b.store.ReadInteger("MLS Traps"), 12);
     }},
    {"MLS Traps 16 restores 64 k and the smooth items", [](auto& s) { s.WriteInteger("MLS Traps", 16); }, {},
     [](StartupBench& b) {
       EXPECT_EQ(measure::GetMlsOrder(), 16);
       // 2^16 = 65536: the block follows the restored order, not only the menu.
       EXPECT_EQ(b.engine.TimeData().BlockSize, 65536);
       // A failed assertion leaves this lambda before the dereference below, and the loop goes on
       // with the next row.
       ASSERT_TRUE(b.host.shownMenus());
       EXPECT_TRUE(b.host.shownMenus()->smoothEnabled);
     }},
    {"MLS Traps of another kind takes the default", [](auto& s) { s.WriteString("MLS Traps", "13"); }, {},
     [](StartupBench&) { EXPECT_EQ(measure::GetMlsOrder(), 12); }},
    {"SAMPLERATE 48000 rejected by the device restores 44100 Sps",
     [](auto& s) { s.WriteInteger("SAMPLERATE", 48000); }, {48000},
     [](StartupBench& b) {
       // The rate was a known one but the device refused it, so 44100 is used, the store is
       // corrected and the menu item for 48000 is disabled.
       EXPECT_EQ(measure::GetSampleRate(), 44100);
       EXPECT_EQ(b.store.ReadInteger("SAMPLERATE"), 44100);
       EXPECT_FALSE(b.window.rateEnabled.at(48000));
       EXPECT_TRUE(b.window.rateEnabled.at(44100));
     }},
    {"SAMPLERATE 44100 on a device that takes 48000 only restores 48000 Sps",
     [](auto& s) { s.WriteInteger("SAMPLERATE", 44100); }, {8000, 11025, 22050, 32000, 44100},
     [](StartupBench& b) {
       // The five refused rates leave 48000 as the only choice, so even the usual 44100 gives way.
       // When 22050 and 8000 are both left, as in the next row, the higher one is taken.
       EXPECT_EQ(measure::GetSampleRate(), 48000);
       EXPECT_EQ(b.store.ReadInteger("SAMPLERATE"), 48000);
       // Changing to another rate happens without a message.
       EXPECT_TRUE(b.dialogs.shownMessages.empty());
     }},
    {"SAMPLERATE 44100 on a device that takes 22050 and 8000 restores 22050 Sps",
     [](auto& s) { s.WriteInteger("SAMPLERATE", 44100); }, {11025, 32000, 44100, 48000},
     [](StartupBench&) { EXPECT_EQ(measure::GetSampleRate(), 22050); }},
    {"SAMPLERATE 48000 accepted", [](auto& s) { s.WriteInteger("SAMPLERATE", 48000); }, {},
     [](StartupBench&) { EXPECT_EQ(measure::GetSampleRate(), 48000); }},
    {"SAMPLERATE counts its low 16 bits only", [](auto& s) { s.WriteInteger("SAMPLERATE", 0x10000 + 22050); }, {},
     [](StartupBench&) { EXPECT_EQ(measure::GetSampleRate(), 22050); }},
    {"SAMPLERATE 16000 restores 44100 Sps", [](auto& s) { s.WriteInteger("SAMPLERATE", 16000); }, {},
     [](StartupBench&) { EXPECT_EQ(measure::GetSampleRate(), 44100); }},
    {"FFT SIZE 8192 restores 8k", [](auto& s) { s.WriteInteger("FFT SIZE", 8192); }, {},
     [](StartupBench&) { EXPECT_EQ(measure::GetFftSize(), 8192); }},
    {"FFT SIZE 32768 restores 4k", [](auto& s) { s.WriteInteger("FFT SIZE", 32768); }, {},
     [](StartupBench& b) {
       // 32768 is a power of two like the accepted 8192 and 16384, yet it is not restored; 4096 is
       // used and written back.
       EXPECT_EQ(measure::GetFftSize(), 4096);
       EXPECT_EQ(b.store.ReadInteger("FFT SIZE"), 4096);
     }},
    {"ATC OFFSET 5 restores CORRECT TIME, written back as 0", [](auto& s) { s.WriteInteger("ATC OFFSET", 5); }, {},
     [](StartupBench& b) {
       // An offset of -20 is kept by the next row, while 5 matches no choice and becomes 0.
       EXPECT_EQ(b.engine.Settings().AtcOffset, 0);
       EXPECT_EQ(b.store.ReadInteger("ATC OFFSET"), 0);
     }},
    {"ATC OFFSET -20 restores CORRECT DIRECT", [](auto& s) { s.WriteInteger("ATC OFFSET", -20); }, {},
     [](StartupBench& b) { EXPECT_EQ(b.engine.Settings().AtcOffset, -20); }},
    {"MLSVOL 23197 restores -3 dB without help", [](auto& s) { s.WriteInteger("MLSVOL", 23197); }, {},
     [](StartupBench& b) {
       // A stored level that is one of the choices is kept as it is, and its presence alone keeps
       // the help closed.
       EXPECT_EQ(b.engine.Settings().OutputAmplitude, 23197);
       EXPECT_TRUE(b.help.contexts.empty());
     }},
    {"MLSVOL 12345 restores -6 dB", [](auto& s) { s.WriteInteger("MLSVOL", 12345); }, {},
     [](StartupBench& b) {
       // 12345 is no known level, so the default is used and written back.
       EXPECT_EQ(b.engine.Settings().OutputAmplitude, 16422);
       EXPECT_EQ(b.store.ReadInteger("MLSVOL"), 16422);
       // The help depends on whether MLSVOL is stored, not on whether its value is usable.
       EXPECT_TRUE(b.help.contexts.empty());
     }},
    {"Help Language 2 chooses the English help", [](auto& s) { s.WriteInteger("Help Language", 2); }, {},
     [](StartupBench& b) {
       EXPECT_EQ(b.window.helpLanguage, HelpLanguage::English);
       EXPECT_EQ(b.help.contextHelpFile, "Qvle.hlp");
       EXPECT_EQ(b.store.ReadInteger("Help Language"), 2);
     }},
    {"Help Language 7 chooses the English help", [](auto& s) { s.WriteInteger("Help Language", 7); }, {},
     [](StartupBench& b) {
       // A stored number other than 1 or 2 ends up as English here, whereas a missing value gives
       // German. The 7 is then normalised to 2.
       EXPECT_EQ(b.window.helpLanguage, HelpLanguage::English);
       EXPECT_EQ(b.store.ReadInteger("Help Language"), 2);
     }},
    {"WARNINGS, ATC and Averages Reset only set check marks",
     [](auto& s) {
       // All three flags are given the opposite of their defaults, so each check mark below must
       // come from the store.
       s.WriteBool("WARNINGS", false);
       s.WriteBool("ATC", true);
       s.WriteBool("Averages Reset", true);
       s.WriteInteger("Mittelung", 8);
     },
     {},
     [](StartupBench& b) {
       EXPECT_FALSE(b.engine.Settings().ShowWarnings);
       EXPECT_TRUE(b.engine.Settings().AtcEnabled);
       EXPECT_TRUE(b.engine.Settings().ResetAverages);
       EXPECT_EQ(b.engine.Settings().Averages, 1);  // RESET AVERAGES starts at NONE
       // 3 * 4096 * 2 = 24576 elements, where 4096 is the block of the default order 12.
       EXPECT_EQ(b.engine.TimeData().RecordBuffer.size(), 3u * 4096u * 2u);
       ASSERT_TRUE(b.host.shownMenus());
       EXPECT_FALSE(b.host.shownMenus()->showWarnings);
       EXPECT_TRUE(b.host.shownMenus()->atc);
       EXPECT_TRUE(b.host.shownMenus()->resetAverages);
       // The names are in the store because this row put them there; what is checked is that
       // start-up itself does not write them again.
       for (const char* name : {"WARNINGS", "ATC", "Averages Reset"}) {
         EXPECT_FALSE(b.store.Wrote(name)) << name;
       }
     }},
    {"WARNINGS, ATC and Averages Reset missing take their defaults and are not written",
     [](auto&) {}, {},
     [](StartupBench& b) {
       EXPECT_TRUE(b.engine.Settings().ShowWarnings);
       EXPECT_FALSE(b.engine.Settings().AtcEnabled);
       EXPECT_FALSE(b.engine.Settings().ResetAverages);
       // Looks at the store as well as at the list: a default taken for a missing flag leaves no
       // trace in either.
       for (const char* name : {"WARNINGS", "ATC", "Averages Reset", "REPEAT"}) {
         EXPECT_FALSE(b.store.Wrote(name)) << name;
         EXPECT_FALSE(b.store.Contains(name)) << name;
       }
     }},
    {"REPEAT is not read", [](auto& s) { s.WriteBool("REPEAT", true); }, {},
     [](StartupBench& b) {
       // The stored true has no effect and is not overwritten either.
       EXPECT_FALSE(b.engine.Settings().RepeatRuns);
       EXPECT_FALSE(b.store.Wrote("REPEAT"));
     }},
    {"Display Color of 40 bytes is read as it is",
     [](auto& s) {
       common::TDisplayColors c;
       // Gives each slot a different colour: slot 9 holds 0x00010203 * 10 = 0x000A141E. No byte
       // overflows into its neighbour, so a swapped slot or byte would be noticed.
       for (std::size_t i = 0; i < c.slot.size(); ++i) c.slot[i] = 0x00010203u * static_cast<common::TColor>(i + 1);
       s.WriteBinary("Display Color", EncodeDisplayColors(c));
     },
     {},
     [](StartupBench& b) {
       EXPECT_EQ(b.colors.slot[0], 0x00010203u);
       EXPECT_EQ(b.colors.slot[9], 0x000A141Eu);
     }},
    {"Display Color one byte short falls back to BRENVO STYLE",
     [](auto& s) { s.WriteBinary("Display Color", std::vector<std::uint8_t>(39, 0x11)); }, {},
     [](StartupBench& b) {
       // 39 bytes are one too few, so the whole value is dropped and none of its 0x11 bytes
       // reaches a slot.
       common::TDisplayColors brenvo;
       ApplyColorStyle(ColorStyle::Brenvo, brenvo);
       EXPECT_EQ(b.colors.slot, brenvo.slot);
       // The full 40 bytes of the replacement style are stored in place of the short value.
       EXPECT_EQ(b.store.ReadBinary("Display Color")->size(), 40u);
     }},
    {"Temperatur 25 sets the speed of sound", [](auto& s) { s.WriteFloat("Temperatur", 25.0); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(SpeedOfSound(), 346.3); }},
    {"Temperatur 55, set by Enter in the dialog, is kept", [](auto& s) { s.WriteFloat("Temperatur", 55.0); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(GetTemperature(), 55.0); }},
    {"Temperatur at absolute zero is kept", [](auto& s) { s.WriteFloat("Temperatur", -273.15); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(GetTemperature(), -273.15); }},
    {"Temperatur 1000 is kept", [](auto& s) { s.WriteFloat("Temperatur", 1000.0); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(GetTemperature(), 1000.0); }},
    {"Temperatur NaN takes 20", [](auto& s) { s.WriteFloat("Temperatur", std::nan("")); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(SpeedOfSound(), 343.3); }},
    {"Temperatur -1e308 takes 20", [](auto& s) { s.WriteFloat("Temperatur", -1e308); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(SpeedOfSound(), 343.3); }},
    {"Temperatur infinite takes 20",
     [](auto& s) { s.WriteFloat("Temperatur", std::numeric_limits<double>::infinity()); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(SpeedOfSound(), 343.3); }},
    {"Temperatur below absolute zero takes 20", [](auto& s) { s.WriteFloat("Temperatur", -273.16); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(SpeedOfSound(), 343.3); }},
    {"Temperatur above 1000 takes 20", [](auto& s) { s.WriteFloat("Temperatur", 1000.5); }, {},
     [](StartupBench&) { EXPECT_DOUBLE_EQ(SpeedOfSound(), 343.3); }},
    {"Geometry is restored", [](auto& s) {
       // "BREITE" and "oben" differ in case from the "Breite" and "Oben" of the next row, so the
       // lookup must not depend on the case of letters.
       s.WriteInteger("BREITE", 700);
       s.WriteInteger("Höhe", 500);
       s.WriteInteger("oben", 5);
       s.WriteInteger("Links", 6);
     }, {},
     [](StartupBench& b) {
       EXPECT_EQ(b.window.geometry.width, 700);
       EXPECT_EQ(b.window.geometry.height, 500);
       EXPECT_EQ(b.window.geometry.top, 5);
       EXPECT_EQ(b.window.geometry.left, 6);
       EXPECT_FALSE(b.window.defaultPlace);
     }},
    {"Geometry without its left edge opens at the default place", [](auto& s) {
       // The frame is restored only as a whole: three of its four values are not enough to use any
       // of them.
       s.WriteInteger("Breite", 700);
       s.WriteInteger("Höhe", 500);
       s.WriteInteger("Oben", 5);
     }, {},
     [](StartupBench& b) { EXPECT_TRUE(b.window.defaultPlace); }},
};

// Each row gets a new bench, so no store, engine or window state passes from row to row.
TEST(StartupTest, StoredValuesAreMappedToMenuItems) {
  for (const MappingCase& c : kMappingCases) {
    SCOPED_TRACE(c.label);
    StartupBench bench;
    c.stored(bench.store);
    // Must be set before Run, because start-up asks the device for its rates and chooses from the
    // answers.
    bench.audio.rejectedRates = c.rejectedRates;
    bench.Run();
    c.check(bench);
  }
}

TEST(StartupTest, OneDeviceEachAsksNothing) {
  StartupBench bench;
  // Makes this an ordinary start and not a first one, which would open the help.
  bench.store.WriteInteger("MLSVOL", 16422);
  bench.Run();
  EXPECT_TRUE(bench.dialogs.shownMessages.empty());
  EXPECT_EQ(bench.engine.Settings().InputDevice, 0u);
  EXPECT_EQ(bench.engine.Settings().OutputDevice, 0u);
}

// Answering No moves on to the next device, and after the last one the asking begins again at the
// first, so it goes on until a Yes.
TEST(StartupTest, SeveralDevicesAskInTurnAndWrap) {
  StartupBench bench({"In A", "In B", "In C"}, {"Out A", "Out B"});
  // One queue serves both directions: the input questions use up the first two answers, the output
  // questions the other three.
  bench.dialogs.messageAnswers = {MessageResult::No, MessageResult::Yes,                      // input: B
                                  MessageResult::No, MessageResult::No, MessageResult::Yes};  // output: wraps to A
  bench.Run();
  std::vector<std::string> asked;
  for (const auto& shown : bench.dialogs.shownMessages) asked.push_back(shown.caption + " " + shown.text);
  // The whole sequence is compared, so a device left out or asked once too often fails as well as
  // a wrong order.
  EXPECT_EQ(asked, (std::vector<std::string>{"Using for Input: In A", "Using for Input: In B", "Use as output: Out A",
                                             "Use as output: Out B", "Use as output: Out A"}));
  // The device settings are positions in the lists counted from 0: 1 is "In B" and 0 is "Out A".
  EXPECT_EQ(bench.engine.Settings().InputDevice, 1u);
  EXPECT_EQ(bench.engine.Settings().OutputDevice, 0u);
}

// The store object works here and is merely declared unopened, which tests the flag by itself. The
// next test uses a store that holds nothing.
TEST(StartupTest, AStoreThatCannotBeOpenedIsReportedAndEverythingTakesItsDefault) {
  StartupBench bench;
  bench.Run(false);
  // With one device in each direction no question is asked, so the single message must be the
  // report of the failure.
  ASSERT_EQ(bench.dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(bench.dialogs.shownMessages[0].text, "Access registry failure");
  EXPECT_EQ(bench.dialogs.shownMessages[0].caption, "");
  EXPECT_EQ(bench.dialogs.shownMessages[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(bench.engine.Settings().OutputAmplitude, 16422);
  // The failure does not end the start: the devices are still opened.
  EXPECT_TRUE(bench.engine.RunState().DevicesOpen);
}

// Builds its objects by hand because StartupBench fixes the type of the store, and here that type
// is the point. The declarations keep the same order of dependence as in the bench.
TEST(StartupTest, WithoutAStoreLaterReadsTakeTheirDefaultsAndWritesAreLost) {
  testing::FakeApplication app;
  testing::FakeDialogs dialogs;
  UnopenedSettingsStore store;
  testing::RecordingHelpViewer help;
  platform::simrig::SimulatedRig rig{app, ImmediateRig()};
  measure::HeadlessHost host;
  measure::MeasurementEngine engine{rig, store, dialogs, app, host};
  common::TDisplayColors colors;
  TTimeView view;
  RecordingWindow window;
  // The fourth value is storeOpened; false has to match the store passed beside it.
  StartupContext context{rig, dialogs, store, false, help, engine, colors, view, window};
  RunStartup(context);
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "Access registry failure");
  // These choices and the closing frame are sent to a store that keeps nothing, and that must not
  // disturb the run.
  engine.ChooseAveraging(16);
  engine.ToggleAtc();
  RunClose(store, {500, 400, 30, 40});
  // The reads return optionals, so these lines check that no value is there; a stored false would
  // count as present and fail.
  EXPECT_FALSE(store.ReadInteger("Mittelung"));
  EXPECT_FALSE(store.ReadBool("ATC"));
  EXPECT_FALSE(store.ReadInteger("Breite"));
  EXPECT_FALSE(store.ReadBinary("Display Color"));
}

}  // namespace
}  // namespace quarvel::mainwindow
