/*
 * Checks how a frequency window's settings are loaded, defaulted, encoded and saved, and how its
 * run caption turns into calls on the host. Settings go through an in-memory store: a test writes
 * single values or a whole set of close values, loads them and compares the result. The window
 * status is also tested on its own as a 400-byte record with colours, length-prefixed names, flags
 * and 16-bit numbers at fixed offsets, so a moved field breaks these tests as well as stored
 * records. Each test builds its own store, status or host, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "freqwindow/run_command.h"
#include "freqwindow/window_settings.h"
#include "freqwindow/window_status.h"
#include "platform/memory_settings_store.h"

namespace quarvel::freqwindow {
namespace {

using platform::MemorySettingsStore;

// Copies the encoded bytes into a vector, which owns them and can be handed to WriteBinary.
std::vector<std::uint8_t> Vec(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(WindowSettings, DefaultsWhenNothingIsStored) {
  const MemorySettingsStore store;
  // The second argument comes back as the upper bin when no status is stored, here 8192.
  const TWindowSettings s = LoadWindowSettings(store, 8192);
  const common::TColor kNone = 0x1FFFFFFF;
  EXPECT_EQ(s.PrinterColors.slot, (std::array<common::TColor, 10>{kNone, 0, 0, 0, kNone, kNone, 0, 0, 0, 0}));
  EXPECT_FALSE(s.ThirdOctave);
  EXPECT_EQ(s.RangeDb, 20);
  EXPECT_EQ(s.LinesGapDb, 5);
  EXPECT_EQ(s.SmoothWidth, 1);
  EXPECT_EQ(s.GainDb, 0);
  EXPECT_EQ(s.Status.Width, 492);
  EXPECT_EQ(s.Status.Height, 319);
  EXPECT_EQ(s.Status.Left, 50);
  EXPECT_EQ(s.Status.Top, 50);
  EXPECT_EQ(NameOf(s.Status.OverlayName), "nix");
  EXPECT_EQ(NameOf(s.Status.ReservedName), "nix");
  EXPECT_FALSE(NamesOverlayFile(s.Status.OverlayName));
  EXPECT_FALSE(s.Status.ShowOverlay);
  EXPECT_FALSE(s.Status.PhaseResponse);
  EXPECT_EQ(s.Status.LowerBin, 1);
  EXPECT_EQ(s.Status.UpperBin, 8192);
}

// Builds the expected record by hand instead of decoding it, so an encoder and decoder that shared
// the same wrong offset would still fail here.
TEST(WindowSettings, DefaultStatusBytes) {
  std::array<std::uint8_t, 400> want{};
  // Each name slot is a length byte followed by 150 characters: the first covers bytes 80 to 230,
  // the second 231 to 381.
  want[80] = want[231] = 3;
  for (std::size_t at : {81u, 232u}) {
    want[at] = 'n';
    want[at + 1] = 'i';
    want[at + 2] = 'x';
  }
  want[385] = 1;
  want[388] = 1;                   // lower index 1
  want[390] = 0x00, want[391] = 0x10;  // upper index 4096
  want[392] = 50, want[394] = 50;
  // Numbers are stored low byte first: 492 is 0x01EC, so byte 396 holds 0xEC and byte 397 holds 1.
  want[396] = 492 & 0xFF, want[397] = 492 >> 8;
  want[398] = 319 & 0xFF, want[399] = 319 >> 8;
  EXPECT_EQ(EncodeWindowStatus(DefaultWindowStatus(4096)), want);
}

TEST(WindowSettings, StoredValuesAreRead) {
  MemorySettingsStore store;
  store.WriteBool("EQ STYLE", true);
  store.WriteInteger("Range", 30);  // names are matched without regard to case
  store.WriteInteger("GAP", 3);
  store.WriteInteger("SMOOTHING", 9);
  store.WriteInteger("Gain", -6);
  common::TDisplayColors printer;
  printer.slot = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x00FFEEDD};
  store.WriteBinary("Printer Color", Vec(common::EncodeColorTable(printer)));
  const TWindowSettings s = LoadWindowSettings(store, 2048);
  EXPECT_TRUE(s.ThirdOctave);
  EXPECT_EQ(s.RangeDb, 30);
  EXPECT_EQ(s.LinesGapDb, 3);
  EXPECT_EQ(s.SmoothWidth, 9);
  EXPECT_EQ(s.GainDb, -6);
  EXPECT_EQ(s.PrinterColors.slot, printer.slot);
}

// Shows two ways of handling a bad value. One of the wrong kind, or a smoothing width that is even
// or outside 1 to 21, falls back to the default; a range or gap beyond its limit is moved to that
// limit, so a range of 90 loads as 40 and not as 20. A gain of 55 is taken as it is.
TEST(WindowSettings, ValuesOfAnotherKindOrOutOfReachGiveDefaults) {
  struct Case {
    const char* name;
    void (*store)(MemorySettingsStore&);
    std::int32_t range, gap, smoothWidth, gain;
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case, which also
  // fixes their auto parameter as MemorySettingsStore.
  const Case cases[] = {
      {"values of another kind", [](auto& s) {
         s.WriteString("RANGE", "30");
         s.WriteBool("Gap", true);
         s.WriteFloat("SMOOTHING", 5.0);
         s.WriteString("Gain", "3");
       }, 20, 5, 1, 0},
      {"an even smoothing width", [](auto& s) { s.WriteInteger("SMOOTHING", 4); }, 20, 5, 1, 0},
      {"a smoothing width of 0", [](auto& s) { s.WriteInteger("SMOOTHING", 0); }, 20, 5, 1, 0},
      {"a smoothing width of 23", [](auto& s) { s.WriteInteger("SMOOTHING", 23); }, 20, 5, 1, 0},
      {"the widest smoothing", [](auto& s) { s.WriteInteger("SMOOTHING", 21); }, 20, 5, 21, 0},
      {"a range of 0 and a gap of 0", [](auto& s) {
         s.WriteInteger("RANGE", 0);
         s.WriteInteger("Gap", 0);
       }, 1, 1, 1, 0},
      {"a range of 90 and a gain of 55", [](auto& s) {
         s.WriteInteger("RANGE", 90);
         s.WriteInteger("Gain", 55);
       }, 40, 5, 1, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore store;
    c.store(store);
    const TWindowSettings s = LoadWindowSettings(store, 2048);
    EXPECT_EQ(s.RangeDb, c.range);
    EXPECT_EQ(s.LinesGapDb, c.gap);
    EXPECT_EQ(s.SmoothWidth, c.smoothWidth);
    EXPECT_EQ(s.GainDb, c.gain);
  }
}

// A binary value counts only at its exact size: 400 bytes for the status, and 40 for a colour set,
// ten slots of four bytes. Anything else is dropped whole, with no partial decoding.
TEST(WindowSettings, StatusOfTheWrongSizeOrKindIsIgnored) {
  struct Case {
    const char* name;
    void (*store)(MemorySettingsStore&);
  };
  const Case cases[] = {
      {"399 bytes", [](auto& s) { s.WriteBinary("STATUS", std::vector<std::uint8_t>(399, 7)); }},
      {"401 bytes", [](auto& s) { s.WriteBinary("STATUS", std::vector<std::uint8_t>(401, 7)); }},
      {"empty", [](auto& s) { s.WriteBinary("STATUS", {}); }},
      {"an integer", [](auto& s) { s.WriteInteger("STATUS", 400); }},
      {"a printer colour set one byte short", [](auto& s) {
         s.WriteBinary("Printer Color", std::vector<std::uint8_t>(39, 7));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore store;
    c.store(store);
    const TWindowSettings s = LoadWindowSettings(store, 2048);
    // Comparing the encoded records covers the entire status at once, including bytes that have no
    // assertion of their own.
    EXPECT_EQ(EncodeWindowStatus(s.Status), EncodeWindowStatus(DefaultWindowStatus(2048)));
    EXPECT_EQ(s.PrinterColors.slot, DefaultPrinterColors().slot);
  }
}

// Every value set here has bytes that differ from each other, so swapped byte order or a
// neighbouring field written in the wrong place shows up.
TEST(WindowStatus, FieldsLieAtTheirOffsets) {
  TWindowStatus s = DefaultWindowStatus(8192);
  s.PrintoutColors.slot[0] = 0x00332211;
  s.PrintoutColors.slot[9] = 0x00CCBBAA;
  s.DisplayColors.slot[0] = 0x00665544;
  s.DisplayColors.slot[9] = 0x00FFEEDD;
  SetName(s.OverlayName, "C:\\m\\quicky1.qfr");
  s.UseCal = true;
  s.ShowOverlay = true;
  s.InvertOverlay = true;
  s.PhaseResponse = true;
  s.LowerBin = 0x0102;
  s.UpperBin = 0x0304;
  s.Left = 0x0506;
  s.Top = 0x0708;
  // Read as a signed 16-bit number this would be -3830; it has to come back as 61706.
  s.Width = 0xF10A;  // unsigned on the way back
  s.Height = 0x0B0C;
  const auto b = EncodeWindowStatus(s);
  // Slot 9 starts at byte 36, nine slots of four bytes in, and each colour is stored low byte
  // first.
  EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3], b[36], b[37], b[38], b[39]}),
            (std::vector<int>{0x11, 0x22, 0x33, 0, 0xAA, 0xBB, 0xCC, 0}));
  EXPECT_EQ((std::vector<int>{b[40], b[41], b[42], b[79]}), (std::vector<int>{0x44, 0x55, 0x66, 0}));
  // The reserved name was left alone, so its slot still has the length of the default "nix".
  EXPECT_EQ(b[80], 3);
  EXPECT_EQ(b[231], 16);
  EXPECT_EQ(std::string(b.begin() + 232, b.begin() + 248), "C:\\m\\quicky1.qfr");
  // Byte 385 is 1 by default and is not touched above; the other four ones are the flags set in
  // this test.
  EXPECT_EQ((std::vector<int>{b[382], b[383], b[384], b[385], b[386], b[387]}), (std::vector<int>{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ((std::vector<int>(b.begin() + 388, b.end())),
            (std::vector<int>{0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x0A, 0xF1, 0x0C, 0x0B}));
  const auto back = DecodeWindowStatus(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width, 0xF10A);
  EXPECT_EQ(NameOf(back->OverlayName), "C:\\m\\quicky1.qfr");
  EXPECT_TRUE(NamesOverlayFile(back->OverlayName));
  EXPECT_EQ(EncodeWindowStatus(*back), b);
}

// Decoding and encoding must give back the same record even for bytes without a meaning here, so
// that saving a status does not wipe what was stored in them.
TEST(WindowStatus, BytesNotWrittenAtCloseSurviveAReadAndAWrite) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(400);
  std::array<std::uint8_t, 400> bytes;
  for (auto& v : bytes) v = static_cast<std::uint8_t>(random());
  // These four bytes become bools, which can only be written back as 0 or 1. Bytes 385 and 387
  // stay random and must survive as they are.
  for (std::size_t flag : {382u, 383u, 384u, 386u}) bytes[flag] = flag % 2;
  bytes[80] = 200;  // a length past the 150 characters reads as 150
  const auto status = DecodeWindowStatus(bytes);
  ASSERT_TRUE(status);
  EXPECT_EQ(NameOf(status->ReservedName).size(), 150u);
  // Byte 80 must still be 200 here: the limit of 150 applies when the name is read, and the stored
  // length is not corrected.
  EXPECT_EQ(EncodeWindowStatus(*status), bytes);
}

TEST(WindowStatus, NamesAreCutTo150Characters) {
  TWindowStatus::NameSlot slot{};
  SetName(slot, std::string(200, 'a'));
  EXPECT_EQ(NameOf(slot), std::string(150, 'a'));
  SetName(slot, "a.qf");
  EXPECT_EQ(NameOf(slot), "a.qf");
  EXPECT_FALSE(NamesOverlayFile(slot));  // 4 characters
  // Index 0 is the length and 1 to 4 hold "a.qf", so index 5 is the first byte left over from the
  // longer name.
  EXPECT_EQ(slot[5], 'a');               // bytes past the new length keep their values
  SetName(slot, "a.qfr");
  EXPECT_TRUE(NamesOverlayFile(slot));
}

// The limit counts bytes, while a UTF-8 character may take several. With 149 letters and a
// two-byte one the total is 151, so the last character is dropped whole and 149 bytes remain; half
// a character would leave invalid text.
TEST(WindowStatus, ANameIsNeverCutInsideACharacter) {
  const struct {
    const char* what;
    std::string name;
    std::string stored;
  } cases[] = {
      {"a two-byte letter across the end", std::string(149, 'a') + "\xC3\xA9", std::string(149, 'a')},
      {"a two-byte letter just inside", std::string(148, 'a') + "\xC3\xA9z", std::string(148, 'a') + "\xC3\xA9"},
      {"a four-byte character across the end", std::string(147, 'a') + "\xF0\x9F\x8E\xB5", std::string(147, 'a')},
      {"letters only, 150 bytes", std::string(150, 'b'), std::string(150, 'b')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TWindowStatus::NameSlot slot{};
    SetName(slot, c.name);
    EXPECT_EQ(NameOf(slot), c.stored);
  }
}

// Both limits are inclusive, from 200 by 120 up to the desktop size. One bad dimension replaces
// both: 600 by 1081 opens at 492 by 319, although 600 alone would do.
TEST(WindowStatus, AStoredSizeBeyondTheDesktopOrTooSmallToUseOpensAtTheDefault) {
  const struct {
    const char* what;
    std::uint16_t width, height;
    int openWidth, openHeight;
  } cases[] = {
      {"as stored", 600, 400, 600, 400},
      {"the whole desktop", 1920, 1080, 1920, 1080},
      {"the least usable", 200, 120, 200, 120},
      {"65535 square", 65535, 65535, 492, 319},
      {"one pixel wider than the desktop", 1921, 400, 492, 319},
      {"one pixel taller than the desktop", 600, 1081, 492, 319},
      {"too narrow", 199, 400, 492, 319},
      {"too low", 600, 119, 492, 319},
      {"nothing", 0, 0, 492, 319},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TWindowStatus status = DefaultWindowStatus(2048);
    status.Width = c.width;
    status.Height = c.height;
    const TWindowSize size = UsableWindowSize(status, {1920, 1080});
    EXPECT_EQ(size.width, c.openWidth);
    EXPECT_EQ(size.height, c.openHeight);
  }
}

TEST(WindowSettings, CloseWritesEveryValueAndTheNextWindowReadsThem) {
  MemorySettingsStore store;
  TWindowCloseValues values;
  values.DisplayColors.slot = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  values.PrintoutColors.slot = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
  values.RangeDb = 10;
  values.LinesGapDb = 2;
  values.GainDb = -3;
  values.SmoothWidth = 13;
  values.Status = DefaultWindowStatus(4096);
  values.Status.Width = 800;
  values.Status.PhaseResponse = true;
  SaveWindowSettings(store, values);
  EXPECT_EQ(store.ReadBinary("Display Color"), (std::vector<std::uint8_t>{10, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0, 13, 0,
                                                                          0, 0, 14, 0, 0, 0, 15, 0, 0, 0, 16, 0, 0, 0,
                                                                          17, 0, 0, 0, 18, 0, 0, 0, 19, 0, 0, 0}));
  // Byte 36 is the low byte of the last slot, which was set to 29.
  EXPECT_EQ(store.ReadBinary("Printout Color")->at(36), 29);
  EXPECT_EQ(store.ReadBinary("Status")->size(), 400u);
  const TWindowSettings next = LoadWindowSettings(store, 4096);
  EXPECT_EQ(next.RangeDb, 10);
  EXPECT_EQ(next.LinesGapDb, 2);
  EXPECT_EQ(next.GainDb, -3);
  EXPECT_EQ(next.SmoothWidth, 13);
  EXPECT_EQ(next.Status.Width, 800);
  EXPECT_TRUE(next.Status.PhaseResponse);
  EXPECT_EQ(next.PrinterColors.slot, DefaultPrinterColors().slot);  // "Printer Color" is never written
  // The EQ style is stored through a call of its own, separate from the values saved at close.
  WriteEqStyle(store, true);
  EXPECT_EQ(store.ReadBool("EQ STYLE"), true);
}

// Stands in for the window's host and logs stop and refresh calls in order, each followed by a
// space, so a test can compare the whole sequence as one string.
class RecordingHost : public FrequencyWindowHost {
 public:
  RecordingHost(bool repeat, bool runStarts) : repeat_(repeat), runStarts_(runStarts) {}
  TAnalysisWindow GetAnalysisWindow() const override { return {}; }
  std::uint32_t SampleRate() const override { return 44100; }
  std::int32_t FftSize() const override { return 4096; }
  bool RepeatRuns() const override { return repeat_; }
  void StopRun() override { calls += "stop "; }
  // The result tells RunCommand whether a run really started, which decides the next caption.
  bool RefreshRun() override {
    calls += "refresh ";
    return runStarts_;
  }
  const common::TDisplayColors& DisplayColors() const override { return colors_; }
  void SetOverlayColor(common::TColor) override {}
  std::vector<TDistortionPoint> SweepDistortion() const override { return {}; }
  platform::SettingsStore& Settings() override { return store_; }
  std::string calls;

 private:
  bool repeat_;
  bool runStarts_;
  common::TDisplayColors colors_;
  MemorySettingsStore store_;
};

// With repeating runs, STOP only stops, and AGAIN refreshes but changes to STOP only if a run
// started. Without repeating, either caption refreshes and stays as it was, and the host is never
// told to stop.
TEST(RunCommand, StopAndAgain) {
  struct Case {
    bool repeat;
    bool runStarts;  // false while a sweep plays
    const char* caption;
    const char* next;
    const char* calls;
  };
  const Case cases[] = {{true, true, "STOP", "AGAIN", "stop "},
                        {true, true, "AGAIN", "STOP", "refresh "},
                        {true, false, "AGAIN", "AGAIN", "refresh "},
                        {false, true, "STOP", "STOP", "refresh "},
                        {false, true, "AGAIN", "AGAIN", "refresh "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.repeat << " " << c.runStarts << " " << c.caption);
    RecordingHost host(c.repeat, c.runStarts);
    EXPECT_EQ(RunCommand(host, c.caption), c.next);
    EXPECT_EQ(host.calls, c.calls);
  }
  EXPECT_EQ(InitialRunCaption(true), "STOP");
  EXPECT_EQ(InitialRunCaption(false), "AGAIN");
}

}  // namespace
}  // namespace quarvel::freqwindow
