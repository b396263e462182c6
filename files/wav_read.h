#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "files/file_read.h"
#include "files/time_file.h"

namespace quarvel::files {

// The largest WAV the time-file loader takes; more samples than any MLS size are refused anyway.
constexpr std::size_t kMaxWavFileBytes = std::size_t{64} << 20;

struct TWavFile {
  std::uint32_t sampleRate = 0;
  std::uint16_t channels = 1;   // more than one only when the rules take several
  std::vector<double> samples;  // PCM as WavSampleRules says, float as stored; frames interleaved
};

// Which samples a reader takes and how PCM comes out.
struct WavSampleRules {
  std::size_t maxSamples = 0;
  std::string limitText;         // ends the too-many text: "more than the N " + limitText
  bool widePcm = false;          // 24- and 32-bit PCM besides 16-bit
  bool doubleFloat = false;      // 64-bit float besides 32-bit
  bool pcmFullScaleOne = false;  // PCM scaled so that full scale is 1, not the integers stored
  bool pcm16BitUnits = false;    // PCM of every width scaled so that full scale is 32768
  bool severalChannels = false;  // besides mono; maxSamples then counts frames
};

// The samples of a mono (or, when `rules` take them, multi-channel) RIFF/WAVE of the PCM and float widths `rules` takes ("fmt " plain or
// extensible, in either order with "data"), chunks other than "fmt " and "data" skipped.
// Refused: anything else, a chunk that runs past the end, a rate of 0, a block align that
// does not fit, a data chunk that is not a whole number of samples, none or more than
// rules.maxSamples samples, a float sample that is not finite. The error is what was refused,
// a clause without the file's name (e.g. "has no \"data\" chunk"), for the caller to name it.
FileRead<TWavFile> ParseWavSamples(std::span<const std::uint8_t> bytes, const WavSampleRules& rules);

// A time-file WAV: 16-bit PCM as the integers stored or 32-bit float, at most `maxSamples`;
// the error is a whole text naming `name`.
FileRead<TWavFile> ParseWav(std::span<const std::uint8_t> bytes, const std::string& name, std::size_t maxSamples);

}  // namespace quarvel::files
