#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::platform {

// The per-user settings key "Software\Brenvo Soft\Quarvel". Every value keeps the kind it
// was written with; a read fails (empty optional) when the value is missing or of another
// kind. Names are matched without regard to case: "RANGE" and "Range" are one value.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual std::optional<std::int32_t> ReadInteger(std::string_view name) const = 0;
  virtual std::optional<bool> ReadBool(std::string_view name) const = 0;
  virtual std::optional<double> ReadFloat(std::string_view name) const = 0;
  virtual std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view name) const = 0;
  virtual std::optional<std::string> ReadString(std::string_view name) const = 0;

  virtual void WriteInteger(std::string_view name, std::int32_t value) = 0;
  virtual void WriteBool(std::string_view name, bool value) = 0;
  virtual void WriteFloat(std::string_view name, double value) = 0;
  virtual void WriteBinary(std::string_view name, const std::vector<std::uint8_t>& value) = 0;
  virtual void WriteString(std::string_view name, std::string_view value) = 0;
};

}  // namespace quarvel::platform
