/*
 * Turns the text of an option's value into a number, a choice or a path. ParseReal returns nothing
 * on bad text, so that callers can word their own range; the others throw a BadArgument that names
 * the option.
 */
#include "cli/option_values.h"

#include <algorithm>
#include <cmath>

#include "cli/option_table.h"

namespace quarvel::cli {

std::optional<double> ParseReal(std::string_view text) {
  const auto value = ParseNumber<double>(text);
  // from_chars also reads "inf" and "nan" as doubles; dropping them here leaves callers with
  // finite numbers to compare.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

double RealValue(std::string_view option, std::string_view text) {
  const auto value = ParseReal(text);
  if (!value) throw BadArgument{std::string(option) + " needs a number, not \"" + std::string(text) + "\""};
  return *value;
}

std::string_view ChoiceValue(std::string_view option, std::string_view text,
                             std::initializer_list<std::string_view> allowed) {
  if (std::find(allowed.begin(), allowed.end(), text) != allowed.end()) return text;
  std::string list;
  for (const std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
  throw BadArgument{std::string(option) + " must be one of " + list + ", not \"" + std::string(text) + "\""};
}

std::filesystem::path FileValue(std::string_view option, std::string_view text) {
  if (text.empty()) throw BadArgument{std::string(option) + " needs a file name"};
  return std::filesystem::path(std::string(text));
}

}  // namespace quarvel::cli
