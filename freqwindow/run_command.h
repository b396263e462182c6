#pragma once

#include <string>
#include <string_view>

#include "freqwindow/frequency_window_host.h"

namespace quarvel::freqwindow {

inline constexpr std::string_view kRunCaptionStop = "STOP";
inline constexpr std::string_view kRunCaptionAgain = "AGAIN";

// The run command's caption at creation: "STOP" while REPEAT is on, else "AGAIN".
std::string_view InitialRunCaption(bool repeatRuns);

// The run command: with REPEAT, "STOP" stops the run and becomes "AGAIN", any other caption
// becomes "STOP" and runs again (unless no run could start); without REPEAT it runs again and
// keeps its caption.
// Returns the new caption.
std::string RunCommand(FrequencyWindowHost& host, std::string_view caption);

}  // namespace quarvel::freqwindow
