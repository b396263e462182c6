/*
 * Converts the impulse window setting between three forms: the text fields of an entry, the
 * checked setting and the values in the settings store. Typed input passes through Number and Half
 * and yields either a complete setting or an error text. Stored input falls back to defaults
 * instead of reporting anything. The last function turns the chosen reference into a sample index
 * of the response.
 */
#include "mainwindow/impulse_window_setting.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"

namespace quarvel::mainwindow {
namespace {

constexpr const char* kOn = "IMPULSEWINDOW";
constexpr const char* kReference = "IMPULSEWINDOWREFERENCE";
constexpr const char* kCycles = "IMPULSEWINDOWCYCLES";  // 0: off

// The store keys of one half, so that ReadHalf and WriteHalf serve left and right alike.
struct HalfNames {
  const char* width;
  const char* shape;
  const char* ratio;
};
constexpr HalfNames kLeft{"IMPULSEWINDOWLEFTMS", "IMPULSEWINDOWLEFTSHAPE", "IMPULSEWINDOWLEFTRATIO"};
constexpr HalfNames kRight{"IMPULSEWINDOWRIGHTMS", "IMPULSEWINDOWRIGHTSHAPE", "IMPULSEWINDOWRIGHTRATIO"};

// The whole text as a number, with a decimal point or comma; empty for anything else.
std::optional<double> Number(std::string text) {
  // "1,5" reads as 1.5, while "1,234.5" becomes "1.234.5" and is refused below because parsing
  // stops at the second point.
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  const std::size_t start = text.find_first_not_of(' ');
  const std::size_t stop = text.find_last_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  const char* first = text.data() + start;
  const char* last = text.data() + stop + 1;
  // from_chars takes a minus sign but no plus sign.
  if (*first == '+') ++first;
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Comparing with last refuses trailing text such as "5 ms". The finite test is needed because
  // from_chars accepts "inf" and "nan".
  if (error != std::errc{} || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string NoNumber(const char* what, const std::string& text) {
  return std::string(what) + " \"" + text + "\" is no number";
}

// A half from its fields, or why not.
std::optional<analysis::HalfWindow> Half(const char* which, const std::string& ms, analysis::WindowShape shape,
                                         const std::string& ratio, std::string& error) {
  analysis::HalfWindow half{.shape = shape};
  const std::optional<double> width = Number(ms);
  if (!width) {
    error = NoNumber((std::string("the ") + which + " width").c_str(), ms);
    return std::nullopt;
  }
  half.widthMs = *width;
  // The ratio field is read for Tukey only, so unreadable text in it does not block another shape,
  // which keeps the default ratio.
  if (shape == analysis::WindowShape::Tukey) {
    const std::optional<double> r = Number(ratio);
    if (!r) {
      error = NoNumber((std::string("the ") + which + " Tukey ratio").c_str(), ratio);
      return std::nullopt;
    }
    half.tukeyRatio = *r;
  }
  // The range rules live in CheckHalfWindow; its exception text becomes the message for the user.
  try {
    analysis::CheckHalfWindow(half, which);
  } catch (const std::invalid_argument& bad) {
    error = bad.what();
    return std::nullopt;
  }
  return half;
}

// `half` comes in holding the defaults, and a value that is missing, or a shape name that does not
// parse, leaves its default in place. Ranges are not checked here but by the caller, once both
// halves are read.
analysis::HalfWindow ReadHalf(const platform::SettingsStore& store, const HalfNames& names,
                              analysis::HalfWindow half) {
  half.widthMs = store.ReadFloat(names.width).value_or(half.widthMs);
  if (const auto shape = store.ReadString(names.shape)) half.shape = analysis::ParseWindowShape(*shape).value_or(half.shape);
  half.tukeyRatio = store.ReadFloat(names.ratio).value_or(half.tukeyRatio);
  return half;
}

// The ratio is stored for every shape, so it is still there when Tukey is chosen again later.
void WriteHalf(platform::SettingsStore& store, const HalfNames& names, const analysis::HalfWindow& half) {
  store.WriteFloat(names.width, half.widthMs);
  store.WriteString(names.shape, analysis::WindowShapeName(half.shape));
  store.WriteFloat(names.ratio, half.tukeyRatio);
}

}  // namespace

// Stops at the first field that fails, left before right before cycles, so `error` names one
// problem at a time. `setting` is assigned in the result only after every check has passed.
TImpulseWindowParse ParseImpulseWindowEntry(const TImpulseWindowEntry& entry) {
  TImpulseWindowParse result;
  TImpulseWindowSetting setting{.on = entry.on, .reference = entry.reference};
  const auto left = Half("left", entry.leftMs, entry.leftShape, entry.leftRatio, result.error);
  if (!left) return result;
  const auto right = Half("right", entry.rightMs, entry.rightShape, entry.rightRatio, result.error);
  if (!right) return result;
  setting.window = {*left, *right};
  // With the option off the cycles text is not even parsed, and the setting carries no cycles.
  if (entry.frequencyDependent) {
    const std::optional<double> cycles = Number(entry.cycles);
    if (!cycles) {
      result.error = NoNumber("the cycles", entry.cycles);
      return result;
    }
    if (!(*cycles > 0.0)) {
      result.error = "frequency-dependent windowing needs more than 0 cycles, not " + common::FormatNumber(*cycles);
      return result;
    }
    setting.cycles = *cycles;
  }
  result.setting = setting;
  return result;
}

// The reverse of ParseImpulseWindowEntry. When cycles are off the field still shows 6, so
// switching the option on starts from a valid number.
TImpulseWindowEntry EntryOf(const TImpulseWindowSetting& s) {
  return {.on = s.on,
          .reference = s.reference,
          .leftMs = common::FormatNumber(s.window.left.widthMs),
          .rightMs = common::FormatNumber(s.window.right.widthMs),
          .leftShape = s.window.left.shape,
          .rightShape = s.window.right.shape,
          .leftRatio = common::FormatNumber(s.window.left.tukeyRatio),
          .rightRatio = common::FormatNumber(s.window.right.tukeyRatio),
          .frequencyDependent = s.cycles.has_value(),
          .cycles = common::FormatNumber(s.cycles.value_or(6.0))};
}

TImpulseWindowSetting ReadImpulseWindowSetting(const platform::SettingsStore& store) {
  const TImpulseWindowSetting defaults;
  TImpulseWindowSetting s = defaults;
  s.on = store.ReadBool(kOn).value_or(false);
  // Any stored number other than 1, or none at all, means the peak.
  s.reference = store.ReadInteger(kReference).value_or(0) == 1 ? TWindowReference::Marker1 : TWindowReference::Peak;
  s.window.left = ReadHalf(store, kLeft, s.window.left);
  s.window.right = ReadHalf(store, kRight, s.window.right);
  const double cycles = store.ReadFloat(kCycles).value_or(0.0);
  // Zero stands for off. A negative or NaN value is taken over here and makes the final check
  // fail.
  if (cycles != 0.0) s.cycles = cycles;
  try {
    analysis::CheckImpulseWindow(s.window);
  } catch (const std::invalid_argument&) {
    // One bad value discards the whole stored setting, including the on flag, rather than mixing
    // stored and default halves.
    return defaults;
  }
  if (s.cycles && !(*s.cycles > 0.0 && std::isfinite(*s.cycles))) return defaults;
  return s;
}

// Cycles that are off are written as 0, which the reader turns back into no value.
void WriteImpulseWindowSetting(platform::SettingsStore& store, const TImpulseWindowSetting& s) {
  store.WriteBool(kOn, s.on);
  store.WriteInteger(kReference, static_cast<std::int32_t>(s.reference));
  WriteHalf(store, kLeft, s.window.left);
  WriteHalf(store, kRight, s.window.right);
  store.WriteFloat(kCycles, s.cycles.value_or(0.0));
}

// Positions count from 1 and sample indices from 0: position 1 gives index 0, and a marker at 0
// gives -1, before the first sample.
double WindowReferenceIndex(const TImpulseWindowSetting& setting, const measure::TTimeData& data,
                            const TTimeView& view) {
  const std::int32_t position = setting.reference == TWindowReference::Marker1 ? view.Marker1 : data.PeakPosition;
  return static_cast<double>(position) - 1.0;
}

}  // namespace quarvel::mainwindow
