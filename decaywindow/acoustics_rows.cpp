/*
 * Turns a room analysis into what the user reads: a table row for each band and a note for each
 * band with a gap. Both functions walk room.bands in order, so rows and notes follow the bands. A
 * fit that is missing stays empty in its row, and the notes explain it by comparing the band's
 * level above the noise with what that fit needs.
 */
#include "decaywindow/acoustics_rows.h"

#include <charconv>
#include <cmath>

namespace quarvel::decaywindow {
namespace {

std::optional<double> Seconds(const std::optional<analysis::DecayFit>& fit) {
  if (!fit) return std::nullopt;
  return fit->seconds;
}

std::optional<double> Correlation(const std::optional<analysis::DecayFit>& fit) {
  if (!fit) return std::nullopt;
  return fit->correlation;
}

struct FitRange {
  const char* name;
  double lowerDb;  // the fit range's lower end re the onset
  std::optional<analysis::DecayFit> analysis::RoomParameters::*fit;
};

// FitDecay's own condition: the noise at least 10 dB below the range's lower end.
constexpr double kNoiseMarginDb = 10;
constexpr FitRange kFits[] = {{"EDT", -10, &analysis::RoomParameters::edt},
                              {"T20", -25, &analysis::RoomParameters::t20},
                              {"T30", -35, &analysis::RoomParameters::t30}};

// Floors, so that a shortfall still reads as one: 34.7 dB where 35 are needed prints as 34, while
// rounding would print 35 for both.
std::string WholeDb(double db) { return std::to_string(static_cast<long>(std::floor(db))); }

}  // namespace

std::vector<files::TAcousticsRow> AcousticsRows(const analysis::RoomAcoustics& room) {
  std::vector<files::TAcousticsRow> rows;
  for (const analysis::BandParameters& band : room.bands) {
    const analysis::RoomParameters& p = band.parameters;
    files::TAcousticsRow row;
    if (band.band) row.centreHz = band.band->nominal_hz;
    row.edtS = Seconds(p.edt);
    row.t20S = Seconds(p.t20);
    row.t30S = Seconds(p.t30);
    row.edtR = Correlation(p.edt);
    row.t20R = Correlation(p.t20);
    row.t30R = Correlation(p.t30);
    row.c50Db = p.c50_db;
    row.c80Db = p.c80_db;
    row.d50Percent = p.d50_percent;
    row.tsMs = p.ts_ms;
    rows.push_back(row);
  }
  return rows;
}

std::string BandName(const std::optional<analysis::Band>& band) {
  if (!band) return "broadband";
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, band->nominal_hz);
  return std::string(buffer, error == std::errc() ? end : buffer) + " Hz";
}

std::vector<std::string> MissingValueNotes(const analysis::RoomAcoustics& room) {
  std::vector<std::string> notes;
  for (const analysis::BandParameters& band : room.bands) {
    const std::string name = BandName(band.band);
    // The analysis's own problem is the whole note here, and the continue keeps the loop below
    // from dereferencing an empty decay.
    if (!band.decay) {
      notes.push_back(name + ": no decay, " + band.problem);
      continue;
    }
    std::string missing;
    for (const FitRange& range : kFits) {
      if (band.parameters.*range.fit) continue;
      // EDT needs 20 dB, T20 35 and T30 45. With 40 dB at hand, a missing T30 is put down to the
      // noise, but a missing T20 to a decay that does not reach -25 dB.
      const double needed = -range.lowerDb + kNoiseMarginDb;
      const double have = band.decay->PeakToNoiseDb();
      missing += missing.empty() ? "" : "; ";
      missing += std::string(range.name) + " not measurable, " +
                 (have < needed ? WholeDb(have) + " dB above the noise, " + WholeDb(needed) + " dB needed"
                                : "the decay does not reach " + WholeDb(range.lowerDb) + " dB");
    }
    if (!missing.empty()) notes.push_back(name + ": " + missing);
  }
  return notes;
}

}  // namespace quarvel::decaywindow
