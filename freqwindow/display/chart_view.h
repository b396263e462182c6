#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quarvel::freqwindow {

// What the view needs of the document and the settings: the bins of the display limits and
// their frequencies follow from these.
struct TChartFrame {
  std::int32_t halfSize = 0;     // N / 2 of the window, ≥ 2
  std::uint32_t sampleRate = 0;  // Hz, > 0
  std::int32_t firstBin = 1;     // the first valid bin of the response
};

// Hz between linear bins: sampleRate / (2 × halfSize).
double BinWidth(const TChartFrame& frame);

// The frequency window's view state. Limits are linear bin indices; the selection is in pixel
// columns of the screen chart. After every command 1 ≤ LowerBin < UpperBin ≤ halfSize holds.
struct TChartView {
  std::int32_t LowerBin = 1;
  std::int32_t UpperBin = 2;
  std::int32_t RangeDb = 20;
  std::int32_t LinesGapDb = 5;
  std::int32_t GainDb = 0;
  std::int32_t OverlayGainDb = 0;
  bool ThirdOctave = false;
  bool SelectionShown = false;
  std::int32_t SelX1 = 0;
  std::int32_t SelX2 = 0;
  // Scales and size of the latest screen chart, which the mouse commands invert.
  double XScale = 0.0;
  double YScale = 0.0;
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  bool PrintPending = false;
  std::string PrintHeader;
  char DecimalSeparator = '.';  // of the chart's scales of their own
};

// The rules every value reaching the chart obeys: 1 ≤ LowerBin < UpperBin ≤ halfSize (the
// upper limit is brought into 2 … halfSize first, the lower one then gives way below it,
// down to 1), RangeDb within 1 … 40 and LinesGapDb at least 1, so that a stored value can
// neither divide the chart by zero nor draw grid lines without end.
void EnforceViewLimits(TChartView& view, std::int32_t halfSize);

// A frequency in Hz as the nearest bin (halves to even), as the limit commands convert it.
std::int32_t BinOfFrequency(const TChartFrame& frame, double hz);

// FIT: the lower limit at the first valid bin, the upper one at halfSize or at 20 kHz when
// the rate's half lies above 20 kHz.
void Fit(TChartView& view, const TChartFrame& frame);

// DEFAULT: gain 0, range 20, lines gap 5, lower limit at the first valid bin. The upper
// limit and the selection stay.
void ResetToDefault(TChartView& view, const TChartFrame& frame);

// The frequency in Hz of pixel column x of the latest screen chart (needs XScale > 0).
double FreqAtX(const TChartView& view, const TChartFrame& frame, double x);

// The readout text of a frequency: "35.5Hz", "250Hz", "1.23kHz", "12.3 kHz"; numbers in
// their shortest form with `decimalSeparator`.
std::string FreqReadout(double hz, char decimalSeparator);

// Left button down at column x: a single marker there; the text for status panel 4.
std::string SelectionStart(TChartView& view, const TChartFrame& frame, std::int32_t x, char decimalSeparator);

// Texts of status panels 5 and 6 after a selection.
struct TSelectionEnd {
  std::string upper;   // panel 5: the frequency where the button went up
  std::string centre;  // panel 6: "FC: " and the geometric centre
};

// Left button up at column x. Empty when it went up where it went down (nothing changes
// but SelX2, which is the same).
std::optional<TSelectionEnd> SelectionEnd(TChartView& view, const TChartFrame& frame, std::int32_t x,
                                          char decimalSeparator);

// ZOOM: the selected band across the full width when the markers lie more than 30 pixels
// apart; false (nothing changed) otherwise.
bool Zoom(TChartView& view, const TChartFrame& frame);

}  // namespace quarvel::freqwindow
