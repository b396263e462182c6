/*
 * Runs the command's `plot --response` on small files built in a temporary directory and checks
 * the summary line, the PNG's pixels, the PDF and the error text. Each test first writes an
 * impulse, because its spectrum is flat and the place of the curve can be worked out by hand.
 * RunCli then gives back exit code, output and errors, and a finished picture is loaded again and
 * searched for exact style colours. PDF pages are read through pdfinfo and pdftotext, which must
 * be installed. The tests expect exit code 2 for bad arguments, 3 for unusable input and 4 for
 * output that cannot be written.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QProcess>
#include <QRegularExpression>

#include "files/response_file.h"
#include "files/time_file.h"
#include "tests/cli/cli_run.h"

namespace quarvel::testing {
namespace {

// BRENVO STYLE's curve colour aqua and overlay fuchsia.
const QColor kCurve(0, 255, 255);
const QColor kOverlay(255, 0, 255);

// Counts exact matches, so pixels blended by antialiasing do not count. `area` has to lie inside
// the image, since pixelColor() has no valid colour to give beyond its edges.
int PixelsOf(const QImage& image, const QColor& colour, const QRect& area) {
  int count = 0;
  // QRect's bottom() and right() are the last row and column inside it, hence `<=`: QRect(50, 0,
  // 200, 200) covers columns 50 ... 249 and rows 0 ... 199.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return count;
}

// What a poppler tool says of a PDF file.
std::string Poppler(const char* tool, const QStringList& arguments) {
  // The checks are EXPECT and not ASSERT because gtest's fatal checks need a function that returns
  // void. A tool that does not start, or runs longer than a minute, fails the first one, and the
  // caller still gets whatever was printed.
  QProcess process;
  process.start(QString::fromLatin1(tool), arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << tool;
  EXPECT_EQ(process.exitCode(), 0) << tool;
  return process.readAllStandardOutput().toStdString();
}

class PlotResponse : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "cli_plot_response_tests";
    static char* argv[] = {name, nullptr};
    // QGuiApplication keeps references to argc and argv, so all three are static and live as long
    // as it does. It must be constructed before the environment is changed below: with xcb asked
    // for and no DISPLAY, its constructor would end the test program.
    static QGuiApplication app(argc, argv);
    // The command must not need a display, whatever platform the caller asks for.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }

  // A single impulse of 1000 at position 100: a flat response.
  void WriteImpulse(std::size_t samples) {
    std::vector<double> x(samples, 0.0);
    // Positions are counted from 1, so position 100 is index 99, and `samples` must be at least
    // 100. A failed ASSERT in here leaves this helper only; the calling test goes on.
    x[99] = 1000.0;
    ASSERT_EQ(files::WriteTimeFile(dir / "ir.qtf", 44100, x), "");
  }

  // Rows of the curve colour in column x.
  static std::vector<int> CurveRows(const QImage& image, int x) {
    // Rows are gathered from the top down, so front() is the highest curve pixel and back() the
    // lowest. An empty result means that the curve does not cross the column in its pure colour.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(x, y) == kCurve) rows.push_back(y);
    }
    return rows;
  }

  TempDir dir;
};

TEST_F(PlotResponse, AFlatResponseLiesOnTheZeroDecibelLineWithoutADisplay) {
  WriteImpulse(4096);
  const auto r = RunCli(dir, {"plot", "ir.qtf", "--response", "chart.png", "--size", "600x300"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // 10 ms from p − 10: 90 … 530, FirstBin Round(4096 / 441) + 1 = 10; FIT Round(2048 × 40000 / 44100).
  EXPECT_NE(r.out.find("window 90 ... 530, 10 ... 1858 of 2048 bins"), std::string::npos) << r.out;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString((dir / "chart.png").string())));
  ASSERT_EQ(image.size(), QSize(600, 300));
  // Left of 30 pixels the " 0 " label lies over the curve.
  for (int x : {30, 150, 300, 450, 598}) {
    SCOPED_TRACE(x);
    const auto rows = CurveRows(image, x);
    ASSERT_FALSE(rows.empty());
    // In a chart 300 high, 0 dB lies at row 150. Checking both ends holds the whole curve to rows
    // 149 ... 151, so a vertical stroke through the line would fail too.
    EXPECT_GE(rows.front(), 149);
    EXPECT_LE(rows.back(), 151);
  }
}

TEST_F(PlotResponse, SmoothAndFullWindows) {
  WriteImpulse(65536);
  struct Case {
    std::vector<std::string> options;
    std::string summary;
  };
  // The bin ranges follow the arithmetic of the test above. 20 ms are 882 samples, 80 ... 961, so
  // the first bin is Round(4096 / 882) + 1 = 6. The full window holds 16382 samples, giving
  // Round(16384 / 16382) + 1 = 2, and its last bin is Round(8192 × 40000 / 44100) = 7430. The
  // smooth window 80 ... 32847 is 32768 samples long, which is why the impulse file has 65536.
  const Case cases[] = {
      {{"--smooth"}, "smooth, window 80 ... 32847, 27 ... 14861 of 16384 bins"},
      {{"--window", "full", "--fft", "16384"}, "linear N = 16384, window 1 ... 16382, 2 ... 7430 of 8192 bins"},
      {{"--window", "20ms"}, "window 80 ... 961, 6 ... 1858 of 2048 bins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    std::vector<std::string> args = {"plot", "ir.qtf", "--response", "chart.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((dir / "chart.png").string())));
    const auto rows = CurveRows(image, image.width() / 2);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(std::abs(rows.front() - image.height() / 2), 1);
  }
}

TEST_F(PlotResponse, ACalibrationDividesAndAutoGainCentresTheCurve) {
  WriteImpulse(4096);
  // Magnitude 50 everywhere: the flat 1000 reads 20, 26 dB, out of the ±20 dB chart until
  // USE CAL's AUTO GAIN SET brings it back to 0 dB.
  ASSERT_EQ(files::WriteLinearResponse(dir / "fifty.cal", {30, 4096, 44100.0},
                                       std::vector<dsp::TMagPhaseBin>(2048, {50.0, 0.0})),
            "");
  // The calibration shares the plot's FFT size and rate, 4096 and 44100 Hz, but starts at bin 30.
  // The summary therefore begins at 30 and not at the plot's own first bin, 10.
  const auto r = RunCli(dir, {"plot", "ir.qtf", "--response", "chart.png", "--size", "600x300", "--cal", "fifty.cal"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("30 ... 1858 of 2048 bins, calibrated"), std::string::npos) << r.out;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString((dir / "chart.png").string())));
  for (int x : {20, 300, 590}) {
    const auto rows = CurveRows(image, x);
    ASSERT_FALSE(rows.empty()) << x;
    EXPECT_LE(std::abs(rows.front() - 150), 1) << x;
  }
  // "CAL" in the corner, in the text colour, smoothed at its edges.
  int reddish = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 24; ++x) {
      const QColor c = image.pixelColor(x, y);
      reddish += c.red() > 150 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
    }
  }
  EXPECT_GT(reddish, 10);
}

TEST_F(PlotResponse, AnOverlayOfAnotherSizeIsLaidOverTheChart) {
  WriteImpulse(4096);
  // N = 8192, twice as fine: 1000 below 2 kHz, 100 above; its mean lies between.
  std::vector<dsp::TMagPhaseBin> bins(4096, {1000.0, 0.0});
  // Bin 372 of N = 8192 lies at 372 × 44100 / 8192 ≈ 2003 Hz, which puts the 20 dB step at 2 kHz.
  for (std::size_t k = 372; k < bins.size(); ++k) bins[k].magnitude = 100.0;
  ASSERT_EQ(files::WriteLinearResponse(dir / "step.qfr", {10, 8192, 44100.0}, bins), "");
  const auto r = RunCli(dir, {"plot", "ir.qtf", "--response", "chart.png", "--overlay", "step.qfr"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(", overlay"), std::string::npos) << r.out;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString((dir / "chart.png").string())));
  const int left = PixelsOf(image, kOverlay, QRect(50, 0, 200, 200));   // above 0 dB below 2 kHz
  const int right = PixelsOf(image, kOverlay, QRect(650, 200, 100, 200));  // below it above
  EXPECT_GT(left, 100);
  EXPECT_GT(right, 50);
}

TEST_F(PlotResponse, ThePrintedPageIsOneLandscapePdfPageWithTheHeader) {
  WriteImpulse(4096);
  const auto r = RunCli(dir, {"plot", "ir.qtf", "--response", "chart.png", "--pdf", "page.pdf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(", printed to page.pdf"), std::string::npos) << r.out;
  const QString pdf = QString::fromStdString((dir / "page.pdf").string());
  const std::string info = Poppler("pdfinfo", {pdf});
  EXPECT_NE(info.find("Title:           QVL FFT Printout"), std::string::npos) << info;
  // The newline ends the number, so a page count of 10 or 12 would not match.
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;
  // The `-` sends the text to standard output, where Poppler() picks it up. The expression below
  // takes any run of white space between the header's parts, as their spacing is pdftotext's
  // choice.
  const QString text = QString::fromStdString(Poppler("pdftotext", {pdf, QStringLiteral("-")}));
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Quarvel Samplerate: 44100\\s+Smoothing: 0\\s+Printed: "))))
      << text.toStdString();
}

TEST_F(PlotResponse, APdfThatCannotBeBegunIsReportedAsAnOutputFailure) {
  WriteImpulse(4096);
  const auto r = RunCli(dir, {"plot", "ir.qtf", "--response", "chart.png", "--pdf", "missing/page.pdf"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_NE(r.err.find("cannot write missing/page.pdf"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("printed to"), std::string::npos) << r.out;
  // The command must not create the directory to make the path work.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(PlotResponse, BadArgumentsAreRefusedWithOneLine) {
  WriteImpulse(4096);
  struct Case {
    std::vector<std::string> args;
    std::string error;
    int exitCode = 2;
  };
  // Rows without a number keep exit code 2. The `--smooth` row gives 3 because the argument itself
  // is valid and it is the file of 4096 samples that is too short.
  const Case cases[] = {
      {{"plot", "ir.qtf", "--response", "c.png", "--window", "5ms"}, "--window must be one of 10ms, 20ms, full"},
      {{"plot", "ir.qtf", "--response", "c.png", "--size", "10x10"}, "--size must be WxH"},
      {{"plot", "ir.qtf", "--response", "c.png", "--smooth", "--window", "full"}, "leave out --window"},
      {{"plot", "ir.qtf", "--response", "c.png", "--smooth"}, "--smooth needs a response of at least 64 k", 3},
      {{"plot", "missing.qtf", "--response", "c.png"}, "missing.qtf", 3},
      {{"plot", "--response", "c.png"}, "plot needs a time file"},
      {{"plot", "ir.qtf", "--response"}, "--response needs a value"},
      {{"plot", "ir.qtf", "--response", "c.png", "--overlay", "o.txt"}, "--overlay needs a .QFR or .SMR file"},
      {{"plot", "ir.qtf", "--response", "c.png", "--overlay", "none.qfr"}, "none.qfr", 3},
      {{"plot", "ir.qtf", "--response", "c.png", "--cal", "other.cal"}, "Cal data has wrong length or rate", 3},
  };
  // Written before the loop because the last row reads it. Its length is the plot's own, 4096, so
  // it is the rate of 48000 Hz against the file's 44100 that has to be refused.
  ASSERT_EQ(files::WriteLinearResponse(dir / "other.cal", {10, 4096, 48000.0},
                                       std::vector<dsp::TMagPhaseBin>(2048, {5.0, 0.0})),
            "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const auto r = RunCli(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // The rows share one directory, so a chart left behind by one row would fail this check in the
    // rows after it as well.
    EXPECT_FALSE(std::filesystem::exists(dir / "c.png"));
  }
}

}  // namespace
}  // namespace quarvel::testing
