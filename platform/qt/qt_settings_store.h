#pragma once

#include <QSettings>
#include <QString>
#include <memory>

#include "platform/settings_store.h"

namespace quarvel::platform::qt {

// The settings key over QSettings. Each value lives in the group of its kind ("Integer",
// "Boolean", "Float", "Binary", "String") under its case-folded name, so a read of another
// kind finds nothing; writing a name removes it from the other groups. Integers and
// booleans (0 or 1) are 32-bit numbers, floats the 8 little-endian bytes of a 64-bit float,
// binary values raw bytes, strings UTF-8. Every write reaches the file at once, as a
// registry write would. Names must not contain '/' or '\'. UI thread only.
class QtSettingsStore : public SettingsStore {
 public:
  // The per-user store of "Brenvo Soft" / "Quarvel"; null when it cannot be read or written.
  static std::unique_ptr<QtSettingsStore> Open();
  // The store in the file `path` (tests keep theirs in a temporary folder).
  static std::unique_ptr<QtSettingsStore> Open(const QString& path, QSettings::Format format);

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

  // Where the values are kept (a file name, or a registry path on Windows).
  QString Location() const { return settings_->fileName(); }

 private:
  enum class Kind { Integer, Boolean, Float, Binary, String };

  explicit QtSettingsStore(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}
  static std::unique_ptr<QtSettingsStore> Checked(std::unique_ptr<QSettings> settings);
  QVariant Read(Kind kind, std::string_view name) const;
  void Write(Kind kind, std::string_view name, const QVariant& value);

  std::unique_ptr<QSettings> settings_;
};

}  // namespace quarvel::platform::qt
