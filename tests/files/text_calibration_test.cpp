/*
 * Checks how microphone calibration text becomes points of frequency, level and phase, and how
 * levels between points are found. Accepted layouts are compared value by value with the expected
 * points; refused ones must give a one-line message naming the file and the reason. Further tests
 * bound how much input a message may quote, interpolate between parsed points, and tell text from
 * binary files by their leading bytes.
 */
#include "files/text_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/little_endian.h"

namespace quarvel::testing {
namespace {

using namespace files;

// The span does not own the characters. A temporary string passed here lives until the end of the
// full expression, so the span may go straight into a call but must not be stored.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Layout {
  const char* what;
  std::string text;
  // Tells an absent phase column from a phase of 0: without the column, the expected points still
  // carry 0 as their phase.
  bool hasPhase;
  double sensitivity;  // NaN: none
  std::vector<TCalibrationPoint> points;
};

TEST(TextCalibration, RealWorldLayoutsAreAccepted) {
  const double none = std::nan("");
  // The comma's role depends on what else parts the values. In "20 -1,5" a blank does, so the
  // comma is decimal and the level is -1.5; "20,-1,5" has nothing but commas and gives three
  // values, 20, -1 and 5. In "40, 2.0, 6" the commas stay separators although blanks follow them.
  const std::vector<Layout> layouts = {
      {"star comments, tabs, phase", "* maker's file\n* serial 1234\n20\t-1.5\t3\n1000\t0\t0\n20000\t2.25\t-10\n",
       true, none, {{20, -1.5, 3}, {1000, 0, 0}, {20000, 2.25, -10}}},
      {"quoted sensitivity, spaces, no phase", "\"Sens Factor =-1.23dB, SERNO: 7001234\"\n10  0.5\n100   -0.25\n",
       false, -1.23, {{10, 0.5, 0}, {100, -0.25, 0}}},
      {"hash and semicolon comments, commas", "# REW\n; exported\n20,1.0,5\n40, 2.0, 6\n", true, none,
       {{20, 1, 5}, {40, 2, 6}}},
      {"semicolons, CRLF, blank lines", "\"header\"\r\n\r\n20;1e-1\r\n2.0e3;-3.5\r\n\r\n", false, none,
       {{20, 0.1, 0}, {2000, -3.5, 0}}},
      {"UTF-8 BOM, Sensitivity comment, no final line end", "\xEF\xBB\xBF* Sensitivity: -37.5 dB\n20 1\n+30 -2",
       false, -37.5, {{20, 1, 0}, {30, -2, 0}}},
      {"CR line ends, wrapped phase unwrapped", "20 0 170\r40 0 -170\r80 0 -10\r", true, none,
       {{20, 0, 170}, {40, 0, 190}, {80, 0, 350}}},
      // Decimal commas, where blanks, tabs or semicolons part the values.
      {"decimal commas, spaces", "20 -1,5\n1000 0,0\n", false, none, {{20, -1.5, 0}, {1000, 0, 0}}},
      {"decimal commas, tabs, phase", "20\t-1,5\t10,25\n1000\t0\t0,5\n", true, none,
       {{20, -1.5, 10.25}, {1000, 0, 0.5}}},
      {"decimal commas, semicolons", "1,5e3;-2,5\n2000;3\n", false, none, {{1500, -2.5, 0}, {2000, 3, 0}}},
      {"decimal comma sensitivity", "* Sens Factor =-1,23dB\n20 1\n30 2\n", false, -1.23, {{20, 1, 0}, {30, 2, 0}}},
      // Commas alone part the values: separators, as before.
      {"commas alone", "20,-1,5\n1000,0,0\n", true, none, {{20, -1, 5}, {1000, 0, 0}}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    const FileRead<TTextCalibration> read = ParseTextCalibration(Bytes(layout.text), "mic.txt");
    ASSERT_TRUE(read.file) << read.error;
    EXPECT_EQ(read.file->hasPhase, layout.hasPhase);
    // NaN marks "none expected" and equals nothing, itself included, so it needs isnan rather than
    // a comparison.
    if (std::isnan(layout.sensitivity)) {
      EXPECT_FALSE(read.file->sensitivity);
    } else {
      ASSERT_TRUE(read.file->sensitivity);
      EXPECT_EQ(read.file->sensitivity->value, layout.sensitivity);
      EXPECT_EQ(read.file->sensitivity->unit, "dB");
    }
    // Asserted before the loop, which indexes both lists by the expected count.
    ASSERT_EQ(read.file->points.size(), layout.points.size());
    for (std::size_t i = 0; i < layout.points.size(); ++i) {
      EXPECT_EQ(read.file->points[i].frequency, layout.points[i].frequency) << i;
      EXPECT_EQ(read.file->points[i].levelDb, layout.points[i].levelDb) << i;
      // Expected phases are the unwrapped ones. In the CR case 170, -170, -10 becomes 170, 190,
      // 350: each value is moved by whole turns until its step from the one before is at most 180
      // degrees.
      EXPECT_EQ(read.file->points[i].phaseDegrees, layout.points[i].phaseDegrees) << i;
    }
  }
}

TEST(TextCalibration, RefusalsNameTheLineAndWhy) {
  const struct {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"descending", "* c\n20 1\n1000 0\n500 0\n", "line 4 does not rise in frequency above line 3"},
      {"equal frequencies", "20 1\n20 2\n", "line 2 does not rise in frequency above line 1"},
      {"one point", "* only\n\n100 1\n", "line 3 holds the only calibration point; at least two are needed"},
      {"not a number", "20 1\n1000 zero\n", "line 2 \"zero\" is not a number"},
      {"comma both ways", "20 1\n1000, 0,5\n",
       "line 2 \"1000, 0,5\" reads both with ',' as a decimal comma and with ',' between values"},
      {"two decimal commas in a value", "20 1\n1000 0,5,1\n", "line 2 \"0.5.1\" is not a number"},
      {"one value", "20 1\n1000\n", "line 2 holds 1 values"},
      {"empty file", "", "cannot be used: it is empty."},
      {"only a byte-order mark", "\xEF\xBB\xBF", "cannot be used: it is empty."},
      {"comments only", "* a\r\n* b\r\n", "line 2 ends the file without a calibration point"},
      {"zero frequency", "0 1\n20 1\n", "line 1 gives a frequency that is not above 0 Hz"},
      {"infinite level", "20 inf\n40 1\n", "line 1 \"inf\" is not a number"},
      {"phase column appears", "20 1\n40 1 5\n", "line 2 has a phase column that the lines before it lack"},
      {"trailing text", "20 1\n40 1dB\n", "line 2 \"1dB\" is not a number"},
      {"level out of range", "20 1\n40 -1e4\n", "line 2 gives a level beyond ±1000 dB"},
      {"phase out of range", "20 1 1e300\n40 1 -1e300\n", "line 1 gives a phase beyond ±1000000 degrees"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FileRead<TTextCalibration> read = ParseTextCalibration(Bytes(c.text), "mic.txt");
    EXPECT_FALSE(read.file);
    // A message has to stay on one line even though the input it reports on has several.
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << "one line";
    EXPECT_NE(read.error.find("\"mic.txt\""), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(c.expected), std::string::npos) << read.error;
  }
}

TEST(TextCalibration, MessagesQuoteAShortPrintableExcerpt) {
  std::string huge = "20 1\n40 ";
  // One value of a million digits; the closing x makes it no number, so the parser has to quote
  // it.
  huge += std::string(1'000'000, '7') + "x\n";
  const struct {
    const char* what;
    std::string text;
    std::string name;
    // The excerpt stops after 40 characters and adds dots; control bytes show as question marks,
    // in quoted values and in the file name alike.
    std::string expected;
  } cases[] = {
      {"a megabyte line", huge, "mic.txt", "line 2 \"" + std::string(40, '7') + "...\" is not a number"},
      {"control bytes", std::string("20 1\n40 \x1b[2J\x07\n"), "mic.txt", "line 2 \"?[2J?\" is not a number"},
      {"a line end in the name", "", "mic\nrm.txt", "\"mic?rm.txt\" cannot be used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FileRead<TTextCalibration> read = ParseTextCalibration(Bytes(c.text), c.name);
    // The failure output is cut as well, so that a message quoting the whole line would not flood
    // the log.
    EXPECT_NE(read.error.find(c.expected), std::string::npos) << read.error.substr(0, 200);
    EXPECT_LT(read.error.size(), 200u);
  }
}

TEST(TextCalibration, InterpolationIsLinearOverLogFrequencyAndHeldBeyondTheEnds) {
  // 100 Hz: 0 dB, 0°; 1000 Hz: 10 dB, 170°; 10000 Hz: −10 dB, 190° (written −170°).
  const FileRead<TTextCalibration> read = ParseTextCalibration(Bytes("100 0 0\n1000 10 170\n10000 -10 -170\n"), "c");
  ASSERT_TRUE(read.file);
  // Halfway on a log axis is the geometric mean: 316.23 Hz lies midway between 100 and 1000 Hz,
  // giving 5 dB and 85°. At 5000 Hz the share is log10(5) = 0.699, so the level is 10 - 20 * 0.699
  // = -3.98 dB.
  const struct {
    double frequency, levelDb, phaseDegrees;
  } cases[] = {
      {0.0, 0, 0},             // bin 0: held at the first point
      {50.0, 0, 0},            // below the first point
      {100.0, 0, 0},
      {316.22776601683796, 5, 85},  // the geometric middle of a decade is its middle
      {200.0, 3.010299956639812, 51.175099262876806},  // log10(2) of the way
      {1000.0, 10, 170},
      {5000.0, -3.9794000867203767, 183.97940008672037},  // log10(5) of the way down 20 dB and up 20°
      {10000.0, -10, 190},  // unwrapped: −170° follows 170° as 190°
      {24000.0, -10, 190},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    // Frequency 0 has no finite logarithm, so holding the first point must come before any
    // interpolation.
    const TCalibrationPoint p = InterpolateCalibration(*read.file, c.frequency);
    // Near, not equal: the logarithms round. Phase gets the wider tolerance.
    EXPECT_NEAR(p.levelDb, c.levelDb, 1e-12);
    EXPECT_NEAR(p.phaseDegrees, c.phaseDegrees, 1e-9);
  }
}

TEST(TextCalibration, KindIsToldByContent) {
  EXPECT_EQ(DetectCalibrationKind(Bytes("20 1\n1000 0\n")), CalibrationFileKind::Text);
  EXPECT_EQ(DetectCalibrationKind(Bytes("")), CalibrationFileKind::Binary);  // its reader says it is empty
  // The byte-order mark settles it as text, even with bytes after it that are not valid UTF-8.
  EXPECT_EQ(DetectCalibrationKind(Bytes("\xEF\xBB\xBF\xFF\x01 junk")), CalibrationFileKind::Text);
  // A stored linear file of N = 4096 and a smooth one, whole and cut to their first 20 bytes.
  std::vector<std::uint8_t> linear;
  // Just the first 48 bytes are real values; the resize below pads with 0x40, the printable '@',
  // to the true file size of 32800 bytes.
  for (double v : {3.0, 0.0, 4096.0, 44100.0, 1234.5, 0.25}) AppendDouble(linear, v);
  linear.resize(16 * (4096 / 2 + 2), 0x40);
  std::vector<std::uint8_t> smooth;
  for (double v : {0.0, 44100.0, 0.0, 20.0, 1.5, 0.5}) AppendDouble(smooth, v);
  // Same padding, up to the 7224 bytes of a smooth file with 300 points.
  smooth.resize(7224, 0x40);
  // By value, because the loop shortens its copy.
  for (auto bytes : {linear, smooth}) {
    EXPECT_EQ(DetectCalibrationKind(bytes), CalibrationFileKind::Binary);
    // Twenty bytes are less than either form's header, so the size cannot identify the file and
    // the leading bytes have to.
    bytes.resize(20);
    EXPECT_EQ(DetectCalibrationKind(bytes), CalibrationFileKind::Binary);
  }
}

}  // namespace
}  // namespace quarvel::testing
