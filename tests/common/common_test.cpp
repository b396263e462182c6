/*
 * Checks small shared helpers: rounding, number text, the colour table with its styles, and the
 * reporting of fatal errors and notices. Most tests run a table of inputs with expected results.
 * The reporting tests put a FatalCapture in place before they report, so that boxes and
 * terminations are recorded and the test goes on; the death test does without one and lets the
 * process end. The colour tests fill the slots with a marker value first, which shows whether
 * slots outside the style were touched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>

#include "common/color.h"
#include "common/color_style.h"
#include "common/fatal.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "tests/support/fatal_capture.h"

namespace quarvel::common {
namespace {

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  struct Case {
    long double value;
    std::int64_t expected;
  };
  // Exact halves go to the even side from either direction, 131071.5 to 131072 and -2.5 to -2,
  // while values just off a half go to the nearer integer.
  const Case cases[] = {{0.5L, 0},   {1.5L, 2},   {2.5L, 2},   {-0.5L, 0},     {-1.5L, -2},
                        {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-2.5001L, -3}, {131071.5L, 131072}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(RoundHalfEven(c.value), c.expected);
  }
}

TEST(FormatNumber, FifteenDigitsNoTrailingZerosLocaleSeparator) {
  struct Case {
    double value;
    char separator;
    const char* expected;
  };
  // The limit is 15 significant digits, not decimals: 2.9024943310657596 is rounded to
  // 2.90249433106576. Negative zero loses its sign.
  const Case cases[] = {
      {20.0, '.', "20"},          {0.5, ',', "0,5"},       {343.2, ',', "343,2"},
      {-0.0, '.', "0"},           {1.0 / 3.0, '.', "0.333333333333333"},
      {123456789012345.0, '.', "123456789012345"}, {2.9024943310657596, '.', "2.90249433106576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatNumber(c.value, c.separator), c.expected);
  }
}

// Qt sets the C locale from the environment; the separator must still be the one asked for.
TEST(FormatNumber, TheCLocaleDoesNotChooseTheSeparator) {
  // Copied into a string, because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // A null result means the locale is not installed and leaves the current one in force, so
  // skipping here needs no restoring.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale (scripts/setup-deps makes one)";
  EXPECT_EQ(FormatNumber(343.3, '.'), "343.3");
  EXPECT_EQ(FormatNumber(3.4, ','), "3,4");
  EXPECT_EQ(FormatNumber(1e20, '.'), "1e+20");
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECT, not ASSERT, so a failure still gets here.
  std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(DisplayColors, SlotsAreBgrAndNamed) {
  TDisplayColors colors;
  colors[TDisplayColors::Marker] = MakeColor(0x11, 0x22, 0x33);
  // Red 0x11 lands in the lowest byte and blue 0x33 in the third.
  EXPECT_EQ(colors.slot[6], 0x00332211u);
  EXPECT_EQ(RedOf(colors[TDisplayColors::Marker]), 0x11);
  EXPECT_EQ(BlueOf(colors[TDisplayColors::Marker]), 0x33);
  EXPECT_EQ(sizeof(colors), 40u);
}

TEST(FatalPath, ShowsOneOkBoxThenTerminates) {
  // Here testing is quarvel::testing, found through the enclosing namespace; googletest's own
  // needs the leading colons, as in the death test below.
  testing::FatalCapture fatal;
  ReportFatal({"ILLEGAL FFT SIZE", "FFT CREATION ERROR", MessageIcon::Error});
  ASSERT_EQ(fatal.dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(fatal.dialogs.shownMessages[0].text, "ILLEGAL FFT SIZE");
  EXPECT_EQ(fatal.dialogs.shownMessages[0].caption, "FFT CREATION ERROR");
  EXPECT_EQ(fatal.dialogs.shownMessages[0].icon, MessageIcon::Error);
  EXPECT_EQ(fatal.dialogs.shownMessages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(fatal.app.terminations(), 1);
}

// Differs from the fatal path in that no termination is asked for after the box.
TEST(NoticePath, ShowsTheBoxAndGoesOn) {
  testing::FatalCapture capture;
  ReportNotice({"Memory allocation failed", "FFT Preparation", MessageIcon::None});
  ASSERT_EQ(capture.dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(capture.dialogs.shownMessages[0].caption, "FFT Preparation");
  EXPECT_EQ(capture.app.terminations(), 0);
}

TEST(FatalPathDeathTest, DefaultHandlerExitsWithCodeZero) {
  // Runs in a child process, as ReportFatal ends it. The text is matched against the child's
  // standard error, and the exit code is 0 even though the error is fatal.
  EXPECT_EXIT(ReportFatal({"Illegal Input Data", "", MessageIcon::Error}), ::testing::ExitedWithCode(0),
              "Illegal Input Data");
}

// The two styles in the stored form 0x00BBGGRR, slot by slot; the spare slots keep theirs.
TEST(ColorStyle, EachStyleSetsTheSevenSlotsItNames) {
  struct StyleCase {
    ColorStyle style;
    std::array<TColor, 7> slots;
  };
  const StyleCase cases[] = {
      {ColorStyle::Brenvo, {0x000000, 0xFFFF00, 0x808080, 0x0000FF, 0x00FFFF, 0xFF00FF, 0x0000FF}},
      {ColorStyle::Vestrik, {0xFFFF00, 0x800000, 0x00FFFF, 0x0000FF, 0x0000FF, 0x000080, 0x008000}},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    TDisplayColors colors;
    // A value that neither style uses, so a slot left alone can be told from one that was set.
    colors.slot.fill(0x123456);
    ApplyColorStyle(c.style, colors);
    for (std::size_t i = 0; i < c.slots.size(); ++i) EXPECT_EQ(colors.slot[i], c.slots[i]) << i;
    for (std::size_t i = 7; i < colors.slot.size(); ++i) EXPECT_EQ(colors.slot[i], 0x123456u) << i;
  }
}

// WCAG 2's relative luminance of an sRGB colour and the contrast ratio of two colours.
double RelativeLuminance(TColor c) {
  const auto channel = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(RedOf(c)) + 0.7152 * channel(GreenOf(c)) + 0.0722 * channel(BlueOf(c));
}
// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, white on black 1.05 / 0.05 = 21, pure magenta on black 0.3348 / 0.05 = 6.7.
double ContrastRatio(TColor a, TColor b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIE 1976 colour difference of two sRGB colours, through CIELAB with the D65 white.
double DeltaE76(TColor a, TColor b) {
  const auto lab = [](TColor c) {
    const auto linear = [](std::uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = linear(RedOf(c)), g = linear(GreenOf(c)), bl = linear(BlueOf(c));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
    // The cube root gives way to a straight line near black, where its slope would grow without
    // limit. The two meet at 216 / 24389 with the value 6 / 29, and black comes out as L = 116 ·
    // 16 / 116 - 16 = 0.
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return std::array<double, 3>{116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
  };
  const auto p = lab(a);
  const auto q = lab(b);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// The overlay is read against the background (WCAG's 4.5 : 1) and told apart from the main
// and phase curves (a colour difference far above the just noticeable 2.3).
TEST(ColorStyle, TheOverlayStandsOutInEveryStyle) {
  for (const ColorStyle style : {ColorStyle::Brenvo, ColorStyle::Vestrik}) {
    SCOPED_TRACE(static_cast<int>(style));
    TDisplayColors colors;
    ApplyColorStyle(style, colors);
    const TColor overlay = colors[TDisplayColors::Overlay];
    EXPECT_GE(ContrastRatio(overlay, colors[TDisplayColors::Background]), 4.5);
    EXPECT_GE(DeltaE76(overlay, colors[TDisplayColors::Curve]), 40.0);
    EXPECT_GE(DeltaE76(overlay, colors[TDisplayColors::Phase]), 40.0);
  }
}

// A table stored by an earlier version with a style untouched gets the style's overlay of now;
// a table its user changed keeps every colour.
TEST(ColorStyle, AStoredStyleWithItsFormerOverlayTakesTheNewOne) {
  struct Case {
    const char* name;
    std::array<TColor, 7> stored;
    TColor overlay;
  };
  // The first two tables match a style with its former overlay in slot 5 and get the new one. The
  // third differs in one other slot and the fourth in the overlay itself; either is enough to
  // leave the table as it was.
  const Case cases[] = {
      {"former BRENVO", {0x000000, 0xFFFF00, 0x808080, 0x0000FF, 0x00FFFF, 0x800000, 0x0000FF}, 0xFF00FF},
      {"former VESTRIK", {0xFFFF00, 0x800000, 0x00FFFF, 0x0000FF, 0x0000FF, 0xFF00FF, 0x008000}, 0x000080},
      {"BRENVO with a curve of its own", {0x000000, 0x00FF00, 0x808080, 0x0000FF, 0x00FFFF, 0x800000, 0x0000FF},
       0x800000},
      {"BRENVO with an overlay chosen", {0x000000, 0xFFFF00, 0x808080, 0x0000FF, 0x00FFFF, 0x123456, 0x0000FF},
       0x123456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDisplayColors colors;
    colors.slot.fill(0x010203);
    std::copy(c.stored.begin(), c.stored.end(), colors.slot.begin());
    UpdateFormerStyleOverlay(colors);
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      // Just the overlay may change; the other six slots must keep their stored colours in each
      // case.
      EXPECT_EQ(colors.slot[i], i == TDisplayColors::Overlay ? c.overlay : c.stored[i]) << i;
    }
    for (std::size_t i = 7; i < colors.slot.size(); ++i) EXPECT_EQ(colors.slot[i], 0x010203u) << i;
  }
}

}  // namespace
}  // namespace quarvel::common
