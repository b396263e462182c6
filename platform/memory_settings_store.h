#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/settings_store.h"

namespace quarvel::platform {

// A settings store held in memory: for tests, and for a run whose real store could not be
// opened. Names fold ASCII case only; other characters are compared as they are.
class MemorySettingsStore : public SettingsStore {
 public:
  using Value = std::variant<std::int32_t, bool, double, std::vector<std::uint8_t>, std::string>;

  std::optional<std::int32_t> ReadInteger(std::string_view name) const override;
  std::optional<bool> ReadBool(std::string_view name) const override;
  std::optional<double> ReadFloat(std::string_view name) const override;
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view name) const override;
  std::optional<std::string> ReadString(std::string_view name) const override;

  void WriteInteger(std::string_view name, std::int32_t value) override;
  void WriteBool(std::string_view name, bool value) override;
  void WriteFloat(std::string_view name, double value) override;
  void WriteBinary(std::string_view name, const std::vector<std::uint8_t>& value) override;
  void WriteString(std::string_view name, std::string_view value) override;

  bool Contains(std::string_view name) const;
  std::size_t size() const { return values_.size(); }

 private:
  template <typename T>
  std::optional<T> Read(std::string_view name) const;

  std::map<std::string, Value> values_;  // keyed by the folded name
};

}  // namespace quarvel::platform
