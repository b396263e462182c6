/*
 * Formats two hand-made rows, one band and one broadband with most fields partly missing, and
 * compares the finished cell texts, including decimals, separator and dashes.
 */
#include "decaywindow/band_table.h"

#include <gtest/gtest.h>

namespace quarvel::decaywindow {
namespace {

TEST(BandTable, ShowsTheExportsFieldsWithTheLocalePointAndADashWhereAValueIsMissing) {
  const std::vector<files::TAcousticsRow> rows = {
      {.centreHz = 31.5, .edtS = 1.2345, .t20S = 1.0, .edtR = -0.99996, .t20R = -0.98, .c50Db = -2.5,
       .c80Db = 0.125, .d50Percent = 40, .tsMs = 99.96},
      {.edtS = 0.5, .t20S = 0.5, .t30S = 0.5, .edtR = -1, .t20R = -1, .t30R = -1}};
  const BandTable table = MakeBandTable(rows, ',');
  EXPECT_EQ(table.captions[0], "Band [Hz]");
  EXPECT_EQ(table.captions[10], "Ts [ms]");
  ASSERT_EQ(table.lines.size(), 2u);
  // The values sit on rounding edges: -0.99996 becomes -1,0000 at four decimals, 99.96 becomes
  // 100,0 at one, and 0.125, exact in binary, is a tie that goes to the even 0,12.
  const TableLine band = {"31,5 Hz", "1,234", "1,000", "\u2014", "-1,0000", "-0,9800", "\u2014",
                          "-2,50",   "0,12",  "40,00", "100,0"};
  EXPECT_EQ(table.lines[0], band);
  const TableLine broadband = {"broadband", "0,500",   "0,500",   "0,500",   "-1,0000", "-1,0000",
                               "-1,0000",   "\u2014", "\u2014", "\u2014", "\u2014"};
  EXPECT_EQ(table.lines[1], broadband);
}

}  // namespace
}  // namespace quarvel::decaywindow
