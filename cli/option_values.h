#pragma once

#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::cli {

// A number of the type as from_chars reads it: digits only, a sign where the type has one.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A finite number, '.' as the decimal point whatever the locale.
std::optional<double> ParseReal(std::string_view text);

// A number, or BadArgument "OPTION needs a number, not "TEXT"".
double RealValue(std::string_view option, std::string_view text);

// `text` when it is one of `allowed`, or BadArgument naming them.
std::string_view ChoiceValue(std::string_view option, std::string_view text,
                             std::initializer_list<std::string_view> allowed);

// A file name, or BadArgument "OPTION needs a file name" for an empty one.
std::filesystem::path FileValue(std::string_view option, std::string_view text);

}  // namespace quarvel::cli
