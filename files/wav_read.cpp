/*
 * Decodes a WAV held in memory into doubles. ParseWavSamples first walks the chunks, remembering
 * the first format and the first data chunk, and only then checks them against each other and the
 * caller's rules, since either may come first. SampleAt runs after these checks and relies on them
 * for the sample width and for staying inside the data. A refusal returns a clause and no samples,
 * which ParseWav completes into a sentence.
 */
#include "files/wav_read.h"

#include <bit>
#include <cmath>
#include <string_view>

namespace quarvel::files {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kIeeeFloat = 3;
// A tag that leaves the real format to the sub-format field; ParseWavSamples replaces it before
// Takes sees it.
constexpr std::uint16_t kExtensible = 0xFFFE;

// Goes from the last byte to the first, so the bytes 10 27 (hex) give 0x2710, which is 10000. The
// caller must have checked that the bytes are there.
std::uint64_t LittleEndian(const std::uint8_t* p, std::size_t bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = bytes; i-- > 0;) v = (v << 8) | p[i];
  return v;
}
std::uint32_t U32At(const std::uint8_t* p) { return static_cast<std::uint32_t>(LittleEndian(p, 4)); }
std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(LittleEndian(p, 2)); }
// The view points into the file's bytes and is valid only as long as they are.
std::string_view IdAt(const std::uint8_t* p) { return {reinterpret_cast<const char*>(p), 4}; }

bool IsRiffWave(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 12 && IdAt(bytes.data()) == "RIFF" && IdAt(bytes.data() + 8) == "WAVE";
}

struct Format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
};

// Also limits the widths SampleAt meets to 16, 24, 32 and 64 bits, which its shifts and byte
// counts depend on. A width added here needs a matching change in TakenFormats.
bool Takes(const Format& f, const WavSampleRules& rules) {
  if (f.tag == kPcm) return f.bits == 16 || (rules.widePcm && (f.bits == 24 || f.bits == 32));
  if (f.tag == kIeeeFloat) return f.bits == 32 || (rules.doubleFloat && f.bits == 64);
  return false;
}

std::string TakenFormats(const WavSampleRules& rules) {
  return std::string(rules.widePcm ? "16-, 24- or 32-bit PCM" : "16-bit PCM") + " and " +
         (rules.doubleFloat ? "32- or 64-bit float" : "32-bit float");
}

double SampleAt(const std::uint8_t* p, const Format& f, const WavSampleRules& rules) {
  const std::uint64_t raw = LittleEndian(p, f.bits / 8);
  if (f.tag == kIeeeFloat) {
    return f.bits == 32 ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(raw)))
                        : std::bit_cast<double>(raw);
  }
  // The shift up puts the word's sign bit at bit 63 and the arithmetic shift down copies it: the
  // 16-bit word 0xFFFE moves by 48 and comes back as -2.
  const int shift = 64 - f.bits;  // sign-extends the PCM word
  const auto value = static_cast<std::int64_t>(raw << shift) >> shift;
  // This rule wins when both scalings are set. A 24-bit word is divided by 256, so 8388607 becomes
  // about 32767.996, and a 16-bit word stays as it is.
  if (rules.pcm16BitUnits) return std::ldexp(static_cast<double>(value), -(f.bits - 16));
  // With full scale 1, the 16-bit word -32768 becomes exactly -1 and 32767 just under 1.
  return rules.pcmFullScaleOne ? std::ldexp(static_cast<double>(value), -(f.bits - 1)) : static_cast<double>(value);
}

}  // namespace

