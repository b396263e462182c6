#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/response/impulse_window.h"
#include "analysis/response/octave_smoothing.h"
#include "cli/option_table.h"
#include "files/impulse_input.h"

namespace quarvel::cli {

// The columns --column adds after the phase.
enum class ResponseColumn { GroupDelay, MinimumPhase, ExcessPhase, ExcessGroupDelay };

// Where the phase is taken from: the time 0 of the file, the peak, or a time in ms.
struct TPhaseReference {
  enum class Kind { None, Peak, Ms } kind = Kind::None;
  double ms = 0.0;
};

// The response command's options beyond the frequency window's: the impulse window and its
// reference, fractional-octave smoothing, the phase reference, unwrapping, the added columns,
// and how the input is read (--channel, --rate).
struct TResponseAnalysisOptions {
  std::optional<analysis::ImpulseWindow> irWindow;
  std::optional<double> referenceMs;  // the impulse window's reference; none: the peak
  std::optional<double> fdwCycles;    // frequency-dependent windowing of the right half
  std::optional<analysis::OctaveFraction> octave;
  TPhaseReference phaseReference;
  bool phaseReferenceGiven = false;
  bool unwrap = false;
  std::vector<ResponseColumn> columns;
  files::ImpulseInputOptions input;

  static std::span<const OptionRow<TResponseAnalysisOptions>> Rows();
  // Whether any option of the analysis is given (the input's options are not).
  bool Any() const;
};

// "2,5", "2,5,hann", "0.5,10,tukey:0.25": the halves' widths in ms and one shape for both
// (rect when none is given; a Tukey ratio 0.5 when none is given). BadArgument naming the value.
analysis::ImpulseWindow ParseImpulseWindow(std::string_view text);

std::string ColumnName(ResponseColumn column);  // "Group delay [ms]", …

}  // namespace quarvel::cli
