#include "cli/response_analysis_options.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "cli/analysis_window_option.h"

namespace quarvel::cli {
namespace {

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double Number(std::string_view option, std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value) throw BadArgument{std::string(option) + " needs a number, not \"" + std::string(text) + "\""};
  return *value;
}

std::optional<ResponseColumn> ParseColumn(std::string_view text) {
  if (text == "group-delay") return ResponseColumn::GroupDelay;
  if (text == "min-phase") return ResponseColumn::MinimumPhase;
  if (text == "excess-phase") return ResponseColumn::ExcessPhase;
  if (text == "excess-group-delay") return ResponseColumn::ExcessGroupDelay;
  return std::nullopt;
}

}  // namespace

analysis::ImpulseWindow ParseImpulseWindow(std::string_view text) {
  const std::string all(text);
  const auto bad = [&](const std::string& why) { return BadArgument{"--ir-window \"" + all + "\": " + why}; };
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) throw bad("give LEFT_MS,RIGHT_MS[,SHAPE[:RATIO]]");
  const std::string_view rest = text.substr(comma + 1);
  const auto second = rest.find(',');
  const std::string_view leftText = text.substr(0, comma);
  const std::string_view rightText = rest.substr(0, second);
  const std::optional<double> left = ParseNumber(leftText);
  const std::optional<double> right = ParseNumber(rightText);
  if (!left) throw bad("the left width \"" + std::string(leftText) + "\" is not a number");
  if (!right) throw bad("the right width \"" + std::string(rightText) + "\" is not a number");
  analysis::HalfWindow half{.widthMs = 0.0, .shape = analysis::WindowShape::Rectangular, .tukeyRatio = 0.5};
  if (second != std::string_view::npos) {
    std::string_view shapeText = rest.substr(second + 1);
    const auto colon = shapeText.find(':');
    const std::string_view name = shapeText.substr(0, colon);
    const std::optional<analysis::WindowShape> shape = analysis::ParseWindowShape(name);
    if (!shape) {
      throw bad("the shape must be one of rect, hann, hamming, blackman-harris, tukey, not \"" + std::string(name) + "\"");
    }
    half.shape = *shape;
    if (colon != std::string_view::npos) {
      if (*shape != analysis::WindowShape::Tukey) throw bad("only tukey takes a ratio");
      const std::string_view ratioText = shapeText.substr(colon + 1);
      const std::optional<double> ratio = ParseNumber(ratioText);
      if (!ratio) throw bad("the Tukey ratio \"" + std::string(ratioText) + "\" is not a number");
      half.tukeyRatio = *ratio;
    }
  }
  analysis::ImpulseWindow window{.left = half, .right = half};
  window.left.widthMs = *left;
  window.right.widthMs = *right;
  try {
    analysis::CheckImpulseWindow(window);
  } catch (const std::invalid_argument& e) {
    throw bad(e.what());
  }
  return window;
}

std::string ColumnName(ResponseColumn column) {
  switch (column) {
    case ResponseColumn::GroupDelay: return "Group delay [ms]";
    case ResponseColumn::MinimumPhase: return "Minimum phase [degrees]";
    case ResponseColumn::ExcessPhase: return "Excess phase [degrees]";
    case ResponseColumn::ExcessGroupDelay: return "Excess group delay [ms]";
  }
  return "";
}

bool TResponseAnalysisOptions::Take(std::span<const std::string_view> args, std::size_t& i) {
  const std::string_view arg = args[i];
  if (arg == "--ir-window") {
    irWindow = ParseImpulseWindow(OptionValue(args, i));
  } else if (arg == "--reference-ms") {
    const double ms = Number(arg, OptionValue(args, i));
    if (ms < 0) throw BadArgument{"--reference-ms must be 0 or more, not " + std::to_string(ms)};
    referenceMs = ms;
  } else if (arg == "--fdw") {
    const std::string_view text = OptionValue(args, i);
    const double cycles = Number(arg, text);
    if (!(cycles > 0)) throw BadArgument{"--fdw needs more than 0 cycles, not \"" + std::string(text) + "\""};
    fdwCycles = cycles;
  } else if (arg == "--octave") {
    const std::string_view text = OptionValue(args, i);
    try {
      octave = analysis::ParseOctaveFraction(text);
    } catch (const std::invalid_argument& e) {
      throw BadArgument{"--octave: " + std::string(e.what())};
    }
  } else if (arg == "--phase-reference") {
    const std::string_view text = OptionValue(args, i);
    phaseReferenceGiven = true;
    if (text == "peak") {
      phaseReference = {.kind = TPhaseReference::Kind::Peak, .ms = 0.0};
    } else if (text == "none") {
      phaseReference = {.kind = TPhaseReference::Kind::None, .ms = 0.0};
    } else {
      const std::optional<double> ms = ParseNumber(text);
      if (!ms) throw BadArgument{"--phase-reference must be peak, none or a time in ms, not \"" + std::string(text) + "\""};
      phaseReference = {.kind = TPhaseReference::Kind::Ms, .ms = *ms};
    }
  } else if (arg == "--unwrap") {
    unwrap = true;
  } else if (arg == "--column") {
    const std::string_view text = OptionValue(args, i);
    const std::optional<ResponseColumn> column = ParseColumn(text);
    if (!column) {
      throw BadArgument{"--column must be one of group-delay, min-phase, excess-phase, excess-group-delay, not \"" +
                        std::string(text) + "\""};
    }
    columns.push_back(*column);
  } else if (arg == "--channel") {
    const std::string_view text = OptionValue(args, i);
    const std::optional<int> channel = ParseWhole(text);
    if (!channel || *channel < 1 || *channel > 0xFFFF) {
      throw BadArgument{"--channel must be a channel number from 1 on, not \"" + std::string(text) + "\""};
    }
    input.channel = static_cast<std::uint16_t>(*channel);
  } else if (arg == "--rate") {
    const std::string_view text = OptionValue(args, i);
    const double rate = Number(arg, text);
    if (!(rate > 0)) throw BadArgument{"--rate must be above 0 Hz, not \"" + std::string(text) + "\""};
    input.textRate = rate;
  } else {
    return false;
  }
  return true;
}

bool TResponseAnalysisOptions::Any() const {
  return irWindow || referenceMs || fdwCycles || octave || phaseReferenceGiven || unwrap || !columns.empty();
}

}  // namespace quarvel::cli
