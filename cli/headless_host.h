#pragma once

#include <cstdint>

#include "measure/measure_host.h"

namespace quarvel::cli {

// The engine's window for a program without one: keeps the analysis span and the last
// capture peak, and has nothing to show for the rest.
class HeadlessHost : public measure::MeasureHost {
 public:
  void ShowSettingsMenus(const measure::TSettingsMenus&) override {}
  void ShowAveragingStatus(std::string_view) override {}
  void SetRunCaption(std::string_view) override {}
  void EnableSetupMenu(bool) override {}
  void ShowAgainItem() override {}
  void ShowPeak(std::int32_t peak) override { inputPeak_ = peak; }
  void ShowLevels(std::int32_t, std::int32_t) override {}
  void CloseLevelSetupWindow() override {}
  measure::TAnalysisSpan AnalysisSpan() const override { return span_; }
  void SetAnalysisSpan(measure::TAnalysisSpan span) override { span_ = span; }
  void RedrawTimeView() override {}
  void N10ms100Hz1Click() override {}
  void DEFAULT1Click() override {}
  void SMOOTH2Click() override {}
  void Full1Click() override {}
  void FFTClick() override {}
  void OVERLAY1Click() override {}
  void ComputeResponse() override {}

  // The largest input magnitude of the last capture (the main window's LEDs).
  std::int32_t inputPeak() const { return inputPeak_; }

 private:
  measure::TAnalysisSpan span_;
  std::int32_t inputPeak_ = 0;
};

}  // namespace quarvel::cli
