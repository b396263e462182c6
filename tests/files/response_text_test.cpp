/*
 * Checks the text export of a response: a starred header, then one tab-separated row of frequency,
 * level and phase for each point. One test writes a file while the process uses German number
 * formatting and reads it back with sscanf under the C locale, expecting identical doubles. The
 * others format a header without rows and compare its text, including names that contain line ends
 * or tabs.
 */
#include "files/response_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace files;

// Restores the C locale however the test ends.
class GermanNumbers {
 public:
  // setlocale returns null and changes nothing when the locale is not installed; Active() then
  // lets the test skip.
  GermanNumbers() : active_(std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {}
  ~GermanNumbers() { std::setlocale(LC_NUMERIC, "C"); }
  bool Active() const { return active_; }

 private:
  bool active_;
};

// The window 101 to 542 spans 441 samples, which at 44100 Hz is exactly 10 ms, the figure the
// header test expects.
TResponseTextHeader Header() {
  return {.program = "Quarvel 1.08",
          .date = "2026-12-25 22:40:00",
          .source = "/data/room.qtf",
          .sampleRate = 44100,
          .mode = "linear, N = 4096",
          .windowStart = 101,
          .windowEnd = 542,
          .smoothing = "5 bins",
          .calibration = "none",
          .level = "dB re 1"};
}

TEST(ResponseText, ReadsBackExactlyWithAPlainCReaderWhenWrittenUnderAGermanLocale) {
  // The fixed seed makes each run use the same rows.
  std::mt19937 random(378272);
  std::uniform_real_distribution<double> level(-120.0, 40.0);
  std::uniform_real_distribution<double> phase(-180.0, 180.0);
  std::vector<TResponseRow> rows;
  for (int k = 1; k <= 2048; ++k) rows.push_back({k * 44100.0 / 4096.0, level(random), phase(random)});
  // Tiny values that need an exponent or many decimals: a fixed number of places would turn them
  // into 0.
  rows.push_back({21.533203125, -1e-7, 1e-300});
  TempDir dir;
  {
    // Lives for the writing block only, so the reading below runs with the decimal point restored.
    GermanNumbers german;
    if (!german.Active()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup-deps makes it)";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    ASSERT_STREQ(buffer, "0,5");  // the locale does change printf here
    ASSERT_EQ(WriteResponseText(dir / "r.frd", Header(), rows), "");
  }
  std::ifstream in(dir / "r.frd");
  std::string line;
  std::size_t row = 0;
  while (std::getline(in, line)) {
    if (line.starts_with("*")) {
      ASSERT_EQ(row, 0u) << "a comment after the values";
      continue;
    }
    ASSERT_LT(row, rows.size());
    double f = 0, l = 0, p = 0;
    char tail = 0;
    // The trailing %c must find nothing: a result of 4 would mean extra characters after the
    // phase, such as a carriage return.
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf\t%lf\t%lf%c", &f, &l, &p, &tail), 3) << line;
    EXPECT_EQ(f, rows[row].frequency) << line;
    EXPECT_EQ(l, rows[row].levelDb) << line;
    EXPECT_EQ(p, rows[row].phaseDegrees) << line;
    ++row;
  }
  // Without this count a file that ended early would pass, since the loop checks just the rows it
  // finds.
  EXPECT_EQ(row, rows.size());
}

TEST(ResponseText, TheHeaderNamesTheSettings) {
  const std::string text = FormatResponseText(Header(), {});
  EXPECT_EQ(text,
            "* Quarvel 1.08 frequency response\n"
            "* Date: 2026-12-25 22:40:00\n"
            "* Source: /data/room.qtf\n"
            "* Sample rate: 44100 Hz\n"
            "* Mode: linear, N = 4096\n"
            "* Analysis window: samples 101 ... 541 (441 samples, 10.000 ms)\n"
            "* Smoothing: 5 bins\n"
            "* Calibration: none\n"
            "* Level: dB re 1\n"
            "* Frequency [Hz]\tLevel [dB]\tPhase [degrees]\n");
}

TEST(ResponseText, ALineEndInANameStaysInsideItsHeaderLine) {
  TResponseTextHeader header = Header();
  header.source = "/data/room\n100\t-3\t0.qtf";
  header.calibration = "mic\r.txt";
  const std::string text = FormatResponseText(header, {});
  EXPECT_NE(text.find("* Source: /data/room?100?-3?0.qtf\n"), std::string::npos) << text;
  EXPECT_NE(text.find("* Calibration: mic?.txt\n"), std::string::npos) << text;
  // Ten line ends are the ten header lines; an eleventh would mean that a name had started a line
  // of its own, which a reader could take for values.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace quarvel::testing
