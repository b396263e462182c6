/*
 * Records what the engine asks of the main window: a call appends one line of text to events, and
 * several also keep their values in fields that tests read directly.
 */
#include "tests/measure/fake_measure_host.h"

#include <algorithm>

namespace quarvel::testing {

void FakeMeasureHost::ShowSettingsMenus(const measure::TSettingsMenus& shown) {
  menus = shown;
  events.push_back("ShowSettingsMenus");
}

void FakeMeasureHost::ShowAveragingStatus(std::string_view text) {
  averagingStatus = text;
  events.push_back("ShowAveragingStatus " + averagingStatus);
}

void FakeMeasureHost::SetRunCaption(std::string_view caption) {
  runCaption = caption;
  events.push_back("SetRunCaption " + runCaption);
}

void FakeMeasureHost::EnableSetupMenu(bool enabled) {
  setupEnabled = enabled;
  events.push_back(enabled ? "EnableSetupMenu 1" : "EnableSetupMenu 0");
}

void FakeMeasureHost::ShowAgainItem() {
  againVisible = true;
  events.push_back("ShowAgainItem");
}

void FakeMeasureHost::ShowPeak(std::int32_t peak) {
  ledPeak = peak;
  events.push_back("ShowPeak " + std::to_string(peak));
}

void FakeMeasureHost::ShowLevels(std::int32_t left, std::int32_t right) {
  events.push_back("ShowLevels " + std::to_string(left) + " " + std::to_string(right));
}

void FakeMeasureHost::CloseLevelSetupWindow() { events.push_back("CloseLevelSetupWindow"); }

// The markers follow the span, so a test sees their initial 1 and 1024 only until the first call.
void FakeMeasureHost::SetAnalysisSpan(measure::TAnalysisSpan newSpan) {
  span = newSpan;
  marker1 = newSpan.CutLeft;
  marker2 = newSpan.CutRight;
  events.push_back("SetAnalysisSpan " + std::to_string(newSpan.CutLeft) + " " + std::to_string(newSpan.CutRight));
}

void FakeMeasureHost::RedrawTimeView() {
  // Recorded before the callback runs, so onRedraw already finds this redraw in events. An empty
  // callback is skipped.
  events.push_back("RedrawTimeView");
  if (onRedraw) onRedraw();
}
void FakeMeasureHost::N10ms100Hz1Click() { events.push_back("N10ms100Hz1Click"); }
void FakeMeasureHost::DEFAULT1Click() { events.push_back("DEFAULT1Click"); }
void FakeMeasureHost::SMOOTH2Click() { events.push_back("SMOOTH2Click"); }
void FakeMeasureHost::Full1Click() { events.push_back("Full1Click"); }
void FakeMeasureHost::FFTClick() { events.push_back("FFTClick"); }
void FakeMeasureHost::OVERLAY1Click() { events.push_back("OVERLAY1Click"); }
void FakeMeasureHost::ComputeResponse() { events.push_back("ComputeResponse"); }

// Compares whole lines, arguments included: "ShowLevels" does not count "ShowLevels 0 0", for
// which Starting is the one to use.
int FakeMeasureHost::Count(const std::string& line) const {
  return static_cast<int>(std::ranges::count(events, line));
}

// Keeps the order of the calls. A short prefix can mix methods: "ShowA" finds both
// ShowAveragingStatus and ShowAgainItem, and an empty one returns the whole record.
std::vector<std::string> FakeMeasureHost::Starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : events) {
    if (line.starts_with(prefix)) found.push_back(line);
  }
  return found;
}

}  // namespace quarvel::testing
