/*
 * Builds the table's text from the captions and fields of the text export, adapting each field for
 * display on the way.
 */
#include "decaywindow/band_table.h"

#include <algorithm>

namespace quarvel::decaywindow {

BandTable MakeBandTable(std::span<const files::TAcousticsRow> rows, char decimalSeparator) {
  BandTable table;
  for (std::size_t c = 0; c < files::kAcousticsColumns; ++c) table.captions[c] = files::kAcousticsCaptions[c];
  for (const files::TAcousticsRow& row : rows) {
    TableLine& line = table.lines.emplace_back();
    for (std::size_t c = 0; c < files::kAcousticsColumns; ++c) {
      std::string field = files::AcousticsField(row, c);
      // Done before the unit is added, so only the field itself changes: with a comma, "31.5" ends
      // up as "31,5 Hz".
      std::replace(field.begin(), field.end(), '.', decimalSeparator);
      if (field.empty()) field = kNotMeasurable;
      line[c] = c == 0 && row.centreHz ? field + " Hz" : field;
    }
  }
  return table;
}

}  // namespace quarvel::decaywindow
