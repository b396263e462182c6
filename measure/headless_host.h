#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "measure/measure_host.h"

namespace quarvel::measure {

// The engine's window for a program without one (the headless command, benchmarks, tests):
// keeps the analysis span and the last things shown, and has nothing to draw.
class HeadlessHost : public MeasureHost {
 public:
  void ShowSettingsMenus(const TSettingsMenus& menus) override { menus_ = menus; }
  void ShowAveragingStatus(std::string_view text) override { averagingStatus_ = text; }
  void SetRunCaption(std::string_view) override {}
  void EnableSetupMenu(bool) override {}
  void ShowAgainItem() override {}
  void ShowPeak(std::int32_t peak) override { inputPeak_ = peak; }
  void ShowLevels(std::int32_t, std::int32_t) override {}
  void CloseLevelSetupWindow() override {}
  TAnalysisSpan AnalysisSpan() const override { return span_; }
  void SetAnalysisSpan(TAnalysisSpan span) override { span_ = span; }
  void RedrawTimeView() override {}
  void N10ms100Hz1Click() override {}
  void DEFAULT1Click() override {}
  void SMOOTH2Click() override {}
  void Full1Click() override {}
  void FFTClick() override {}
  void OVERLAY1Click() override {}
  void ComputeResponse() override {}

  // The largest input magnitude of the last capture (what the LEDs would show).
  std::int32_t inputPeak() const { return inputPeak_; }
  const std::string& averagingStatus() const { return averagingStatus_; }
  // The menu state of the last settings command; empty before the first.
  const std::optional<TSettingsMenus>& shownMenus() const { return menus_; }

 private:
  TAnalysisSpan span_;
  std::int32_t inputPeak_ = 0;
  std::string averagingStatus_;
  std::optional<TSettingsMenus> menus_;
};

}  // namespace quarvel::measure
