#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chart/log_chart.h"
#include "common/color.h"
#include "freqwindow/display/chart_view.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/response_data.h"
#include "platform/printer.h"

namespace quarvel::freqwindow {

inline constexpr char kPrintJobTitle[] = "QVL FFT Printout";

// Fixed paper colours: light grey background, white grid, everything else black.
common::TDisplayColors PrintColors();

// "Quarvel Samplerate: 44100  Smoothing: 2  Printed: " and `printedAt`; the smoothing
// factor is Round(SmoothWidth × 0.5 − 0.5), as the editor shows it, or with `octave` the
// fraction that took its place ("Smoothing: 1/6 oct", "Smoothing: var oct").
std::string PrintHeaderText(std::uint32_t sampleRate, std::int32_t smoothWidth, std::string_view printedAt,
                            const std::optional<analysis::OctaveFraction>& octave = std::nullopt);

// The print pass of a repaint: one print job of `copies` pages (nothing for 0 or less), each
// a landscape page with the screen's chart in the print colours inside a 100-pixel margin, a
// frame and the header line 70 pixels above the page's lower edge. Clears PrintPending and sets
// PrintHeader; the view's screen scales stay as they were, and the selection markers are
// moved to the print chart's columns so that they mark the same frequencies on paper.
// `refLevel` is the screen pass's reference level (no curve for 0 or less). False when the
// printer refused the job (it has said why). `analysis` is drawn as on the screen.
bool PrintResponse(platform::Printer& printer, chart::LogChart& chart, const TResponseData& doc, double refLevel,
                   std::uint32_t sampleRate, int copies, std::string_view printedAt, TChartView& view,
                   const TAnalysisLayer& analysis = {});

}  // namespace quarvel::freqwindow
