/*
 * Runs `plot` on a synthetic room response and checks the decay chart, its PDF printout and the
 * waterfall as a user would get them. The fixture writes room.wav into a fresh directory for each
 * test, and RunCli runs the command there. Pictures are judged by counting pixels of known
 * colours, and file types and PDF pages by what the shell tools `file`, pdfinfo and pdftotext
 * print. The last test goes through the refusals and then makes sure that nothing was left on
 * disk.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"
#include "tests/cli/room_wav.h"

namespace quarvel::testing {
namespace {

using Args = std::vector<std::string>;

// qRgb() sets alpha to 255, as do the pixels of the RGB32 images that Load() returns, so plain ==
// compares the colours.
const QRgb kBackground = qRgb(0, 0, 0);  // BRENVO STYLE
const QRgb kCurve = qRgb(0, 255, 255);
const QRgb kGrid = qRgb(128, 128, 128);
const QRgb kText = qRgb(255, 0, 0);

// What a shell command prints.
std::string Output(const std::string& command) {
  // Only standard output is collected, in pieces of up to 255 characters, and the exit code is not
  // looked at. A missing tool gives an empty string, which shows up as a failed search in the
  // calling test.
  std::string said;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) said += buffer;
    pclose(pipe);
  }
  return said;
}

// What `file` says of a file.
std::string FileSays(const std::filesystem::path& path) { return Output("file -b '" + path.string() + "'"); }

QImage Load(const std::filesystem::path& path) {
  QImage image;
  // Naming the format makes Qt read the file as a PNG whatever its suffix. The check cannot stop
  // the test, as this function returns a value; after a failed load the image is null, and the
  // callers' ASSERT on its size ends the test.
  EXPECT_TRUE(image.load(QString::fromStdString(path.string()), "PNG")) << path;
  return image.convertToFormat(QImage::Format_RGB32);
}

class QuarvelCliRoomPlot : public ::testing::Test {
 protected:
  // Without a display or a platform in the environment, the command has to draw its pictures off
  // screen by its own choice.
  void SetUp() override {
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    WriteFloatWav(dir / "room.wav", RoomSamples(0.6, 1.2, -65, 21));
  }

  TempDir dir;
};

TEST_F(QuarvelCliRoomPlot, TheDecayPlotShowsAFallingCurveInAColourOfItsOwnForEveryBand) {
  const CliResult r = RunCli(dir, {"plot", "room.wav", "--decay", "decay.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "decay: decay.png, 900x500, 11 decays\n");  // 31.5 Hz … 16 kHz and broadband
  EXPECT_NE(FileSays(dir / "decay.png").find("PNG image data, 900 x 500"), std::string::npos);
  const QImage image = Load(dir / "decay.png");
  ASSERT_EQ(image.size(), QSize(900, 500));
  // Where each colour lies: its pixel count and the mean row of its left and right thirds.
  struct Spread {
    int pixels = 0;
    double leftRows = 0, rightRows = 0;
    int left = 0, right = 0;
  };
  std::map<QRgb, Spread> colours;
  for (int y = 0; y < image.height(); ++y) {
    // Columns from 804 on hold the legend, whose colour samples would otherwise be added to the
    // curves' counts and mean rows.
    for (int x = 0; x < 804; ++x) {  // the plot, not the legend
      const QRgb c = image.pixel(x, y);
      if (c == kBackground || c == kGrid || c == kText) continue;
      // A colour seen for the first time starts with zeros. Two bands drawn in one colour would
      // share an entry, and the count of curves at the end would come out too low.
      Spread& s = colours[c];
      ++s.pixels;
      if (x < 300) {
        s.leftRows += y;
        ++s.left;
      } else if (x > 500) {
        s.rightRows += y;
        ++s.right;
      }
    }
  }
  int curves = 0;
  for (const auto& [colour, s] : colours) {
    // The tests for zero also keep the divisions below defined.
    if (s.pixels < 300 || s.left == 0 || s.right == 0) continue;  // antialiasing, the dotted fits
    ++curves;
    // Rows are numbered downwards, so a falling level has the larger mean row on the right.
    EXPECT_LT(s.leftRows / s.left, s.rightRows / s.right) << std::hex << colour;  // it falls
  }
  // At least, not exactly: a blended tint can also gather 300 pixels and pass as one more curve.
  EXPECT_GE(curves, 11);
}

TEST_F(QuarvelCliRoomPlot, TheDecayPrintoutHoldsTheTableBelowThePlotOnOneLandscapePage) {
  const CliResult r = RunCli(dir, {"plot", "room.wav", "--decay", "decay.png", "--pdf", "decay.pdf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "decay: decay.png, 900x500, 11 decays, printed to decay.pdf\n");
  const std::string pdf = (dir / "decay.pdf").string();
  const std::string info = Output("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Title:           QVL Decay Printout"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;
  // `-layout` keeps the words of a printed line together, so that headings such as "T30 [s]" can
  // be found as one string.
  const std::string text = Output("pdftotext -layout '" + pdf + "' -");
  for (const char* expected : {"Quarvel room acoustics", "Source: room.wav", "Bands: octave", "Printed: ", "T30 [s]", "Ts [ms]",
                               "1000 Hz", "broadband", "time after the onset"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

TEST_F(QuarvelCliRoomPlot, TheWaterfallFillsThePlaneWithSlicesInTheCurveColour) {
  // The last slice starts at 29 × 0.5 = 14.5 ms, which lies within the 20 ms window; slices that
  // start past its end are refused.
  const CliResult r =
      RunCli(dir, {"plot", "room.wav", "--waterfall", "wf.png", "--slices", "30", "--step-ms", "0.5", "--window", "20ms",
                   "--size", "800x450"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("30 slices"), std::string::npos) << r.out;
  EXPECT_NE(FileSays(dir / "wf.png").find("PNG image data, 800 x 450"), std::string::npos);
  const QImage image = Load(dir / "wf.png");
  ASSERT_EQ(image.size(), QSize(800, 450));
  // The curves cover the width of the planes, from the front's left to the back's right.
  int curvePixels = 0, leftmost = image.width(), rightmost = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != kCurve) continue;
      ++curvePixels;
      leftmost = std::min(leftmost, x);
      rightmost = std::max(rightmost, x);
    }
  }
  // Spread over 30 slices, this asks for about 167 pure curve pixels a slice, and so for far more
  // than a single line across the picture.
  EXPECT_GT(curvePixels, 5000);
  EXPECT_LE(leftmost, 50);
  EXPECT_GE(rightmost, 700);
}

TEST_F(QuarvelCliRoomPlot, RefusesBadArgumentsUnusableInputAndUnwritableOutput) {
  WriteFloatWav(dir / "silent.wav", RoomSamples(0, 1.0, -400, 22));
  struct Case {
    Args args;
    int exitCode;
    const char* message;
  };
  // The codes tell the kinds of failure apart: 2 for arguments, 3 for input that is missing or
  // silent, 4 for a picture or page that cannot be written. The last row also covers the spelling
  // with `=`, where option and value are one argument.
  const Case cases[] = {
      {{"plot", "room.wav", "--decay", "a.png", "--waterfall", "b.png"}, 2, "one picture at a time"},
      {{"plot", "room.wav", "--waterfall", "a.png", "--slices", "0"}, 2, "--slices must be a whole number from 1 to 200"},
      {{"plot", "room.wav", "--waterfall", "a.png", "--step-ms", "-1"}, 2, "--step-ms must be a number"},
      // 40 slices 1 ms apart start past the end of the 10 ms window.
      {{"plot", "room.wav", "--waterfall", "a.png", "--step-ms", "1"}, 2, "start past the window's end"},
      {{"plot", "room.wav", "--waterfall", "a.png", "--smooth"}, 2, "unknown argument \"--smooth\""},
      {{"plot", "room.wav", "--waterfall", "a.png", "--bands", "third"}, 2, "unknown argument \"--bands\""},
      {{"plot", "room.wav", "--decay", "a.png", "--slices", "3"}, 2, "unknown argument \"--slices\""},
      {{"plot", "room.wav", "--decay", "a.png", "--size", "10x10"}, 2, "--size must be WxH"},
      {{"plot", "missing.wav", "--decay", "a.png"}, 3, "missing.wav"},
      {{"plot", "silent.wav", "--decay", "a.png"}, 3, "The response is silent."},
      {{"plot", "silent.wav", "--waterfall", "a.png"}, 3, "silent"},
      {{"plot", "room.wav", "--decay", "no/such/a.png"}, 4, "a.png"},
      // Neither picture is written when one of them cannot be.
      {{"plot", "room.wav", "--decay", "a.png", "--pdf", "no/such/a.pdf"}, 4, "cannot write no/such/a.pdf"},
      {{"plot", "room.wav", "--decay", "no/such/a.png", "--pdf", "a.pdf"}, 4, "a.png"},
      {{"plot", "room.wav", "--waterfall", "a.png", "--pdf", "a.pdf"}, 2, "unknown argument \"--pdf\""},
      {{"plot", "room.wav", "--waterfall=no/such/a.png"}, 4, "a.png"},
  };
  for (const Case& c : cases) {
    // The label reads args[2], so each row needs at least three arguments.
    SCOPED_TRACE(c.args[1] + " " + c.args[2] + " " + c.args.back());
    const CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
  // Counting the entries catches what the check on a.png would miss, such as a leftover a.pdf, a
  // temporary file or a newly made `no` directory. The two WAVs are room.wav and silent.wav.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);  // the WAVs, cli.out, cli.err
}

}  // namespace
}  // namespace quarvel::testing
