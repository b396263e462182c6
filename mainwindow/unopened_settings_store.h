#pragma once

#include "platform/settings_store.h"

namespace quarvel::mainwindow {

// The settings store of a run whose real store could not be opened: every read fails, so the
// reader takes its default, and every write is lost without a message.
class UnopenedSettingsStore : public platform::SettingsStore {
 public:
  std::optional<std::int32_t> ReadInteger(std::string_view /*name*/) const override { return std::nullopt; }
  std::optional<bool> ReadBool(std::string_view /*name*/) const override { return std::nullopt; }
  std::optional<double> ReadFloat(std::string_view /*name*/) const override { return std::nullopt; }
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view /*name*/) const override {
    return std::nullopt;
  }
  std::optional<std::string> ReadString(std::string_view /*name*/) const override { return std::nullopt; }

  void WriteInteger(std::string_view /*name*/, std::int32_t /*value*/) override {}
  void WriteBool(std::string_view /*name*/, bool /*value*/) override {}
  void WriteFloat(std::string_view /*name*/, double /*value*/) override {}
  void WriteBinary(std::string_view /*name*/, const std::vector<std::uint8_t>& /*value*/) override {}
  void WriteString(std::string_view /*name*/, std::string_view /*value*/) override {}
};

}  // namespace quarvel::mainwindow
