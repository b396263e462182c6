/*
 * Lays out a mono float WAV in memory and passes the finished bytes to WriteWholeFile.
 * FloatWavInfo turns a measurement into the cue position and the INFO texts, and FloatWavBytes
 * appends the chunks to one growing vector: format, fact, data, the cue when there is one, then
 * LIST. The INFO list is built first in its own vector because its size has to be written ahead of
 * it. The RIFF size is patched in last.
 */
#include "files/wav_float.h"

#include <bit>
#include <cmath>

#include "common/number_text.h"
#include "files/little_endian.h"
#include "files/whole_file_write.h"

namespace quarvel::files {

namespace {

constexpr std::uint16_t kIeeeFloat = 3;

// The array of 5 is four characters and the literal's closing zero, so an identifier of another
// length does not compile; the zero is not written.
void AppendId(std::vector<std::uint8_t>& out, const char (&id)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

// An INFO text: zero-terminated, padded to an even size as every RIFF chunk is.
void AppendInfoText(std::vector<std::uint8_t>& out, const char (&id)[5], const std::string& text) {
  AppendId(out, id);
  // The size counts the closing zero but not the pad byte: "Quarvel" gives 8 and no pad, while a
  // text of 8 characters gives 9 and one pad.
  AppendLittleEndian(out, text.size() + 1, 4);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  if ((text.size() + 1) % 2 != 0) out.push_back(0);
}

std::string ExcitationText(const TFloatWavMeasurement& m) {
  if (!m.sweep) return "MLS order " + std::to_string(m.mlsOrder);
  // To the millisecond: a synchronized sweep's length is a whole number of samples, seldom of ms.
  return "exponential sweep of " + common::FormatNumber(std::round(m.sweep->seconds * 1000.0) / 1000.0) + " s from " +
         common::FormatNumber(m.sweep->fromHz) + " Hz to " + common::FormatNumber(m.sweep->toHz) + " Hz";
}

}  // namespace

TFloatWavInfo FloatWavInfo(const TFloatWavMeasurement& m) {
  // A negative lag has no unsigned form: -1 would turn into 4294967295, so it becomes an absent
  // origin instead.
  return {.sampleRate = m.sampleRate,
          .timeOrigin = m.originLag >= 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(m.originLag))
                                         : std::nullopt,
          .software = "Quarvel",
          .comment = "Quarvel impulse response, " + ExcitationText(m) + ", " + std::to_string(m.averages) +
                     (m.averages == 1 ? " average, " : " averages, ") + m.correction};
}

std::vector<std::uint8_t> FloatWavBytes(std::span<const double> response, const TFloatWavInfo& info) {
  const std::uint64_t count = response.size();
  std::vector<std::uint8_t> infoChunk;
  AppendId(infoChunk, "INFO");
  AppendInfoText(infoChunk, "ISFT", info.software);
  AppendInfoText(infoChunk, "ICMT", info.comment);

  std::vector<std::uint8_t> out;
  // The fixed parts take 102 bytes with a cue chunk and 66 without, so 128 covers them and the
  // vector does not reallocate.
  out.reserve(128 + 4 * response.size() + infoChunk.size());
  AppendId(out, "RIFF");
  AppendLittleEndian(out, 0, 4);  // filled in below, once the size is known
  AppendId(out, "WAVE");
  AppendId(out, "fmt ");
  AppendLittleEndian(out, 18, 4);
  AppendLittleEndian(out, kIeeeFloat, 2);
  AppendLittleEndian(out, 1, 2);  // mono
  AppendLittleEndian(out, info.sampleRate, 4);
  AppendLittleEndian(out, std::uint64_t{info.sampleRate} * 4, 4);
  AppendLittleEndian(out, 4, 2);   // block align
  AppendLittleEndian(out, 32, 2);  // bits
  AppendLittleEndian(out, 0, 2);   // no extension
  AppendId(out, "fact");
  AppendLittleEndian(out, 4, 4);
  AppendLittleEndian(out, count, 4);
  AppendId(out, "data");
  AppendLittleEndian(out, 4 * count, 4);
  for (double x : response) AppendLittleEndian(out, std::bit_cast<std::uint32_t>(static_cast<float>(x)), 4);
  if (info.timeOrigin) {
    AppendId(out, "cue ");
    // The count field, then six 4-byte fields for the single point.
    AppendLittleEndian(out, 4 + 24, 4);
    AppendLittleEndian(out, 1, 4);  // one cue point
    AppendLittleEndian(out, 1, 4);  // its identifier
    AppendLittleEndian(out, *info.timeOrigin, 4);  // position in play order
    AppendId(out, "data");
    AppendLittleEndian(out, 0, 4);  // chunk start and block start: 0 in a file of one data chunk
    AppendLittleEndian(out, 0, 4);
    AppendLittleEndian(out, *info.timeOrigin, 4);  // sample offset
  }
  // INFO and its padded texts add up to an even size, so this chunk needs no pad of its own.
  AppendId(out, "LIST");
  AppendLittleEndian(out, infoChunk.size(), 4);
  out.insert(out.end(), infoChunk.begin(), infoChunk.end());

  // The RIFF size leaves out the identifier and the size field itself, 8 bytes.
  const std::uint64_t riffSize = out.size() - 8;
  for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riffSize >> (8 * i));
  return out;
}

std::string ExportFloatWav(const std::filesystem::path& path, std::span<const double> response,
                           const TFloatWavInfo& info) {
  return WriteWholeFile(path, FloatWavBytes(response, info));
}

}  // namespace quarvel::files
