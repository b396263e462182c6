/*
 * Compares a logarithm over a whole array with std::log, element by element, in units of the last
 * place. The first test covers the normal range with the floor set at the smallest normal number,
 * and the second puts values under a higher floor.
 */
#include "analysis/response/logarithms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace quarvel::analysis {
namespace {

// Units in the last place of the library's logarithm between ours and it.
double UlpsFromLibrary(double x, double ours) {
  const double theirs = std::log(x);
  // A logarithm of exactly 0 has no useful spacing to divide by, so the result must be exactly 0
  // too; anything else counts as infinitely wrong.
  if (theirs == 0.0) return ours == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  const double ulp = std::nextafter(std::abs(theirs), std::numeric_limits<double>::infinity()) - std::abs(theirs);
  return std::abs(ours - theirs) / ulp;
}

TEST(NaturalLogs, WithinOneUlpOfTheLibraryFromTheSmallestToTheLargestNormal) {
  std::vector<double> x = {1.0,
                           std::sqrt(2.0),
                           std::nextafter(std::sqrt(2.0), 0.0),
                           std::sqrt(0.5),
                           std::nextafter(1.0, 0.0),
                           std::nextafter(1.0, 2.0),
                           1.0 + 1e-9,
                           1.0 - 1e-9,
                           2.0,
                           0.5,
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max()};
  std::mt19937_64 random(4);
  // 10^−307 to 10^308 stays inside the normal range, so the floor changes none of the random
  // values.
  std::uniform_real_distribution<double> decades(-307.0, 308.0);
  std::uniform_real_distribution<double> nearOne(0.5, 2.0);
  for (int i = 0; i < 20000; ++i) x.push_back(std::pow(10.0, decades(random)));
  for (int i = 0; i < 20000; ++i) x.push_back(nearOne(random));
  x.push_back(3.0);  // a count that is no multiple of the vector width
  std::vector<double> out(x.size());
  NaturalLogsAbove(x, std::numeric_limits<double>::min(), out);
  double worst = 0;
  for (std::size_t k = 0; k < x.size(); ++k) worst = std::max(worst, UlpsFromLibrary(x[k], out[k]));
  EXPECT_LE(worst, 1.0);
  EXPECT_EQ(out[0], 0.0);
}

TEST(NaturalLogs, ValuesBelowTheFloorTakeTheFloorsLogarithm) {
  // Values under 1e-10, zero included, must give ln(1e-10), about −23.03, without disturbing 5.0
  // between them.
  const std::vector<double> x = {0.0, 1e-300, 1e-20, 1e-10, 5.0, 0.0, 1e-12};
  std::vector<double> out(x.size());
  NaturalLogsAbove(x, 1e-10, out);
  for (std::size_t k = 0; k < x.size(); ++k) {
    EXPECT_LE(UlpsFromLibrary(std::max(x[k], 1e-10), out[k]), 1.0) << k;
  }
}

}  // namespace
}  // namespace quarvel::analysis
