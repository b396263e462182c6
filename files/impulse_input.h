#pragma once
// Impulse responses that other programs wrote: WAV of any length, width and channel count,
// and text with one value a line, fitted into a block of an MLS size.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_read.h"
#include "files/time_file.h"

namespace quarvel::files {

struct ImpulseInputOptions {
  std::optional<std::uint16_t> channel = std::nullopt;  // 1-based; none: the measurement channel
  std::optional<double> textRate = std::nullopt;       // the rate of a text response, over its header's
  std::optional<double> unnamedTextRate = std::nullopt;  // the rate of a text response that names none
};

// A response another program wrote, as a time file.
struct ImpulseInput {
  TTimeFile time;
  std::string note;            // how the samples were fitted and the rate taken; empty when as the file holds them
  std::uint16_t channels = 1;  // the file's, of which one was read
};

// The channel a measurement keeps in a file of `channels`: the right one (the second) of
// several, as the measured input is recorded there beside the time-correction reference.
std::uint16_t MeasurementChannel(std::uint16_t channels);

// Samples of any count fitted into a block of an MLS size: up to 2^17 samples padded with
// zeros to the next size (at least 2^12); more cut to 2^17 around the peak, starting 2^14
// samples before it (or at the first sample, or so that the block ends at the last).
// `note` says which, naming `name`; empty when nothing was changed.
struct FittedSamples {
  std::vector<double> samples;
  std::string note;
};
FittedSamples FitToBlock(std::vector<double> samples, const std::string& name);

// A text response: one value a line; blank lines and lines starting with '*', '#', ';' or '%'
// skipped, except that such a comment naming a "rate" gives the rate as the first number after
// that word. `rate`, when given, is taken over the header's; `unnamedRate` stands in when
// neither names one. Refused, naming the file and the line: a line that is not one finite
// number, no sample, no rate or a rate of 0 or below.
struct TextImpulse {
  double rate = 0.0;
  std::vector<double> samples;
  bool rateUnnamed = false;  // the rate is `unnamedRate`
};
FileRead<TextImpulse> ParseTextImpulse(std::span<const std::uint8_t> bytes, std::optional<double> rate,
                                       std::optional<double> unnamedRate, const std::string& name);

// Whether a file reads as a text response: nothing but printable ASCII, tabs and line ends.
bool LooksLikeText(std::span<const std::uint8_t> bytes);

// A response's samples as the file holds them, all of them, for analyses that take any length
// (a room's decay keeps its tail and its noise): a WAV's or a text response's at the file's rate
// (read as ReadImpulseInput reads them), or a time file's as LOAD TIMEFILE takes it, kept whole.
struct ImpulseSamples {
  double rate = 0.0;
  std::vector<double> samples;
  std::optional<TTimeFile> timeFile;  // when the file was a time file
  std::uint16_t channels = 1;         // the file's, of which one was read
  std::string note;                   // the rate taken for a text response that names none; else empty
};
FileRead<ImpulseSamples> ReadImpulseSamples(const std::filesystem::path& path, const ImpulseInputOptions& options);

// What quarvel-cli reads as a response: a RIFF/WAVE file (16-, 24-, 32-bit PCM in 16-bit
// units, 32- and 64-bit float as stored, plain or extensible, any channel count, `channel` of
// several), a text response, or else a time file as LOAD TIMEFILE takes it; WAV and text are
// fitted by FitToBlock. The file's rate is kept in rateRecord. A refused file's error names it.
FileRead<ImpulseInput> ReadImpulseInput(const std::filesystem::path& path, const ImpulseInputOptions& options);

}  // namespace quarvel::files
