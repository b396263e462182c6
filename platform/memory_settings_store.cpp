/*
 * Values live in one map from folded name to a variant, so a name holds one value of one type at a
 * time. The Write methods replace whatever was there, type included, and the Read methods all go
 * through the Read template, which answers only when the stored type is the one asked for.
 */
#include "platform/memory_settings_store.h"

namespace quarvel::platform {
namespace {

// Works byte by byte without the locale: "Volume" and "VOLUME" both become "volume", while bytes
// outside A to Z stay as they are.
std::string Fold(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace

template <typename T>
std::optional<T> MemorySettingsStore::Read(std::string_view name) const {
  const auto it = values_.find(Fold(name));
  if (it == values_.end()) return std::nullopt;
  // Nothing is converted: after WriteInteger stores 1, ReadFloat and ReadBool of that name return
  // nullopt, just as for an unknown name.
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::int32_t> MemorySettingsStore::ReadInteger(std::string_view name) const {
  return Read<std::int32_t>(name);
}
std::optional<bool> MemorySettingsStore::ReadBool(std::string_view name) const { return Read<bool>(name); }
std::optional<double> MemorySettingsStore::ReadFloat(std::string_view name) const { return Read<double>(name); }
std::optional<std::vector<std::uint8_t>> MemorySettingsStore::ReadBinary(std::string_view name) const {
  return Read<std::vector<std::uint8_t>>(name);
}
std::optional<std::string> MemorySettingsStore::ReadString(std::string_view name) const {
  return Read<std::string>(name);
}

void MemorySettingsStore::WriteInteger(std::string_view name, std::int32_t value) { values_[Fold(name)] = value; }
void MemorySettingsStore::WriteBool(std::string_view name, bool value) { values_[Fold(name)] = value; }
void MemorySettingsStore::WriteFloat(std::string_view name, double value) { values_[Fold(name)] = value; }
void MemorySettingsStore::WriteBinary(std::string_view name, const std::vector<std::uint8_t>& value) {
  values_[Fold(name)] = value;
}
void MemorySettingsStore::WriteString(std::string_view name, std::string_view value) {
  values_[Fold(name)] = std::string(value);
}

// True for a value of whatever type, so a typed read of the same name may still return nullopt.
bool MemorySettingsStore::Contains(std::string_view name) const { return values_.contains(Fold(name)); }

}  // namespace quarvel::platform
