#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/time_file.h"
#include "files/wav_float.h"
#include "tests/cli/cli_run.h"

namespace quarvel::testing {
namespace {

using Args = std::vector<std::string>;

const QColor kCurve(0, 255, 255);  // BRENVO STYLE

// 4096 samples at 44100 Hz: 1.0 at sample 1000 (counted from 1), small ripples elsewhere.
void WriteSpike(const std::filesystem::path& path) {
  std::vector<double> x(4096);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i % 5) * 0.001;
  x[999] = 1.0;
  ASSERT_EQ(files::WriteTimeFile(path, 44100, x), "");
}

// The columns of row `y` in the curve colour.
std::vector<int> CurveColumns(const QImage& image, int y) {
  std::vector<int> columns;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixelColor(x, y) == kCurve) columns.push_back(x);
  }
  return columns;
}

class QuarvelCliPlot : public ::testing::Test {
 protected:
  // The program must set its platform itself: no display, no platform given.
  void SetUp() override {
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    WriteSpike(dir / "spike.qtf");
  }

  TempDir dir;
};

TEST_F(QuarvelCliPlot, TheTraceAndTheOverviewShowThePeakWhereTheFilePutsIt) {
  struct Case {
    const char* window;
    int traceColumn;  // of sample 1000 in a trace 882 wide
  };
  // Sample p of the window CutLeft ... is drawn at (p - CutLeft) pixels a sample.
  // 10ms: the window 990 ... 1430 at two pixels a sample.
  // 20ms: 980 ... 1861 at a pixel a sample.
  // full: 1 ... 4094, 4094 samples; sample 1000 at Round(999 * 882 / 4094) = 215.
  const Case cases[] = {{"10ms", 20}, {"20ms", 20}, {"full", 215}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    const auto r = RunCli(dir, {"plot", "spike.qtf", "--time", "out.png", "--size", "882x400", "--window", c.window});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((dir / "out.png").string()), "PNG"));
    ASSERT_EQ(image.size(), QSize(882, 400));
    // The trace fills the top 342 rows; the peak, the largest sample, touches its first row.
    EXPECT_EQ(CurveColumns(image, 0), std::vector<int>{c.traceColumn});
    // The overview's 51 rows end the image: 4096 samples on 882 pixels, Round(215.33) = 215.
    EXPECT_EQ(CurveColumns(image, 400 - 51), std::vector<int>{215});
  }
}

TEST_F(QuarvelCliPlot, RefusesBadArgumentsAndUnreadableFiles) {
  struct Case {
    Args args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"plot", "spike.qtf"}, 2, "plot needs the kind of picture"},
      {{"plot", "spike.qtf", "--time", "out.png", "--response", "r.png"}, 2, "one picture at a time"},
      {{"plot", "--time", "out.png"}, 2, "plot needs a time file"},
      {{"plot", "spike.qtf", "--time", "out.png", "--size", "882"}, 2, "--size must be WxH"},
      {{"plot", "spike.qtf", "--time", "out.png", "--size", "20x400"}, 2, "--size must be WxH"},
      {{"plot", "spike.qtf", "--time", "out.png", "--window", "5ms"}, 2, "--window must be one of"},
      {{"plot", "spike.qtf", "--time", "out.png", "--colour", "x"}, 2, "unknown option \"--colour\""},
      {{"plot", "missing.qtf", "--time", "out.png"}, 3, "missing.qtf"},
      {{"plot", "spike.qtf", "--time", "no/such/dir/out.png"}, 4, "no/such/dir/out.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    const auto r = RunCli(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
  }
}

TEST_F(QuarvelCliPlot, AFloatWavIsDrawnAsTheTimeFileOfTheSameSamples) {
  // Values a float holds exactly, so that both files carry the same samples.
  std::vector<double> x(4096);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i % 5) / 1024.0;
  x[999] = 1.0;
  ASSERT_EQ(files::WriteTimeFile(dir / "same.qtf", 44100, x), "");
  ASSERT_EQ(files::ExportFloatWav(dir / "same.wav", x, {.sampleRate = 44100, .timeOrigin = 0, .software = "", .comment = ""}),
            "");
  for (const char* kind : {"--time", "--response"}) {
    SCOPED_TRACE(kind);
    for (const char* input : {"same.qtf", "same.wav"}) {
      const auto r = RunCli(dir, {"plot", input, kind, std::string(input) + ".png"});
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    QImage fromQtf, fromWav;
    ASSERT_TRUE(fromQtf.load(QString::fromStdString((dir / "same.qtf.png").string()), "PNG"));
    ASSERT_TRUE(fromWav.load(QString::fromStdString((dir / "same.wav.png").string()), "PNG"));
    EXPECT_EQ(fromQtf, fromWav);
  }
}

}  // namespace
}  // namespace quarvel::testing
