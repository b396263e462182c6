/*
 * Stores typed settings in QSettings by putting the kind of each value into its key. The public
 * readers and writers only convert between C++ values and QVariant; Read and Write build the keys
 * and reach the settings. A value that is missing or does not convert reads as empty, so callers
 * supply their own defaults. A store is handed out only when its settings opened without error and
 * can be written.
 */
#include "platform/qt/qt_settings_store.h"

#include <array>
#include <bit>
#include <limits>

namespace quarvel::platform::qt {
namespace {

// Indexed by Kind, so the order must match the enumerators; a new kind needs its group at the same
// position.
constexpr std::array kKindGroups{"Integer", "Boolean", "Float", "Binary", "String"};

// Unicode case folding, so "Höhe" and "HÖHE" are one value as in the registry.
QString Key(const char* group, std::string_view name) {
  // "RANGE" as an integer gives the key "Integer/range".
  return QLatin1String(group) + QLatin1Char('/') +
         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
}

std::optional<std::int32_t> ToInt32(const QVariant& value) {
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  // Read as 64 bits so that a number outside 32 bits is refused, not wrapped: 2147483648 gives
  // empty. Text such as "42" converts too, which INI files need because they hand numbers back as
  // strings.
  const qlonglong number = value.toLongLong(&ok);
  if (!ok || number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(number);
}

std::optional<QByteArray> ToBytes(const QVariant& value) {
  if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
  return value.toByteArray();
}

}  // namespace

std::unique_ptr<QtSettingsStore> QtSettingsStore::Open() {
  return Checked(std::make_unique<QSettings>(QStringLiteral("Brenvo Soft"), QStringLiteral("Quarvel")));
}

std::unique_ptr<QtSettingsStore> QtSettingsStore::Open(const QString& path, QSettings::Format format) {
  return Checked(std::make_unique<QSettings>(path, format));
}

std::unique_ptr<QtSettingsStore> QtSettingsStore::Checked(std::unique_ptr<QSettings> settings) {
  if (settings->status() != QSettings::NoError || !settings->isWritable()) return nullptr;
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<QtSettingsStore>(new QtSettingsStore(std::move(settings)));
}

QVariant QtSettingsStore::Read(Kind kind, std::string_view name) const {
  return settings_->value(Key(kKindGroups[static_cast<std::size_t>(kind)], name));
}

void QtSettingsStore::Write(Kind kind, std::string_view name, const QVariant& value) {
  // Visits every group, so at most one kind holds the name afterwards: writing "Range" as a float
  // sets "Float/range" and removes "Integer/range" and the other three.
  for (std::size_t k = 0; k < kKindGroups.size(); ++k) {
    const QString key = Key(kKindGroups[k], name);
    if (k == static_cast<std::size_t>(kind)) {
      settings_->setValue(key, value);
    } else {
      settings_->remove(key);
    }
  }
  settings_->sync();
}

std::optional<std::int32_t> QtSettingsStore::ReadInteger(std::string_view name) const {
  return ToInt32(Read(Kind::Integer, name));
}

std::optional<bool> QtSettingsStore::ReadBool(std::string_view name) const {
  const auto number = ToInt32(Read(Kind::Boolean, name));
  if (!number) return std::nullopt;
  return *number != 0;
}

std::optional<double> QtSettingsStore::ReadFloat(std::string_view name) const {
  const auto bytes = ToBytes(Read(Kind::Float, name));
  if (!bytes || bytes->size() != 8) return std::nullopt;
  std::uint64_t bits = 0;
  // Starts at the last byte, the most significant. For 1.0 the bytes are 00 00 00 00 00 00 F0 3F
  // and bits ends as 0x3FF0000000000000. Shifting keeps the result independent of the machine's
  // byte order.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<std::uint8_t>((*bytes)[i]);
  return std::bit_cast<double>(bits);
}

std::optional<std::vector<std::uint8_t>> QtSettingsStore::ReadBinary(std::string_view name) const {
  const auto bytes = ToBytes(Read(Kind::Binary, name));
  if (!bytes) return std::nullopt;
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::optional<std::string> QtSettingsStore::ReadString(std::string_view name) const {
  const QVariant value = Read(Kind::String, name);
  // A missing value has no QString type, so it is told apart from a stored empty string.
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString().toStdString();
}

void QtSettingsStore::WriteInteger(std::string_view name, std::int32_t value) {
  Write(Kind::Integer, name, QVariant(static_cast<int>(value)));
}

void QtSettingsStore::WriteBool(std::string_view name, bool value) { Write(Kind::Boolean, name, QVariant(value ? 1 : 0)); }

void QtSettingsStore::WriteFloat(std::string_view name, double value) {
  QByteArray bytes(8, '\0');
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // Byte i takes bits 8i to 8i + 7, the lowest first, which is the order ReadFloat undoes.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  Write(Kind::Float, name, bytes);
}

void QtSettingsStore::WriteBinary(std::string_view name, const std::vector<std::uint8_t>& value) {
  Write(Kind::Binary, name,
        QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
}

void QtSettingsStore::WriteString(std::string_view name, std::string_view value) {
  Write(Kind::String, name, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

}  // namespace quarvel::platform::qt
