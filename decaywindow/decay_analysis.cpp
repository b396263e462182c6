/*
 * Runs the analysis behind the decay window and words its print header. SamplesOf picks the
 * samples, AnalyseRoom works on them, and the plot, table and notes are all derived from that one
 * result, so they agree with each other. An exception from the analysis leaves before any of them
 * is built.
 */
#include "decaywindow/decay_analysis.h"

#include <algorithm>
#include <cmath>

#include "decaywindow/acoustics_rows.h"

namespace quarvel::decaywindow {

// The returned span points into source.response, so the source must outlive it and keep its vector
// unchanged.
std::span<const double> SamplesOf(const DecaySource& source, DecaySpan span) {
  const std::span<const double> all(source.response);
  if (span == DecaySpan::WholeResponse) return all;
  const auto size = static_cast<std::int64_t>(all.size());
  const std::int64_t first = std::clamp<std::int64_t>(source.cutLeft - 1, 0, size);
  // Using first as the lower bound makes crossed cuts give an empty span instead of a negative
  // length. Cuts 101 and 201 give first 100 and end 200, the 100 samples numbered 101 to 200.
  const std::int64_t end = std::clamp<std::int64_t>(source.cutRight - 1, first, size);
  return all.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
}

DecayAnalysis AnalyseDecay(const DecaySource& source, DecaySpan span, analysis::BandSpacing spacing,
                           char decimalSeparator) {
  DecayAnalysis result;
  result.room = analysis::AnalyseRoom(SamplesOf(source, span), source.rateHz, spacing);
  result.plot = MakeDecayPlot(result.room);
  const std::vector<files::TAcousticsRow> rows = AcousticsRows(result.room);
  result.table = MakeBandTable(rows, decimalSeparator);
  result.notes = MissingValueNotes(result.room);
  return result;
}

std::string DecayPrintHeader(const DecaySource& source, DecaySpan span, analysis::BandSpacing spacing,
                             std::string_view printedAt) {
  return "Quarvel Samplerate: " + std::to_string(std::lround(source.rateHz)) + "  " +
         (spacing == analysis::BandSpacing::Octave ? "Octave bands" : "Third-octave bands") + "  " +
         (span == DecaySpan::WholeResponse ? "Whole response" : "Analysis window") + "  Printed: " +
         std::string(printedAt);
}

}  // namespace quarvel::decaywindow
