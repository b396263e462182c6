#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/response/impulse_window.h"
#include "common/color.h"
#include "dsp/fft.h"
#include "dsp/multires.h"
#include "freqwindow/distortion_curves.h"
#include "freqwindow/window_status.h"

namespace quarvel::freqwindow {

// Fixed for a window's life: one transform of N over the analysis window, or the
// multi-resolution analysis from the window's start on (N = 32768).
enum class TAnalysisMode : std::uint8_t { amLinear = 0, amSmooth = 1 };

// Which overlay array is drawn; follows the overlay file's format, not the window's mode.
enum class TOverlayKind : std::uint8_t { okLinear = 0, okSmooth = 1 };

constexpr std::int32_t kSmoothFrameSize = 32768;  // N of the smooth mode
constexpr std::int32_t kSmoothHalfSize = kSmoothFrameSize / 2;
constexpr std::int32_t kSmoothArrayPoints = 300;  // points 0 … 294 used, 295 … 299 stay 0
constexpr std::int32_t kEndMarkerPoint = dsp::kMultiResPoints - 1;  // 25000 Hz, 0, 0
constexpr double kEndMarkerFrequency = 25000.0;
// In units of rate / 32768 this leaves out point 0 (bin 26 of the 32768-point transform).
constexpr std::int32_t kSmoothFirstBin = 27;

// The check marks of the window's menus that the document's operations read. The window
// keeps its menu items in step with these.
struct TCheckMarks {
  bool UseCalEnabled = false;  // calibration data of this mode is in memory
  bool UseCal = false;         // USE CAL: the calibration is applied
  bool PhaseResponse = false;  // PHASE RESPONSE: phase difference and phase curve
  bool ShowOverlayEnabled = false;
  bool ShowOverlay = false;
  bool InvertOverlay = false;  // INVERT OVERLAY (FlipCurve1)
  // H2 … H5 and THD of SHOW, by TDistortionCurve; drawn while the document holds distortion.
  std::array<bool, kDistortionCurves> Distortion{};
  bool DistortionPercent = false;  // DISTORTION IN %: the curves read on a % scale
};

// The frequency window's document: one per window, owning every array for the window's
// lifetime. Bins k = 0 … HalfSize lie at k × rate / (2 × HalfSize) Hz. UI thread only.
struct TResponseData {
  // Creation: HalfSize = fftSize / 2 (fftSize 4096 … 32768, a power of two); WorkFrame,
  // LinOverlay and SmoothOverlay allocated zero-filled, the end marker in SmoothOverlay[294].
  explicit TResponseData(std::int32_t fftSize);

  TAnalysisMode Mode = TAnalysisMode::amLinear;
  std::int32_t HalfSize = 0;
  std::span<const double> Samples;  // the main window's impulse response; not owned
  std::int32_t WindowStart = 1;     // analysis window: positions WindowStart … WindowEnd − 1
  std::int32_t WindowEnd = 1;

  // N samples: the data of the cut as the transform reads them, before any shaped window.
  std::vector<double> WorkFrame;
  // The shaped window the last computation applied to WorkFrame's data, its reference a
  // frame index; none when it had none or it did not fit the data.
  struct TAppliedWindow {
    analysis::ImpulseWindow window;
    double reference = 0.0;
    std::optional<double> cycles;
  };
  std::optional<TAppliedWindow> AppliedWindow;
  // HalfSize + 1 bins each. LinRaw, LinDisplay and LinCalData are allocated at the first
  // linear computation; LinOverlay at creation in both modes.
  std::vector<dsp::TMagPhaseBin> LinRaw;
  std::vector<dsp::TMagPhaseBin> LinDisplay;
  std::vector<dsp::TMagPhaseBin> LinCalData;
  std::vector<dsp::TMagPhaseBin> LinOverlay;
  // 300 points each. SmoothRaw, SmoothDisplay and SmoothCalData are allocated at the first
  // smooth computation; SmoothOverlay at creation in both modes.
  std::vector<dsp::TFreqPoint> SmoothRaw;
  std::vector<dsp::TFreqPoint> SmoothDisplay;
  std::vector<dsp::TFreqPoint> SmoothCalData;
  std::vector<dsp::TFreqPoint> SmoothOverlay;

  std::int32_t FirstBin = 0;       // lower bound of the display preparation and the drawing
  std::int32_t FirstBinNoCal = 0;  // the measurement's own first bin
  std::int32_t CalFirstBin = 0;    // recorded in the loaded linear calibration
  std::int32_t OverlayFirstBin = 0;
  TOverlayKind OverlayKind = TOverlayKind::okLinear;
  double OverlayRef = 0.0;  // mean overlay magnitude; the overlay is drawn only above 0

  std::int32_t SmoothWidth = 1;  // S: odd, 1 … 21

  bool Computed = false;
  bool CalPending = true;
  bool AutoGainRequest = false;

  TCheckMarks Marks;
  // The distortion of the sweep behind the response, as the host gave it at the last
  // computation; empty when the response is not a sweep's.
  std::vector<TDistortionPoint> Distortion;
  common::TDisplayColors PrintoutColors{};  // from "Printer Color"; copied into Status only
  TWindowStatus Status;                     // read at creation, written at close
};

// FirstBin from the measurement's and the calibration's first bins: while USE CAL is checked
// the larger of FirstBinNoCal and CalFirstBin, so that no bin the calibration does not hold
// is prepared or drawn; otherwise FirstBinNoCal. Run after anything that changes one of them.
void SettleFirstBin(TResponseData& doc);

// The lower display limit `lowerBin`, raised to FirstBin while USE CAL is checked: what a
// new measurement or calibration gives never leaves the chart below the calibration.
std::int32_t CalibratedLowerBin(const TResponseData& doc, std::int32_t lowerBin);

}  // namespace quarvel::freqwindow
