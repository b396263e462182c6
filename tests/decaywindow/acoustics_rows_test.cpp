/*
 * Runs the room analysis on synthetic decaying noise and compares its bands with the rows and
 * notes derived from them. Rows and bands share one order, lowest band first and broadband last,
 * so the tests pair them by index and use front() and back() for the two ends. Expected values
 * come from the analysis result itself, apart from the known 0.8 s decay and the fixed wording.
 */
#include "decaywindow/acoustics_rows.h"

#include <gtest/gtest.h>

#include "tests/support/decaying_noise.h"

namespace quarvel::decaywindow {
namespace {

using testing::DecayingNoise;
using testing::kRoomRate;

TEST(AcousticsRows, CarryEveryParameterOfTheAnalysisBandByBandWithBroadbandLast) {
  const analysis::RoomAcoustics room =
      analysis::AnalyseRoom(DecayingNoise(0.8, 2.0, -70, 1), kRoomRate, analysis::BandSpacing::Octave);
  const std::vector<files::TAcousticsRow> rows = AcousticsRows(room);
  ASSERT_EQ(rows.size(), room.bands.size());
  EXPECT_FALSE(rows.back().centreHz.has_value());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const analysis::BandParameters& band = room.bands[i];
    const files::TAcousticsRow& row = rows[i];
    SCOPED_TRACE(BandName(band.band));
    if (band.band) {
      EXPECT_EQ(row.centreHz, band.band->nominal_hz);
    }
    // Stops here if a T30 is missing on either side, since the lines below dereference these
    // optionals.
    ASSERT_TRUE(band.parameters.t30 && row.t30S && row.t30R);
    // Compared exactly: a row carries the analysis's own double, and rounding is left to the
    // display.
    EXPECT_EQ(*row.t30S, band.parameters.t30->seconds);
    EXPECT_EQ(*row.t30R, band.parameters.t30->correlation);
    EXPECT_EQ(*row.edtS, band.parameters.edt->seconds);
    EXPECT_EQ(*row.t20S, band.parameters.t20->seconds);
    EXPECT_EQ(row.c50Db, band.parameters.c50_db);
    EXPECT_EQ(row.c80Db, band.parameters.c80_db);
    EXPECT_EQ(row.d50Percent, band.parameters.d50_percent);
    EXPECT_EQ(row.tsMs, band.parameters.ts_ms);
    // White noise decays alike in every band; the lowest bands hold few of its periods.
    if (band.band && band.band->nominal_hz >= 250) {
      EXPECT_NEAR(*row.t30S / 0.8, 1, 0.05);
    }
  }
}

TEST(AcousticsRows, NotesSayWhichBandLacksWhatAndWhy) {
  // 0.15 s: the lowest band is too short; 30 dB of range: EDT only (T20 needs 35, T30 45).
  const analysis::RoomAcoustics room =
      analysis::AnalyseRoom(DecayingNoise(0.1, 0.15, -30, 2), kRoomRate, analysis::BandSpacing::Octave);
  const std::vector<std::string> notes = MissingValueNotes(room);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front(), "31.5 Hz: no decay, too short for this band");
  const analysis::BandParameters& broadband = room.bands.back();
  ASSERT_TRUE(broadband.decay);
  ASSERT_TRUE(broadband.parameters.edt);
  // Notes give the range in whole dB rounded down, so 34.9 dB reads as 34 and does not look like
  // the 35 needed.
  const std::string have = std::to_string(static_cast<long>(std::floor(broadband.decay->PeakToNoiseDb())));
  EXPECT_EQ(notes.back(), "broadband: T20 not measurable, " + have + " dB above the noise, 35 dB needed; T30 not "
                          "measurable, " + have + " dB above the noise, 45 dB needed");
}

TEST(AcousticsRows, NameBandsByTheirNominalCentre) {
  EXPECT_EQ(BandName(std::nullopt), "broadband");
  // The name takes the nominal 31.5, not the 31.62 beside it, and 1250 gets no decimals.
  EXPECT_EQ(BandName(analysis::Band{31.5, 31.62, 22.4, 44.7}), "31.5 Hz");
  EXPECT_EQ(BandName(analysis::Band{1250, 1258.9, 1122, 1413}), "1250 Hz");
}

}  // namespace
}  // namespace quarvel::decaywindow
