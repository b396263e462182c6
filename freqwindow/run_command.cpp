#include "freqwindow/run_command.h"

namespace quarvel::freqwindow {

std::string_view InitialRunCaption(bool repeatRuns) { return repeatRuns ? kRunCaptionStop : kRunCaptionAgain; }

std::string RunCommand(FrequencyWindowHost& host, std::string_view caption) {
  if (!host.RepeatRuns()) {
    host.RefreshRun();
    return std::string(caption);
  }
  if (caption == kRunCaptionStop) {
    host.StopRun();
    return std::string(kRunCaptionAgain);
  }
  // Nothing runs when no measurement could start: the caption stays what it says.
  if (!host.RefreshRun()) return std::string(caption);
  return std::string(kRunCaptionStop);
}

}  // namespace quarvel::freqwindow
