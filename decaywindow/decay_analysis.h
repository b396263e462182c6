#pragma once
// What the decay window shows of a response: its band table, its decay plot and the notes on
// missing values, for the whole response or the main window's analysis window.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/room/octave_bands.h"
#include "analysis/room/room_parameters.h"
#include "decaywindow/band_table.h"
#include "decaywindow/decay_plot.h"

namespace quarvel::decaywindow {

// The response the window was opened on, copied, so that a later measurement leaves it as it
// was; the analysis window is samples cutLeft … cutRight − 1, counted from 1.
struct DecaySource {
  std::vector<double> response;
  std::int32_t cutLeft = 1;
  std::int32_t cutRight = 1;
  double rateHz = 0;
};

enum class DecaySpan { WholeResponse, AnalysisWindow };

// The samples of `span`; the cuts are clamped to the response.
std::span<const double> SamplesOf(const DecaySource& source, DecaySpan span);

struct DecayAnalysis {
  analysis::RoomAcoustics room;
  DecayPlot plot;
  BandTable table;
  std::vector<std::string> notes;  // MissingValueNotes
};

// Throws std::invalid_argument, with AnalyseRoom's reason, for samples that are silent, too
// short or without a decay.
DecayAnalysis AnalyseDecay(const DecaySource& source, DecaySpan span, analysis::BandSpacing spacing,
                           char decimalSeparator);

// "Quarvel Samplerate: 48000  Octave bands  Whole response  Printed: " and `printedAt`.
std::string DecayPrintHeader(const DecaySource& source, DecaySpan span, analysis::BandSpacing spacing,
                             std::string_view printedAt);

}  // namespace quarvel::decaywindow
