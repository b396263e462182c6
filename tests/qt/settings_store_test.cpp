/*
 * Runs one set of checks against a memory store and a QSettings store, so that both keep the same
 * rules for kinds, names and missing values. The holders hide how a store is built behind get(),
 * and the typed fixture makes a fresh, empty store for each test. The Qt-only tests that follow
 * work on an INI file in a temporary folder: they reopen it, read its raw entries and plant
 * malformed ones.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "platform/memory_settings_store.h"
#include "platform/qt/qt_settings_store.h"

namespace quarvel::platform {
namespace {

struct MemoryStore {
  MemorySettingsStore store;
  SettingsStore& get() { return store; }
};

struct QtStore {
  // Declared before the store because members are built in order and destroyed in reverse: the
  // folder exists when Open gets its path and is removed only after the store is gone.
  QTemporaryDir dir;
  std::unique_ptr<qt::QtSettingsStore> store = qt::QtSettingsStore::Open(dir.filePath("Quarvel.ini"), QSettings::IniFormat);
  SettingsStore& get() { return *store; }
};

// The contract of the settings key, kept by every store.
template <typename Holder>
class SettingsStoreContract : public ::testing::Test {
 protected:
  Holder holder;
  SettingsStore& store() { return holder.get(); }
};

using Stores = ::testing::Types<MemoryStore, QtStore>;
// Each TYPED_TEST below runs once per holder, so a new store type joins the whole contract by
// being added to Stores.
TYPED_TEST_SUITE(SettingsStoreContract, Stores);

TYPED_TEST(SettingsStoreContract, EveryKindRoundTrips) {
  SettingsStore& s = this->store();
  const std::vector<std::uint8_t> colours = [] {
    std::vector<std::uint8_t> bytes(40);
    // The bytes fall from 255 to 3 at i = 36, then wrap: i = 37 gives -4, stored as 252. High
    // values and a non-monotonic run are thus both covered.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(255 - 7 * i);
    return bytes;
  }();
  s.WriteInteger("MLS Traps", 17);
  s.WriteInteger("ATC OFFSET", -20);
  s.WriteInteger("Low", std::numeric_limits<std::int32_t>::min());
  s.WriteInteger("High", std::numeric_limits<std::int32_t>::max());
  s.WriteBool("WARNINGS", false);
  s.WriteBool("ATC", true);
  s.WriteFloat("Temperatur", 20.0);
  // The smallest positive double. Together with 1/3, which has no finite decimal form, it comes
  // back equal only if the store keeps full precision.
  s.WriteFloat("Tiny", 4.9406564584124654e-324);
  s.WriteFloat("Third", 1.0 / 3.0);
  s.WriteBinary("Display Color", colours);
  s.WriteBinary("Empty", {});
  s.WriteString("Text", "Grüße, \"quoted\" @at");
  EXPECT_EQ(s.ReadInteger("MLS Traps"), 17);
  EXPECT_EQ(s.ReadInteger("ATC OFFSET"), -20);
  EXPECT_EQ(s.ReadInteger("Low"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(s.ReadInteger("High"), std::numeric_limits<std::int32_t>::max());
  // The comparison also fails on an empty result, so a stored false is told apart from a missing
  // value.
  EXPECT_EQ(s.ReadBool("WARNINGS"), false);
  EXPECT_EQ(s.ReadBool("ATC"), true);
  EXPECT_EQ(s.ReadFloat("Temperatur"), 20.0);
  EXPECT_EQ(s.ReadFloat("Tiny"), 4.9406564584124654e-324);
  EXPECT_EQ(s.ReadFloat("Third"), 1.0 / 3.0);
  EXPECT_EQ(s.ReadBinary("Display Color"), colours);
  EXPECT_EQ(s.ReadBinary("Empty"), std::vector<std::uint8_t>{});
  EXPECT_EQ(s.ReadString("Text"), "Grüße, \"quoted\" @at");
}

TYPED_TEST(SettingsStoreContract, MissingValuesAndOtherKindsFail) {
  SettingsStore& s = this->store();
  // EXPECT_FALSE asks whether the result is empty, not whether the value is zero.
  EXPECT_FALSE(s.ReadInteger("MLSVOL"));
  EXPECT_FALSE(s.ReadBool("MLSVOL"));
  EXPECT_FALSE(s.ReadFloat("MLSVOL"));
  EXPECT_FALSE(s.ReadBinary("MLSVOL"));
  EXPECT_FALSE(s.ReadString("MLSVOL"));

  s.WriteInteger("Int", 1);
  s.WriteBool("Bool", true);
  s.WriteFloat("Float", 2.5);
  // Same length as a stored double, so the size alone must not decide the kind.
  s.WriteBinary("Eight", std::vector<std::uint8_t>(8, 0));
  // Text that would parse as a number or a flag, yet it must not be readable as an integer.
  s.WriteString("String", "1");
  EXPECT_FALSE(s.ReadBool("Int"));
  EXPECT_FALSE(s.ReadFloat("Int"));
  EXPECT_FALSE(s.ReadString("Int"));
  EXPECT_FALSE(s.ReadInteger("Bool"));
  EXPECT_FALSE(s.ReadBinary("Float"));
  EXPECT_FALSE(s.ReadFloat("Eight")) << "eight binary bytes are not a float";
  EXPECT_FALSE(s.ReadInteger("String"));
  EXPECT_FALSE(s.ReadBinary("String"));
}

TYPED_TEST(SettingsStoreContract, RewritingWithAnotherKindReplacesTheValue) {
  SettingsStore& s = this->store();
  s.WriteInteger("REPEAT", 1);
  s.WriteBool("REPEAT", true);
  EXPECT_FALSE(s.ReadInteger("REPEAT"));
  EXPECT_EQ(s.ReadBool("REPEAT"), true);
  // Changes the kind and the spelling at once: the lower-case write must still displace the
  // boolean stored under the upper-case name.
  s.WriteFloat("repeat", 0.5);
  EXPECT_FALSE(s.ReadBool("REPEAT"));
  EXPECT_EQ(s.ReadFloat("Repeat"), 0.5);
}

TYPED_TEST(SettingsStoreContract, NamesIgnoreCaseAndKeepNonAsciiLetters) {
  SettingsStore& s = this->store();
  s.WriteInteger("RANGE", 50);
  s.WriteInteger("Range", 60);
  EXPECT_EQ(s.ReadInteger("range"), 60);
  EXPECT_EQ(s.ReadInteger("RaNgE"), 60);
  s.WriteInteger("Höhe", 335);
  s.WriteInteger("Breite", 466);
  EXPECT_EQ(s.ReadInteger("Höhe"), 335);
  // Only the ASCII H changes case here. Folding Ö as well is checked for the Qt store alone,
  // further down.
  EXPECT_EQ(s.ReadInteger("höhe"), 335);
  EXPECT_FALSE(s.ReadInteger("Hohe"));
  EXPECT_EQ(s.ReadInteger("BREITE"), 466);
}

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath("Quarvel.ini");
};

TEST_F(QtSettingsStoreTest, FoldsNonAsciiCaseAsTheRegistryDoes) {
  auto store = qt::QtSettingsStore::Open(path, QSettings::IniFormat);
  ASSERT_TRUE(store);
  store->WriteInteger("HÖHE", 400);
  EXPECT_EQ(store->ReadInteger("Höhe"), 400);
}

TEST_F(QtSettingsStoreTest, ValuesSurviveReopeningAndKeepTheirStoredForm) {
  {
    // The scope destroys this store before the file is opened again, so the later reads cannot be
    // served from this object.
    auto store = qt::QtSettingsStore::Open(path, QSettings::IniFormat);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Location(), path);
    store->WriteInteger("Höhe", 335);
    store->WriteBool("WARNINGS", true);
    store->WriteFloat("Temperatur", 20.0);
    store->WriteBinary("Display Color", std::vector<std::uint8_t>(40, 0xAB));
  }
  auto reopened = qt::QtSettingsStore::Open(path, QSettings::IniFormat);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->ReadInteger("HÖHE"), 335);
  EXPECT_EQ(reopened->ReadBool("Warnings"), true);
  EXPECT_EQ(reopened->ReadFloat("temperatur"), 20.0);
  EXPECT_EQ(reopened->ReadBinary("display color"), std::vector<std::uint8_t>(40, 0xAB));

  // Reads the file without the store to pin its layout: a group for each kind, then the name in
  // lower case. Changing either would make existing settings unreadable.
  QSettings raw(path, QSettings::IniFormat);
  EXPECT_EQ(raw.value("Integer/höhe").toInt(), 335);
  EXPECT_EQ(raw.value("Boolean/warnings").toString(), "1");
  const QByteArray twenty = raw.value("Float/temperatur").toByteArray();
  ASSERT_EQ(twenty.size(), 8);
  // 20 is 1.25 · 2^4, so the exponent field is 1023 + 4 = 0x403 and the double is
  // 0x4034000000000000. Stored lowest byte first, it ends in 34 40.
  EXPECT_EQ(twenty, QByteArray::fromHex("0000000000003440")) << "little-endian IEEE 754";
  EXPECT_EQ(raw.value("Binary/display color").toByteArray().size(), 40);
}

TEST_F(QtSettingsStoreTest, ValuesEditedOutsideTheProgramFailSafely) {
  {
    // Destroying this object at the end of the scope writes the entries to disk before the store
    // opens the file.
    QSettings raw(path, QSettings::IniFormat);
    raw.setValue("Integer/mls traps", "twelve");
    // This is 2^32 + 1: cut to 32 bits it would pass as 1, so the range has to be checked before
    // narrowing.
    raw.setValue("Integer/samplerate", "4294967297");
    // One byte short of a double.
    raw.setValue("Float/temperatur", QByteArray(7, '\0'));
    raw.setValue("Binary/display color", QStringLiteral("not bytes"));
  }
  auto store = qt::QtSettingsStore::Open(path, QSettings::IniFormat);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->ReadInteger("MLS Traps"));
  EXPECT_FALSE(store->ReadInteger("SAMPLERATE")) << "out of the 32-bit range";
  EXPECT_FALSE(store->ReadFloat("Temperatur"));
  EXPECT_FALSE(store->ReadBinary("Display Color"));
}

TEST_F(QtSettingsStoreTest, OpenFailsWhereNothingCanBeWritten) {
  QFile blocker(dir.filePath("plain-file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A file stands where the folder would have to be: not even root can create it.
  EXPECT_FALSE(qt::QtSettingsStore::Open(dir.filePath("plain-file/sub/Quarvel.ini"), QSettings::IniFormat));
}

}  // namespace
}  // namespace quarvel::platform
