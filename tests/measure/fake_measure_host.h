#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "measure/measure_host.h"

namespace quarvel::testing {

// A main window that remembers what the engine told it: every call as one line of text in
// order, and the state the calls leave behind.
class FakeMeasureHost : public measure::MeasureHost {
 public:
  void ShowSettingsMenus(const measure::TSettingsMenus& shown) override;
  void ShowAveragingStatus(std::string_view text) override;
  void SetRunCaption(std::string_view caption) override;
  void EnableSetupMenu(bool enabled) override;
  void ShowAgainItem() override;
  void ShowPeak(std::int32_t peak) override;
  void ShowLevels(std::int32_t left, std::int32_t right) override;
  void CloseLevelSetupWindow() override;
  measure::TAnalysisSpan AnalysisSpan() const override { return span; }
  void SetAnalysisSpan(measure::TAnalysisSpan newSpan) override;
  void RedrawTimeView() override;
  void N10ms100Hz1Click() override;
  void DEFAULT1Click() override;
  void SMOOTH2Click() override;
  void Full1Click() override;
  void FFTClick() override;
  void OVERLAY1Click() override;
  void ComputeResponse() override;

  // How many recorded lines equal `line`.
  int Count(const std::string& line) const;
  // The recorded lines that start with `prefix`.
  std::vector<std::string> Starting(const std::string& prefix) const;

  std::vector<std::string> events;
  std::function<void()> onRedraw;  // runs inside RedrawTimeView, to look at the engine then
  measure::TSettingsMenus menus;
  std::string averagingStatus;
  std::string runCaption = "RUN";
  bool setupEnabled = true;
  bool againVisible = false;
  std::int32_t ledPeak = -1;
  measure::TAnalysisSpan span;
  std::int32_t marker1 = 1;
  std::int32_t marker2 = 1024;
};

}  // namespace quarvel::testing
