#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quarvel::platform {

// Result of every device call: 0 is success, anything else a code that ErrorText explains.
using WaveResult = std::uint32_t;
constexpr WaveResult kWaveOk = 0;

constexpr std::uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
  std::uint16_t formatTag = kWaveFormatPcm;
  std::uint16_t channels = 1;
  std::uint32_t samplesPerSec = 44100;
  std::uint32_t avgBytesPerSec = 88200;
  std::uint16_t blockAlign = 2;
  std::uint16_t bitsPerSample = 16;
};

// 16-bit PCM, `channels` interleaved, at `rate` frames per second.
constexpr WaveFormat Pcm16Format(std::uint16_t channels, std::uint32_t rate) {
  WaveFormat format;
  format.channels = channels;
  format.samplesPerSec = rate;
  format.blockAlign = static_cast<std::uint16_t>(2 * channels);
  format.avgBytesPerSec = rate * format.blockAlign;
  return format;
}

// Header flags, with the platform's values.
constexpr std::uint32_t kWaveHeaderDone = 0x01;
constexpr std::uint32_t kWaveHeaderPrepared = 0x02;
constexpr std::uint32_t kWaveHeaderBeginLoop = 0x04;
constexpr std::uint32_t kWaveHeaderEndLoop = 0x08;

// One whole buffer handed to a device. The caller owns `data`; a device reads or writes it
// only between queueing and the buffer's notification (input) or reset (output).
struct WaveHeader {
  std::uint8_t* data = nullptr;
  std::uint32_t bufferLength = 0;   // bytes
  std::uint32_t bytesRecorded = 0;  // input: bytes filled when the buffer is handed back
  std::uint32_t flags = 0;
  std::uint32_t loops = 0;          // output with begin and end loop: times to play the buffer
};

// The sound card as a pair of wave devices: one input and one output open at a time.
// All calls come from the UI thread.
class WaveAudio {
 public:
  // Called on the UI thread once for every filled input buffer and once for a buffer handed
  // back by StopInput (with bytesRecorded telling how much was filled).
  using InputDoneHandler = std::function<void(WaveHeader& header)>;

  virtual ~WaveAudio() = default;

  virtual unsigned InputDeviceCount() = 0;
  virtual unsigned OutputDeviceCount() = 0;
  virtual std::string InputDeviceName(unsigned device) = 0;
  virtual std::string OutputDeviceName(unsigned device) = 0;

  // kWaveOk when the input device would accept the format; opens nothing.
  virtual WaveResult QueryInputFormat(unsigned device, const WaveFormat& format) = 0;

  virtual WaveResult OpenInput(unsigned device, const WaveFormat& format, InputDoneHandler onDone) = 0;
  virtual WaveResult OpenOutput(unsigned device, const WaveFormat& format) = 0;
  virtual WaveResult CloseInput() = 0;
  virtual WaveResult CloseOutput() = 0;

  virtual WaveResult PrepareInputHeader(WaveHeader& header) = 0;
  virtual WaveResult UnprepareInputHeader(WaveHeader& header) = 0;
  virtual WaveResult PrepareOutputHeader(WaveHeader& header) = 0;
  virtual WaveResult UnprepareOutputHeader(WaveHeader& header) = 0;

  // Queues the buffer; it is filled from the moment recording starts.
  virtual WaveResult AddInputBuffer(WaveHeader& header) = 0;
  virtual WaveResult StartInput() = 0;
  // Stops recording and hands a queued buffer back through the handler.
  virtual WaveResult StopInput() = 0;

  // Plays the whole buffer (looped when its flags say so), beginning at once unless paused.
  virtual WaveResult WriteOutput(WaveHeader& header) = 0;
  virtual WaveResult PauseOutput() = 0;
  virtual WaveResult RestartOutput() = 0;
  // Aborts playback and forgets the written buffer.
  virtual WaveResult ResetOutput() = 0;

  // A readable text for a result code, at most 256 characters.
  virtual std::string ErrorText(WaveResult result) = 0;
};

}  // namespace quarvel::platform
