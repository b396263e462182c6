#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "cli/analysis_window_option.h"
#include "cli/response_analysis_options.h"

namespace quarvel::cli {

struct TAnalyzedResponseRequest {
  std::filesystem::path input;
  std::filesystem::path output;
  WindowKind window = WindowKind::Ms10;
  std::int32_t fftSize = 4096;
  TResponseAnalysisOptions options;
};

// The response command with the analysis options: the frame --window chooses (full: the
// whole FFT size) at the file's own rate, the impulse window inside it, smoothing, the phase
// reference and the added columns, one line per bin from the first valid bin to N/2, as the
// plain command writes them. Returns an exit status of commands.h; failures go to `err`.
int RunAnalyzedResponse(const TAnalyzedResponseRequest& request, std::ostream& out, std::ostream& err);

}  // namespace quarvel::cli
