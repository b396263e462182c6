#pragma once
// The decay window's parameter table as text: a caption line and one line of cells per band.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "files/acoustics_text.h"

namespace quarvel::decaywindow {

using TableLine = std::array<std::string, files::kAcousticsColumns>;

// Shown for a value whose range the dynamic range or the decay does not reach.
inline constexpr char kNotMeasurable[] = "\u2014";

struct BandTable {
  TableLine captions;            // those of the text export
  std::vector<TableLine> lines;  // one per row, in the rows' order
};

// The rows as the window shows them: the fields of the text export, the band as "1000 Hz"
// (or "broadband"), `decimalSeparator` for the point, kNotMeasurable for a missing value.
BandTable MakeBandTable(std::span<const files::TAcousticsRow> rows, char decimalSeparator);

}  // namespace quarvel::decaywindow
