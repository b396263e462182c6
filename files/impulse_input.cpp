/*
 * Reads an impulse response from a WAV, text or time file and brings it into one form.
 * ReadImpulseSamples loads the bytes, picks the format from their content and returns the samples
 * at full length. ReadImpulseInput builds on it: a time file passes through as it is, while WAV
 * and text samples go through FitToBlock and then TimeFileFromSamples. Refusals travel up as error
 * text with an empty file, and notes about an assumed rate or a changed length are gathered for
 * the caller.
 */
#include "files/impulse_input.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "files/wav_read.h"
#include "files/whole_file_read.h"

namespace quarvel::files {
namespace {

constexpr std::size_t kSmallestBlock = std::size_t{1} << 12;
// 16384 samples are kept ahead of the peak when a long response is cut, so that what leads up to
// it survives.
constexpr std::size_t kLeadBeforePeak = std::size_t{1} << 14;

FileRead<ImpulseInput> Refused(std::string text) { return {std::nullopt, std::move(text)}; }

// A time file's read as an impulse input, with `note` and the file's channel count when it was taken.
FileRead<ImpulseInput> Taken(FileRead<TTimeFile> read, std::string note, std::uint16_t channels) {
  if (!read.file) return Refused(std::move(read.error));
  return {ImpulseInput{std::move(*read.file), std::move(note), channels}, {}};
}

// Dropping '\r' lets files with CRLF line ends parse like those with LF. The early return also
// keeps npos out of the length arithmetic for a blank line.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The whole text must be one number: "1 2" is refused because parsing stops before the end.
// from_chars takes no leading '+', so one is removed first, and it does accept "inf" and "nan",
// which the isfinite test turns away.
std::optional<double> Number(std::string_view s) {
  double value = 0.0;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The first number after the word "rate" in a comment, e.g. "# Sample rate: 48000 Hz".
std::optional<double> HeaderRate(std::string_view comment) {
  std::string lower(comment);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto at = lower.find("rate");
  if (at == std::string::npos) return std::nullopt;
  const auto start = lower.find_first_of("0123456789", at);
  if (start == std::string::npos) return std::nullopt;
  // When the number ends the comment, stop is npos and substr clamps the oversized length to what
  // is left.
  const auto stop = lower.find_first_not_of("0123456789.eE+-", start);
  return Number(std::string_view(lower).substr(start, stop - start));
}

// The strict comparison keeps the first of several equally large samples, whatever their sign.
std::size_t PeakIndex(const std::vector<double>& x) {
  std::size_t peak = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (std::abs(x[i]) > std::abs(x[peak])) peak = i;
  }
  return peak;
}

}  // namespace

std::uint16_t MeasurementChannel(std::uint16_t channels) { return channels >= 2 ? 2 : 1; }

FittedSamples FitToBlock(std::vector<double> samples, const std::string& name) {
  const std::size_t n = samples.size();
  if (n > kMaxTimeFileSamples) {
    const std::size_t peak = PeakIndex(samples);
    // The test before the subtraction keeps the unsigned difference from wrapping when the peak
    // comes early. With n = 200000 the latest start is 68928: a peak at 50000 starts the cut at
    // 33616, one at 100000 would give 83616 and is held to 68928, and one at 5000 starts it at 0.
    const std::size_t start = std::min(peak > kLeadBeforePeak ? peak - kLeadBeforePeak : 0, n - kMaxTimeFileSamples);
    std::vector<double> cut(samples.begin() + static_cast<std::ptrdiff_t>(start),
                            samples.begin() + static_cast<std::ptrdiff_t>(start + kMaxTimeFileSamples));
    return {std::move(cut), name + ": " + std::to_string(n) + " samples cut to the " +
                                std::to_string(kMaxTimeFileSamples) + " of the largest MLS size around the peak, samples " +
                                std::to_string(start + 1) + " ... " + std::to_string(start + kMaxTimeFileSamples)};
  }
  // 3000 samples go to 4096 and 5000 to 8192, while exactly 8192 stay untouched and give no note.
  const std::size_t block = std::max(kSmallestBlock, std::bit_ceil(n));
  if (block == n) return {std::move(samples), {}};
  samples.resize(block, 0.0);
  return {std::move(samples), name + ": " + std::to_string(n) + " samples padded with zeros to " + std::to_string(block)};
}

// One byte outside this set, such as a UTF-8 byte order mark or an accented letter, makes the
// answer false. An empty file is not text either.
bool LooksLikeText(std::span<const std::uint8_t> bytes) {
  return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
  });
}

