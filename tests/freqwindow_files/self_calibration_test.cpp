// A measurement saved as calibration and applied to itself, through the computation, SAVE AS
// CAL, USE CAL, FIT, the preparation and the drawing, at every rate.
#include <gtest/gtest.h>

#include <vector>

#include "freqwindow/display/response_chart.h"
#include "freqwindow/display_curve.h"
#include "freqwindow/response_computation.h"
#include "freqwindow/response_saving.h"
#include "platform/memory_settings_store.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace freqwindow;

TEST(SelfCalibration, IsExactlyOneWithPhaseZeroAtEveryDisplayedBinAtEveryRate) {
  // A direct sound and two reflections: every magnitude lies between 450 and 1550.
  std::vector<double> samples(16384, 0.0);
  samples[99] = 1000.0;
  samples[140] = -400.0;
  samples[300] = 150.0;
  for (const std::uint16_t rate : {8000, 11025, 22050, 32000, 44100, 48000}) {
    SCOPED_TRACE(rate);
    TempDir dir;
    platform::MemorySettingsStore store;
    TResponseData doc(4096);
    ComputeResponse(doc, TAnalysisWindow{samples, 1, 4097, false}, rate);
    TChartView view;
    CompleteFirstComputation(doc, view, rate);
    TLoadOutcome load;
    ASSERT_EQ(SaveAsCalibration(doc, dir / "self.cal", rate, store, load), "");
    ASSERT_EQ(load.kind, TLoadOutcome::Kind::Loaded) << load.text;
    doc.Marks.PhaseResponse = true;
    view.LowerBin = ToggleUseCal(doc, store);
    ASSERT_TRUE(doc.Marks.UseCal);
    Fit(view, {doc.HalfSize, rate, doc.FirstBin});
    // At 32000 Hz and below FIT shows bin N/2, which no calibration file holds.
    EXPECT_EQ(view.UpperBin == doc.HalfSize, rate <= 32000);

    RecordingCanvas canvas(700, 300);
    chart::LogChart engine;
    common::TDisplayColors colors;
    colors[common::TDisplayColors::Curve] = common::MakeColor(0, 255, 0);
    colors[common::TDisplayColors::Phase] = common::MakeColor(255, 0, 255);
    const auto refLevel = RenderResponse(canvas, engine, 700, 300, colors, rate, doc, view);
    ASSERT_EQ(refLevel, 1.0);
    const std::int32_t last = std::min(view.UpperBin, doc.HalfSize - 1);
    for (std::int32_t k = doc.FirstBin; k <= last; ++k) {
      ASSERT_EQ(doc.LinDisplay[static_cast<std::size_t>(k)].magnitude, 1.0) << k;
      ASSERT_EQ(doc.LinDisplay[static_cast<std::size_t>(k)].phase, 0.0) << k;
    }
    // Drawn flat at 0 dB (the middle row), magnitude and phase alike, to the chart's end.
    int curveLines = 0;
    for (const auto& line : canvas.lines()) {
      if (line.color != colors[common::TDisplayColors::Curve] && line.color != colors[common::TDisplayColors::Phase]) {
        continue;
      }
      ++curveLines;
      ASSERT_EQ(line.to.y, 150) << "x " << line.to.x;
    }
    EXPECT_GT(curveLines, 2 * (last - doc.FirstBin) - 2);
  }
}

}  // namespace
}  // namespace quarvel::testing
