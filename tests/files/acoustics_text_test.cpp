/*
 * Compares the text table of room-acoustics values byte for byte with one expected string: as
 * formatted, under another locale and as read back from a file. The tests share Header, Rows and
 * kExpected, so a change to one of these has to be carried into the others.
 */
#include "files/acoustics_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace files;

// The line break in the source name must come out as "?", or it would split the header line in
// two.
TAcousticsTextHeader Header() {
  return {.program = "Quarvel",
          .date = "2026-12-25 22:40:00",
          .source = "/data/hall\nB.wav",
          .sampleRate = 48000,
          .bands = "octave",
          .method = "Schroeder",
          .notes = {"125 Hz: T30 needs 45 dB above the noise, the band has 38"}};
}

// A band with every value, one with T30 and Ts missing, and the broadband row; the values
// chosen to show each column's rounding.
std::vector<TAcousticsRow> Rows() {
  // A row without centreHz is labelled broadband. A missing value leaves its cell empty but keeps
  // the tab, so later columns stay in place, whereas a value of 0 is printed: Ts is empty in the
  // second row and 0.0 in the third.
  return {{.centreHz = 31.5, .edtS = 1.23449, .t20S = 1.0, .t30S = 0.9996, .edtR = -0.99994, .t20R = -0.5,
           .t30R = -1.0, .c50Db = -3.14159, .c80Db = 0.004, .d50Percent = 33.336, .tsMs = 120.04},
          {.centreHz = 125, .edtS = 0.5, .t20S = 0.4, .edtR = -0.9, .t20R = -0.95, .c50Db = 1, .c80Db = 2,
           .d50Percent = 50},
          {.edtS = 2, .t20S = 2, .t30S = 2, .edtR = -1, .t20R = -1, .t30R = -1, .c50Db = 0, .c80Db = 0,
           .d50Percent = 100, .tsMs = 0}};
}

const char kExpected[] =
    "* Quarvel room acoustics\n"
    "* Date: 2026-12-25 22:40:00\n"
    "* Source: /data/hall?B.wav\n"
    "* Sample rate: 48000 Hz\n"
    "* Bands: octave\n"
    "* Method: Schroeder\n"
    "* Note: 125 Hz: T30 needs 45 dB above the noise, the band has 38\n"
    "* Band [Hz]\tEDT [s]\tT20 [s]\tT30 [s]\tr EDT\tr T20\tr T30\tC50 [dB]\tC80 [dB]\tD50 [%]\tTs [ms]\n"
    "31.5\t1.234\t1.000\t1.000\t-0.9999\t-0.5000\t-1.0000\t-3.14\t0.00\t33.34\t120.0\n"
    "125\t0.500\t0.400\t\t-0.9000\t-0.9500\t\t1.00\t2.00\t50.00\t\n"
    "broadband\t2.000\t2.000\t2.000\t-1.0000\t-1.0000\t-1.0000\t0.00\t0.00\t100.00\t0.0\n";

TEST(AcousticsText, WritesTheHeaderAndOneTabSeparatedLineABandEmptyWhereAValueIsMissing) {
  EXPECT_EQ(FormatAcousticsText(Header(), Rows()), kExpected);
}

TEST(AcousticsText, KeepsThePointUnderAGermanLocale) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale installed";
  const std::string text = FormatAcousticsText(Header(), Rows());
  // The locale belongs to the whole process, so it is put back before the comparison and does not
  // reach later tests.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(text, kExpected);
}

TEST(AcousticsText, WritesTheFileWholeAndReportsAFolderThatIsNotThere) {
  TempDir dir;
  const std::vector<TAcousticsRow> rows = Rows();
  ASSERT_EQ(WriteAcousticsText(dir / "t.txt", Header(), rows), "");
  // Binary mode keeps the line ends as they are on disk.
  std::ifstream in(dir / "t.txt", std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  EXPECT_EQ(read.str(), kExpected);
  EXPECT_NE(WriteAcousticsText(dir / "missing" / "t.txt", Header(), rows), "");
}

}  // namespace
}  // namespace quarvel::testing