FileRead<TextImpulse> ParseTextImpulse(std::span<const std::uint8_t> bytes, std::optional<double> rate,
                                       std::optional<double> unnamedRate, const std::string& name) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  TextImpulse read;
  std::optional<double> headerRate;
  std::size_t line = 0;
  for (std::size_t at = 0; at < text.size();) {
    // A last line without '\n' makes find return npos, which min turns into the text's end; at
    // then passes the size and the loop stops.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view content = Trim(text.substr(at, end - at));
    at = end + 1;
    ++line;
    if (content.empty()) continue;
    if (std::string_view("*#;%").find(content.front()) != std::string_view::npos) {
      // The first comment that yields a rate wins; a comment whose number cannot be read leaves
      // the search open for later ones.
      if (!headerRate) headerRate = HeaderRate(content);
      continue;
    }
    const std::optional<double> value = Number(content);
    if (!value) {
      return {std::nullopt, "The text response " + name + " holds \"" + std::string(content.substr(0, 40)) +
                                "\" at line " + std::to_string(line) + ", not one number"};
    }
    read.samples.push_back(*value);
  }
  if (read.samples.empty()) return {std::nullopt, "The text response " + name + " holds no sample"};
  read.rateUnnamed = !rate && !headerRate && unnamedRate;
  // With no explicit rate, a header of 48000 beats an unnamedRate of 44100. The 0.0 is only a
  // placeholder, as the next test refuses that case.
  read.rate = rate.value_or(headerRate.value_or(unnamedRate.value_or(0.0)));
  if (!rate && !headerRate && !unnamedRate) {
    return {std::nullopt,
            "The text response " + name + " names no sample rate; give it (a comment line \"# rate 48000\" or --rate)"};
  }
  // Written as a negated comparison so that a NaN passed in by the caller is refused as well.
  if (!(read.rate > 0.0) || read.rate > 1e7) {
    return {std::nullopt, "The text response " + name + " has a sample rate of " + std::to_string(read.rate) + " Hz"};
  }
  return {std::move(read), {}};
}

FileRead<ImpulseSamples> ReadImpulseSamples(const std::filesystem::path& path, const ImpulseInputOptions& options) {
  const auto refused = [](std::string text) { return FileRead<ImpulseSamples>{std::nullopt, std::move(text)}; };
  FileRead<std::vector<std::uint8_t>> whole = ReadWholeFile(path, kMaxWavFileBytes);
  if (!whole.file) return refused(std::move(whole.error));
  const std::vector<std::uint8_t>& bytes = *whole.file;
  const std::string name = "\"" + path.string() + "\"";
  ImpulseSamples read;
  if (bytes.size() >= 4 && std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) == "RIFF") {
    // Samples are asked for in 16-bit units with all channels interleaved, since the channel is
    // picked below. The sample limit equals the byte limit, which the file's size has already met.
    FileRead<TWavFile> wav = ParseWavSamples(bytes, {.maxSamples = kMaxWavFileBytes,
                                                     .limitText = "",
                                                     .widePcm = true,
                                                     .doubleFloat = true,
                                                     .pcmFullScaleOne = false,
                                                     .pcm16BitUnits = true,
                                                     .severalChannels = true});
    if (!wav.file) return refused("The WAV file " + name + " " + wav.error + ".");
    const std::uint16_t channels = wav.file->channels;
    const std::uint16_t channel = options.channel.value_or(MeasurementChannel(channels));
    // Channel numbers start at 1, so 0 is refused. A channel count of 0 fails here too, before it
    // could become the divisor below.
    if (channel < 1 || channel > channels) {
      return refused("The WAV file " + name + " has no channel " + std::to_string(channel) + "; it has " +
                     std::to_string(channels) + ".");
    }
    read.rate = wav.file->sampleRate;
    read.channels = channels;
    read.samples.resize(wav.file->samples.size() / channels);
    for (std::size_t i = 0; i < read.samples.size(); ++i) {
      // Picks one channel out of the interleaved frames: for channel 2 of 2 the indices are 1, 3,
      // 5 and so on.
      read.samples[i] = wav.file->samples[i * channels + channel - 1];
    }
  } else if (LooksLikeText(bytes)) {
    if (options.channel && *options.channel != 1) {
      return refused("The text response " + name + " has no channel " + std::to_string(*options.channel) +
                     "; it has 1.");
    }
    FileRead<TextImpulse> text = ParseTextImpulse(bytes, options.textRate, options.unnamedTextRate, name);
    if (!text.file) return refused(text.error + ".");
    read.rate = text.file->rate;
    if (text.file->rateUnnamed) {
      read.note = name + " names no sample rate: taken as " + std::to_string(std::lround(read.rate)) + " Hz";
    }
    read.samples = std::move(text.file->samples);
  } else {
    // This reader takes the path and not the bytes already loaded, and its error text is passed on
    // unchanged.
    FileRead<TTimeFile> time = ReadTimeFile(path);
    if (!time.file) return refused(std::move(time.error));
    read.rate = time.file->rateRecord;
    // The samples are copied before the time file is moved from in the next line; the other order
    // would read a moved-from object.
    read.samples = time.file->samples;
    read.timeFile = std::move(time.file);
  }
  return {std::move(read), {}};
}

FileRead<ImpulseInput> ReadImpulseInput(const std::filesystem::path& path, const ImpulseInputOptions& options) {
  FileRead<ImpulseSamples> read = ReadImpulseSamples(path, options);
  if (!read.file) return Refused(std::move(read.error));
  // A time file is returned whole, without fitting or a note.
  if (read.file->timeFile) return {ImpulseInput{std::move(*read.file->timeFile), {}, 1}, {}};
  const std::string name = "\"" + path.string() + "\"";
  FittedSamples fitted = FitToBlock(std::move(read.file->samples), name);
  std::string note = read.file->note;
  // An assumed rate and a changed length can both apply; each then gets its own line, the rate
  // first.
  if (!note.empty() && !fitted.note.empty()) note += "\n";
  note += fitted.note;
  return Taken(TimeFileFromSamples(read.file->rate, std::move(fitted.samples), "The file " + name), std::move(note),
               read.file->channels);
}

}  // namespace quarvel::files
