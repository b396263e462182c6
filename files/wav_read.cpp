#include "files/wav_read.h"

#include <bit>
#include <cmath>
#include <string_view>

#include "files/whole_file_read.h"

namespace quarvel::files {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kIeeeFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint32_t U32At(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::string_view IdAt(const std::uint8_t* p) { return {reinterpret_cast<const char*>(p), 4}; }

struct Format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
};

}  // namespace

WavRead ParseWav(std::span<const std::uint8_t> bytes, const std::string& name, std::size_t maxSamples) {
  const std::string quoted = "The WAV file \"" + name + "\" ";
  const auto refused = [&](const std::string& why) { return WavRead{std::nullopt, quoted + why + "."}; };
  if (bytes.size() < 12 || IdAt(bytes.data()) != "RIFF" || IdAt(bytes.data() + 8) != "WAVE") {
    return refused("is not a RIFF/WAVE file");
  }
  std::optional<Format> format;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  // The RIFF size is not trusted (writers that stream leave it wrong); each chunk is checked
  // against the bytes that are there.
  std::size_t at = 12;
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
    if (at > bytes.size()) break;
  }
  if (!format) return refused("has no \"fmt \" chunk");
  if (!haveData) return refused("has no \"data\" chunk");
  const bool pcm16 = format->tag == kPcm && format->bits == 16;
  const bool float32 = format->tag == kIeeeFloat && format->bits == 32;
  if (!pcm16 && !float32) {
    return refused("holds samples of format " + std::to_string(format->tag) + " with " +
                   std::to_string(format->bits) + " bits; only 16-bit PCM and 32-bit float are read");
  }
  // One channel, as the program exports: which channel of several is the response is not known.
  if (format->channels != 1) return refused("has " + std::to_string(format->channels) + " channels, not one");
  const std::size_t width = format->bits / 8;
  if (format->blockAlign != width) return refused("gives a block align that does not fit its samples");
  if (format->rate == 0) return refused("gives a sample rate of 0");
  if (data.size() % width != 0) return refused("has a \"data\" chunk that is not a whole number of samples");
  const std::size_t count = data.size() / width;
  if (count == 0) return refused("holds no samples");
  if (count > maxSamples) {
    return refused("holds " + std::to_string(count) + " samples, more than the " + std::to_string(maxSamples) +
                   " of the largest MLS size");
  }
  TWavFile read;
  read.sampleRate = format->rate;
  read.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data.data() + i * width;
    if (pcm16) {
      read.samples[i] = static_cast<std::int16_t>(U16At(p));
    } else {
      const float x = std::bit_cast<float>(U32At(p));
      if (!std::isfinite(x)) return refused("holds a value that is not a finite number at sample " + std::to_string(i + 1));
      read.samples[i] = x;
    }
  }
  return WavRead{std::move(read), {}};
}

TimeFileRead ReadWavOrTimeFile(const std::filesystem::path& path) {
  WholeFileRead whole = ReadWholeFile(path, kMaxWavFileBytes);
  if (!whole.bytes) return TimeFileRead{std::nullopt, std::move(whole.error)};
  const std::vector<std::uint8_t>& bytes = *whole.bytes;
  if (bytes.size() < 12 || IdAt(bytes.data()) != "RIFF" || IdAt(bytes.data() + 8) != "WAVE") return ReadTimeFile(path);
  WavRead wav = ParseWav(bytes, path.string(), kMaxTimeFileSamples);
  if (!wav.file) return TimeFileRead{std::nullopt, std::move(wav.error)};
  return TimeFileFromSamples(wav.file->sampleRate, std::move(wav.file->samples), "The WAV file \"" + path.string() + "\"");
}

}  // namespace quarvel::files
