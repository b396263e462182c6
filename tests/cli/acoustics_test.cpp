/*
 * Runs the acoustics command of quarvel-cli on synthetic room responses and compares its printed
 * table with a direct call of analysis::AnalyseRoom on the same samples. RunCli yields the exit
 * code and the text, ReadTable splits the text into '*' lines and rows, and ExpectField holds a
 * printed field against an optional value from the analysis. Further tests cover the --out file,
 * bands without a value, refused arguments and files, and the help text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/room/room_parameters.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/room_wav.h"

namespace quarvel::testing {
namespace {

using Args = std::vector<std::string>;

// The table as a spreadsheet reads it: '*' lines apart, tab-separated fields, empty kept.
struct Table {
  // Notes land here too, since they also begin with '*'; the printed order is kept.
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

Table ReadTable(const std::string& text) {
  Table table;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("*")) {
      table.header.push_back(line);
      continue;
    }
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each tab closes a field and start moves just past it, so two tabs in a row give an empty
    // field. "31.5\t\t" pushes "31.5" and then "", and leaves start at 6, the end of the line.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    // The last field has no tab behind it. With start at the end of the line, substr still works
    // and gives the empty field that a trailing tab stands for.
    fields.push_back(line.substr(start));
    EXPECT_EQ(fields.size(), 11u) << line;
    table.rows.push_back(fields);
  }
  return table;
}

// A field against the analysis's own value, to within the half unit of its last decimal.
void ExpectField(const std::string& field, const std::optional<double>& value, double halfUnit, const char* what) {
  SCOPED_TRACE(what);
  // A value the analysis could not give must show as an empty field, not as 0 or a dash.
  if (!value) {
    EXPECT_EQ(field, "");
    return;
  }
  // std::stod throws on an empty string, so this check has to come first.
  ASSERT_FALSE(field.empty());
  EXPECT_EQ(field.find(','), std::string::npos);
  // The factor leaves a little slack for binary rounding when a value lies half way between two
  // printed ones. With three decimals, 0.7124 prints as 0.712 and is off by 0.0004, inside the
  // 0.0005 allowed.
  EXPECT_NEAR(std::stod(field), *value, halfUnit * 1.000001);
}

// A missing fit stays a missing value, which ExpectField then wants to see as an empty field.
std::optional<double> Seconds(const std::optional<analysis::DecayFit>& f) {
  return f ? std::optional<double>(f->seconds) : std::nullopt;
}
std::optional<double> Correlation(const std::optional<analysis::DecayFit>& f) {
  return f ? std::optional<double>(f->correlation) : std::nullopt;
}

// GoogleTest builds a new fixture object for each test, so no test sees the files of another.
class QuarvelCliAcoustics : public ::testing::Test {
 protected:
  TempDir dir;
};

// 3 s at 48 kHz: more than an MLS block holds, and all of it is analysed, noise and tail.
TEST_F(QuarvelCliAcoustics, TheTableHoldsTheAnalysisOfTheFileBandByBand) {
  const std::vector<float> samples = RoomSamples(0.7, 3.0, -65, 7);
  WriteFloatWav(dir / "room.wav", samples);
  // A German number locale must not turn the point into a comma.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const CliResult r = RunCli(dir, {"acoustics", "room.wav", "--bands", "octave"});
  // The variable belongs to the whole test process; left set, it would reach the tests that run
  // later.
  unsetenv("LC_ALL");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Table table = ReadTable(r.out);
  ASSERT_GE(table.header.size(), 7u);
  EXPECT_EQ(table.header[0], "* Quarvel room acoustics");
  EXPECT_EQ(table.header[2], "* Source: room.wav");
  EXPECT_EQ(table.header[3], "* Sample rate: 48000 Hz");
  EXPECT_EQ(table.header[4], "* Bands: octave");
  EXPECT_NE(table.header[5].find("Lundeby"), std::string::npos);
  // The titles must be the last '*' line, so any notes have to stand above them.
  EXPECT_EQ(table.header.back(),
            "* Band [Hz]\tEDT [s]\tT20 [s]\tT30 [s]\tr EDT\tr T20\tr T30\tC50 [dB]\tC80 [dB]\tD50 [%]\tTs [ms]");

  // Widening float to double loses nothing, so this reference run works on the same values that
  // went into the WAV file.
  const std::vector<double> response(samples.begin(), samples.end());
  const analysis::RoomAcoustics room = analysis::AnalyseRoom(response, kRoomRate, analysis::BandSpacing::Octave);
  ASSERT_EQ(table.rows.size(), room.bands.size());
  EXPECT_EQ(table.rows.back()[0], "broadband");
  for (std::size_t i = 0; i < room.bands.size(); ++i) {
    const analysis::BandParameters& band = room.bands[i];
    const std::vector<std::string>& row = table.rows[i];
    SCOPED_TRACE(row[0]);
    // The broadband entry has no band, and its first field is a word that std::stod could not
    // read.
    if (band.band) {
      EXPECT_EQ(std::stod(row[0]), band.band->nominal_hz);
    }
    const analysis::RoomParameters& p = band.parameters;
    // The tolerances follow the printed decimals: three for times, four for correlations, two for
    // C50, C80 and D50, one for Ts.
    ExpectField(row[1], Seconds(p.edt), 0.0005, "EDT");
    ExpectField(row[2], Seconds(p.t20), 0.0005, "T20");
    ExpectField(row[3], Seconds(p.t30), 0.0005, "T30");
    ExpectField(row[4], Correlation(p.edt), 0.00005, "r EDT");
    ExpectField(row[5], Correlation(p.t20), 0.00005, "r T20");
    ExpectField(row[6], Correlation(p.t30), 0.00005, "r T30");
    ExpectField(row[7], p.c50_db, 0.005, "C50");
    ExpectField(row[8], p.c80_db, 0.005, "C80");
    ExpectField(row[9], p.d50_percent, 0.005, "D50");
    ExpectField(row[10], p.ts_ms, 0.05, "Ts");
    // White noise decays alike in every band: T30 as made, where the band holds enough periods.
    if (!band.band || band.band->nominal_hz >= 250) {
      // The ratio makes the tolerance relative: 5 % of 0.7 s accepts 0.665 to 0.735 s.
      EXPECT_NEAR(std::stod(row[3]) / 0.7, 1, 0.05);
    }
  }
}

TEST_F(QuarvelCliAcoustics, WritesTheSameTableToAFileInThirdOctaves) {
  WriteFloatWav(dir / "room.wav", RoomSamples(0.5, 1.0, -65, 8));
  const CliResult toTerminal = RunCli(dir, {"acoustics", "room.wav", "--bands", "third"});
  ASSERT_EQ(toTerminal.exitCode, 0) << toTerminal.err;
  const CliResult written = RunCli(dir, {"acoustics", "room.wav", "--bands=third", "--out", "t.txt"});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  // With --out, standard output carries this summary instead of the table.
  EXPECT_EQ(written.out, "acoustics: t.txt, 30 third-octave bands and broadband\n");
  std::ifstream in(dir / "t.txt");
  std::stringstream file;
  file << in.rdbuf();
  const Table a = ReadTable(toTerminal.out), b = ReadTable(file.str());
  // Compares the rows alone; the '*' lines are left out of the comparison.
  EXPECT_EQ(a.rows, b.rows);
  ASSERT_EQ(a.rows.size(), 31u);  // 25 Hz … 20 kHz, and broadband
  EXPECT_EQ(a.rows.front()[0], "25");
  EXPECT_EQ(a.rows[29][0], "20000");
}

TEST_F(QuarvelCliAcoustics, BandsWithoutAValueSayWhyAndShowNoNumber) {
  // 0.15 s: too short for 31.5 Hz; 30 dB of range: EDT, but neither T20 nor T30.
  WriteFloatWav(dir / "short.wav", RoomSamples(0.1, 0.15, -30, 9));
  const CliResult r = RunCli(dir, {"acoustics", "short.wav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Table table = ReadTable(r.out);
  ASSERT_FALSE(table.rows.empty());
  // The band name and ten empty values, to match the eleven columns.
  const std::vector<std::string> none = {"31.5", "", "", "", "", "", "", "", "", "", ""};
  EXPECT_EQ(table.rows.front(), none);
  EXPECT_NE(r.out.find("* Note: 31.5 Hz: no decay, too short for this band\n"), std::string::npos) << r.out;
  const std::vector<std::string>& broadband = table.rows.back();
  EXPECT_NE(broadband[1], "");
  EXPECT_EQ(broadband[2], "");
  EXPECT_EQ(broadband[3], "");
  EXPECT_NE(r.out.find("* Note: broadband: T20 not measurable, "), std::string::npos)
      << r.out;
}

TEST_F(QuarvelCliAcoustics, RefusesBadArgumentsUnusableInputAndUnwritableOutput) {
  WriteFloatWav(dir / "room.wav", RoomSamples(0.5, 1.0, -65, 10));
  // Both files pass 0 where the others pass a decay time. At -400 the result must count as
  // silence, at -20 as steady noise without a decay.
  WriteFloatWav(dir / "silent.wav", RoomSamples(0, 1.0, -400, 11));
  WriteFloatWav(dir / "steady.wav", RoomSamples(0, 1.0, -20, 12));
  struct Case {
    Args args;
    int exitCode;
    const char* message;
  };
  // Exit code 2 stands for bad arguments, 3 for an input file that cannot be used and 4 for an
  // output file that cannot be written.
  const Case cases[] = {
      {{"acoustics"}, 2, "acoustics needs a time file"},
      {{"acoustics", "room.wav", "--bands", "fifth"}, 2, "--bands must be one of octave, third, not \"fifth\""},
      {{"acoustics", "room.wav", "--bands"}, 2, "--bands needs a value"},
      {{"acoustics", "room.wav", "--slices", "4"}, 2, "unknown argument \"--slices\" for acoustics"},
      {{"acoustics", "room.wav", "other.wav"}, 2, "unknown argument \"other.wav\""},
      {{"acoustics", "missing.wav"}, 3, "missing.wav"},
      {{"acoustics", "silent.wav"}, 3, "silent.wav: The response is silent."},
      {{"acoustics", "steady.wav"}, 3, "no decay above the noise"},
      {{"acoustics", "room.wav", "--out", "no/such/folder/t.txt"}, 4, "t.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The refused --out path must not leave its parent folders behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST_F(QuarvelCliAcoustics, HelpNamesTheCommandAndItsOptions) {
  const CliResult r = RunCli(dir, {"help", "acoustics"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("quarvel-cli acoustics FILE [--bands octave|third] [--out FILE]"), std::string::npos) << r.out;
  const CliResult all = RunCli(dir, {"--help"});
  EXPECT_NE(all.out.find("acoustics  writes"), std::string::npos) << all.out;
}

}  // namespace
}  // namespace quarvel::testing
