/*
 * Table tests for the rules behind the temperature field, without a window: which keys it takes,
 * how a step changes its text, what leaving it does, and how the text becomes a number. A text
 * passes through these rules in that order in the dialog, and each of them hands back its result
 * without keeping state. Only the temperature itself is kept between calls, and the speed of sound
 * is derived from it.
 */
#include "mainwindow/temperature_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mainwindow/temperature.h"

namespace quarvel::mainwindow {
namespace {

class TemperatureTest : public ::testing::Test {
 protected:
  // The temperature is shared by the whole process, so it goes back to 20 for the tests that
  // follow.
  ~TemperatureTest() override { SetTemperature(20.0); }
};

TEST_F(TemperatureTest, TheSpeedOfSoundFollowsTheLastTemperatureSet) {
  // The speed is 331.3 + 0.6 times the temperature: 21.5 gives 331.3 + 12.9 = 344.2. Values
  // outside 0 ... 40, such as -10 and 55, are taken as they are; the range belongs to the field.
  const struct {
    double celsius;
    double metresPerSecond;
  } cases[] = {{0.0, 331.3}, {40.0, 355.3}, {20.0, 343.3}, {-10.0, 325.3}, {21.5, 344.2}, {55.0, 364.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.celsius);
    SetTemperature(c.celsius);
    EXPECT_EQ(GetTemperature(), c.celsius);
    EXPECT_NEAR(SpeedOfSound(), c.metresPerSecond, 1e-12);
  }
}

TEST(TemperatureFieldTest, TakesDigitsSignsPointCommaAndTheLocaleSeparator) {
  // Point and comma are taken under every separator listed, but the Arabic one only where it is
  // the locale's. It takes two bytes in UTF-8, which is why keys and separators are strings and
  // not single chars.
  const struct {
    const char* typed;
    const char* separator;
    bool taken;
  } cases[] = {{"0", ",", true}, {"9", ",", true},  {"+", ",", true},  {"-", ",", true},  {",", ",", true},
               {".", ",", true}, {".", ".", true}, {",", ".", true}, {"a", ",", false}, {" ", ",", false},
               {"e", ".", false}, {"٫", "٫", true}, {"٫", ".", false}, {".", "٫", true}, {"", ",", false},
               {";", ",", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with " + c.separator);
    EXPECT_EQ(TemperatureFieldAccepts(c.typed, c.separator), c.taken);
  }
}

TEST(TemperatureFieldTest, StepsReadAWholeNumberAddAndHoldTheRange) {
  // The text is read as a whole number, or as 0 if it is none, then the step is added and the sum
  // held in 0 ... 40. Digits too many for an integer still count as very large or very small, so
  // they end at 40 or 0.
  const struct {
    const char* text;
    int steps;
    const char* after;
  } cases[] = {{"20", 1, "21"},  {"20", -1, "19"}, {"40", 1, "40"},  {"0", -1, "0"},
               {"55", -1, "40"},  // 54, held at 40
               {"-3", 1, "0"},   {"+7", -1, "6"},  {"", 1, "1"},     {"-", 1, "1"},
               {"21,5", 1, "1"},  // no whole number: from 0
               {"99999999999999999999", -1, "40"}, {"-99999999999999999999", 1, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.steps));
    EXPECT_EQ(SteppedTemperatureText(c.text, c.steps), c.after);
  }
}

TEST(TemperatureFieldTest, LeavingPullsOnlyAWholeNumberOutsideTheRangeToTheNearerBound) {
  // Text that needs no correction comes back unchanged, not rewritten: "-0", "+5" and "07" keep
  // their form. "55,5" is above the range but no whole number, so it stays too.
  const struct {
    const char* text;
    const char* after;
  } cases[] = {{"55", "40"}, {"41", "40"}, {"-3", "0"}, {"-0", "-0"}, {"40", "40"}, {"0", "0"}, {"+5", "+5"},
               {"07", "07"}, {"99999999999999999999", "40"}, {"21,5", "21,5"}, {"55,5", "55,5"}, {"-", "-"},
               {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TemperatureTextOnLeave(c.text), c.after);
  }
}

TEST(TemperatureFieldTest, ConvertsWithPointCommaOrTheLocaleSeparator) {
  // One separator at most, and a digit on at least one side of it: ",5" and "5," convert, "," does
  // not. A sign may stand only once and in front, and exponents or words such as "inf" are
  // refused.
  const struct {
    const char* text;
    const char* separator;
    std::optional<double> value;
  } cases[] = {{"21,5", ",", 21.5},       {"21.5", ".", 21.5},       {"21.5", ",", 21.5},
               {"21,5", ".", 21.5},       {"21.5", "٫", 21.5},       {"21٫5", "٫", 21.5},
               {"1.2,3", ",", std::nullopt}, {"1,2.3", ".", std::nullopt}, {"٫5", ".", std::nullopt},
               {"55", ",", 55.0},         {"+5", ",", 5.0},          {"-2,25", ",", -2.25},
               {",5", ",", 0.5},          {"5,", ",", 5.0},          {"-", ",", std::nullopt},
               {"+", ",", std::nullopt},  {"", ",", std::nullopt},   {",", ",", std::nullopt},
               {"1,2,3", ",", std::nullopt}, {"+-5", ",", std::nullopt}, {"5-", ",", std::nullopt},
               {"1e3", ".", std::nullopt}, {"inf", ".", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " with " + c.separator);
    EXPECT_EQ(ParseTemperature(c.text, c.separator), c.value);
  }
  // A 1 with 400 zeros lies beyond the largest double, about 1.8e308, and must not come back as
  // infinity.
  EXPECT_EQ(ParseTemperature("1" + std::string(400, '0'), "."), std::nullopt) << "not finite";
}

}  // namespace
}  // namespace quarvel::mainwindow
