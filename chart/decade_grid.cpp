/*
 * Supplies the frequency lines and labels of a logarithmic frequency axis at four levels of
 * detail. A caller turns its horizontal scale into a level with SelectDecadeGridLevel and passes
 * that to DecadeGridLines. The lines come from one table with a label column per level, filtered
 * once into a list per level that later calls share.
 */
#include "chart/decade_grid.h"

#include <array>
#include <vector>

namespace quarvel::chart {

namespace {

constexpr int kLevels = 4;

// A frequency with its label at levels A … D; nullptr: not drawn at that level.
struct DecadeRow {
  double freq;
  std::array<const char*, kLevels> labels;
};

constexpr const char* kNone = nullptr;

// The order of the rows is the order of the lines handed out. It is not ascending: 600 to 900 Hz
// follow 100 kHz.
constexpr DecadeRow kRows[] = {
    {20, {"20", "20", "20", "20"}},
    {30, {"", "30", "30", "30"}},
    {40, {"", "", "40", "40"}},
    {50, {"50", "50", "50", "50"}},
    {60, {kNone, kNone, kNone, "60"}},
    {70, {kNone, kNone, kNone, "70"}},
    {80, {kNone, kNone, kNone, "80"}},
    {90, {kNone, kNone, kNone, "90"}},
    {100, {"100", "100", "100", "100"}},
    {200, {"", "", "200", "200"}},
    {300, {"", "300", "300", "300"}},
    {400, {"", "", "400", "400"}},
    {500, {"500", "500", "500", "500"}},
    {1000, {"1k", "1k", "1k", "1k"}},
    {2000, {"", "", "2k", "2k"}},
    {3000, {"", "3k", "3k", "3k"}},
    {4000, {"", "", "4k", "4k"}},
    {5000, {"5k", "5k", "5k", "5k"}},
    {6000, {"", "", "6k", "6k"}},
    {7000, {"", "7k", "7k", "7k"}},
    {8000, {"", "", "8k", "8k"}},
    {9000, {"", "", "9k", "9k"}},
    {10000, {"10k", "10k", "10k", "10k"}},
    {11000, {kNone, kNone, kNone, "11k"}},
    {12000, {kNone, kNone, kNone, "12k"}},
    {13000, {kNone, kNone, kNone, "13k"}},
    {14000, {kNone, kNone, kNone, "14k"}},
    {15000, {"15k", "15k", "15k", "15k"}},
    {16000, {kNone, kNone, kNone, "16k"}},
    {17000, {kNone, kNone, kNone, "17k"}},
    {18000, {kNone, kNone, kNone, "18k"}},
    {19000, {kNone, kNone, kNone, "19k"}},
    {20000, {kNone, kNone, kNone, "20k"}},
    // As the thousands below, but "30k" from level A: the first label above 20 kHz, as "15k"
    // is the last below it.
    {30000, {"30k", "30k", "30k", "30k"}},
    {40000, {"", "", "40k", "40k"}},
    {50000, {"50k", "50k", "50k", "50k"}},
    {60000, {"", "", "60k", "60k"}},
    {70000, {"", "70k", "70k", "70k"}},
    {80000, {"", "", "80k", "80k"}},
    {90000, {"", "", "90k", "90k"}},
    {100000, {"100k", "100k", "100k", "100k"}},
    // Level D draws 600 … 900 Hz unlabelled although level C labels them.
    {600, {"", "", "600", ""}},
    {700, {"", "700", "700", ""}},
    {800, {"", "", "800", ""}},
    {900, {"", "", "900", ""}},
};

std::vector<DecadeGridLine> LinesOf(int level) {
  std::vector<DecadeGridLine> lines;
  for (const DecadeRow& row : kRows) {
    const char* label = row.labels[static_cast<std::size_t>(level)];
    // Compares the pointer, not the text, so an empty label still gives a line: 200 Hz is kept at
    // level A without text, while 60 Hz is dropped there.
    if (label != kNone) lines.push_back({row.freq, label});
  }
  return lines;
}

}  // namespace

// Each limit belongs to the finer level: 69.9 gives A, 70 gives B, 180 gives C and 300 gives D.
// NaN fails every comparison and ends at D.
DecadeGridLevel SelectDecadeGridLevel(double xScale) {
  if (xScale < 70) return DecadeGridLevel::A;
  if (xScale < 180) return DecadeGridLevel::B;
  if (xScale < 300) return DecadeGridLevel::C;
  return DecadeGridLevel::D;
}

std::span<const DecadeGridLine> DecadeGridLines(DecadeGridLevel level) {
  // Built on the first call and kept until the program ends, so the returned spans stay valid
  // after the call.
  static const std::array<std::vector<DecadeGridLine>, kLevels> kByLevel = {LinesOf(0), LinesOf(1), LinesOf(2),
                                                                           LinesOf(3)};
  // The level's numeric value is the index, unchecked, so the enumerators must run from 0 to 3 in
  // the order of the label columns.
  return kByLevel[static_cast<std::size_t>(level)];
}

}  // namespace quarvel::chart
