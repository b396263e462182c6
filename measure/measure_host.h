#pragma once

#include <cstdint>
#include <string_view>

namespace quarvel::measure {

// The analysis window of the time view: samples CutLeft ... CutRight - 1, counted from 1.
struct TAnalysisSpan {
  std::int32_t CutLeft = 1;
  std::int32_t CutRight = 1024;
};

// Which settings items are checked or enabled, for the main window's menus to follow.
struct TSettingsMenus {
  std::int16_t mlsOrder = 12;       // checked MLS SIZE item
  std::uint16_t sampleRate = 44100;  // checked SAMPLERATE item
  std::int32_t fftSize = 4096;      // checked FFT SIZE item (a smooth analysis leaves it alone)
  std::int32_t averages = 1;        // checked AVERAGING item
  std::int32_t outputAmplitude = 16422;  // checked OUTPUT LEVEL item
  std::int32_t atcOffset = 0;       // checked ATC MODE item
  bool atc = false;                 // "ATC "
  bool repeat = false;              // "REPEAT"
  bool resetAverages = false;       // "RESET AVERAGES"
  bool showWarnings = true;         // "SHOW WARNINGS"
  bool smoothEnabled = false;       // "SMOOTH FFT" and both "SMOOTH" items
};

// What the measurement engine needs of the window that owns it. The desktop main window
// implements it; a headless program may do nothing in most methods. Every call comes on the
// UI thread, from inside an engine operation.
class MeasureHost {
 public:
  virtual ~MeasureHost() = default;

  // Set every check mark and enabled state of the settings menus from `menus`.
  virtual void ShowSettingsMenus(const TSettingsMenus& menus) = 0;
  // Status bar panel 1, e.g. "AV: EIGHT".
  virtual void ShowAveragingStatus(std::string_view text) = 0;
  // Caption of the RUN menu title: "STOP" while a repeating run goes on, else "RUN".
  virtual void SetRunCaption(std::string_view caption) = 0;
  // The SETUP menu title; disabled while a capture is in flight.
  virtual void EnableSetupMenu(bool enabled) = 0;
  // Make the "AGAIN" item visible (it stays visible).
  virtual void ShowAgainItem() = 0;

  // The peak magnitude of a capture (0 ... 32768) for the main window's three LEDs.
  virtual void ShowPeak(std::int32_t peak) = 0;
  // Peak magnitudes of the left ("ATC") and right ("IN") channel for the level setup window.
  virtual void ShowLevels(std::int32_t left, std::int32_t right) = 0;
  // Close the level setup window; level setup itself ends at the next input notification.
  virtual void CloseLevelSetupWindow() = 0;

  // The time view's analysis window.
  virtual TAnalysisSpan AnalysisSpan() const = 0;
  // Set the cuts to `span` and put Marker1 on its left and Marker2 on its right cut; no redraw.
  virtual void SetAnalysisSpan(TAnalysisSpan span) = 0;
  // Redraw the time view from the engine's TTimeData.
  virtual void RedrawTimeView() = 0;
  // The analysis window commands: "10ms (100Hz)", "20ms (50 Hz)", "SMOOTH", "Full". Each
  // places the window from PeakPosition (or the whole response) and redraws the time view.
  virtual void N10ms100Hz1Click() = 0;
  virtual void DEFAULT1Click() = 0;
  virtual void SMOOTH2Click() = 0;
  virtual void Full1Click() = 0;

  // "FFT" and "SMOOTH FFT": open a new frequency window on the analysis window.
  virtual void FFTClick() = 0;
  virtual void OVERLAY1Click() = 0;
  // Recompute the newest frequency window from the analysis window.
  virtual void ComputeResponse() = 0;
};

}  // namespace quarvel::measure