FileRead<TWavFile> ParseWavSamples(std::span<const std::uint8_t> bytes, const WavSampleRules& rules) {
  const auto refused = [](std::string why) { return FileRead<TWavFile>{std::nullopt, std::move(why)}; };
  if (!IsRiffWave(bytes)) return refused("is not a RIFF/WAVE file");
  std::optional<Format> format;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  // The RIFF size is not trusted (writers that stream leave it wrong); each chunk is checked
  // against the bytes that are there.
  std::size_t at = 12;
  // The subtraction cannot wrap: `at` starts at 12, which IsRiffWave has ensured, and the loop
  // breaks once it passes the end. Fewer than 8 trailing bytes are ignored.
  while (bytes.size() - at >= 8) {
    const std::string_view id = IdAt(bytes.data() + at);
    const std::uint32_t size = U32At(bytes.data() + at + 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) {
      return refused("has a \"" + std::string(id) + "\" chunk of " + std::to_string(size) +
                     " bytes that runs past the end of the file");
    }
    const std::span<const std::uint8_t> chunk = bytes.subspan(body, size);
    if (id == "fmt " && !format) {
      if (size < 16) return refused("has a \"fmt \" chunk too short to describe the samples");
      // Bytes 8 to 11, the byte rate, are passed over and not checked.
      Format f{U16At(chunk.data()), U16At(chunk.data() + 2), U32At(chunk.data() + 4), U16At(chunk.data() + 12),
               U16At(chunk.data() + 14)};
      if (f.tag == kExtensible) {
        if (size < 40) return refused("has an extensible \"fmt \" chunk too short to name its sample format");
        f.tag = U16At(chunk.data() + 24);  // the first two bytes of the sub-format GUID
      }
      format = f;
    } else if (id == "data" && !haveData) {
      data = chunk;
      haveData = true;
    }
    at = body + size + (size % 2);  // chunks are padded to an even size
    // An odd last chunk without its pad byte puts `at` one past the end; the file is still
    // accepted.
    if (at > bytes.size()) break;
  }
  if (!format) return refused("has no \"fmt \" chunk");
  if (!haveData) return refused("has no \"data\" chunk");
  if (!Takes(*format, rules)) {
    return refused("holds samples of format " + std::to_string(format->tag) + " with " +
                   std::to_string(format->bits) + " bits; only " + TakenFormats(rules) + " are read");
  }
  // One channel: which channel of several is the response is not known.
  if (format->channels != 1 && !rules.severalChannels) {
    return refused("has " + std::to_string(format->channels) + " channels, not one");
  }
  if (format->channels == 0) return refused("has no channel");
  // Takes and the channel test have passed, so the width is at least 2 and the frame is not 0, as
  // the remainder and division below need.
  const std::size_t width = format->bits / 8;
  const std::size_t frame = width * format->channels;
  if (format->blockAlign != frame) return refused("gives a block align that does not fit its samples");
  if (format->rate == 0) return refused("gives a sample rate of 0");
  if (data.size() % frame != 0) return refused("has a \"data\" chunk that is not a whole number of samples");
  const std::size_t count = data.size() / frame;
  if (count == 0) return refused("holds no samples");
  if (count > rules.maxSamples) {
    return refused("holds " + std::to_string(count) + " samples, more than the " + std::to_string(rules.maxSamples) +
                   " " + rules.limitText);
  }
  TWavFile read;
  read.sampleRate = format->rate;
  read.channels = format->channels;
  read.samples.resize(count * format->channels);
  for (std::size_t i = 0; i < read.samples.size(); ++i) {
    const double x = SampleAt(data.data() + i * width, *format, rules);
    if (!std::isfinite(x)) {
      // `i` counts values over all channels, so it is turned into a 1-based frame number: in
      // stereo, value 5 is reported as sample 3.
      return refused("holds a value that is not a finite number at sample " + std::to_string(i / format->channels + 1));
    }
    read.samples[i] = x;
  }
  return {std::move(read), {}};
}

FileRead<TWavFile> ParseWav(std::span<const std::uint8_t> bytes, const std::string& name, std::size_t maxSamples) {
  // The rules left at their defaults allow mono only, 16-bit PCM unscaled and 32-bit float.
  FileRead<TWavFile> read = ParseWavSamples(bytes, {.maxSamples = maxSamples, .limitText = "of the largest MLS size"});
  if (!read.file) read.error = "The WAV file \"" + name + "\" " + read.error + ".";
  return read;
}

}  // namespace quarvel::files
