#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wave_audio.h"

namespace quarvel::platform {

// Result codes of the combined list itself, in a block of their own.
constexpr WaveResult kCombinedBadDevice = 0x5301;     // no device with this number in any backend
constexpr WaveResult kCombinedNotOpen = 0x5302;       // no device of this direction is open
constexpr WaveResult kCombinedAlreadyOpen = 0x5303;   // a device of this direction is open already
constexpr WaveResult kCombinedMixedBackends = 0x5304; // input and output on different backends

// The devices of several backends as one list: each direction numbers the devices of the
// first backend, then those of the next, and so on. Every call goes to the backend that owns
// the open device of its direction; an input and an output must share one backend, since
// only a backend can start its playback and recording on the same frame.
class CombinedWaveAudio : public WaveAudio {
 public:
  // Backends in listing order (real devices first, the simulated rig last).
  explicit CombinedWaveAudio(std::vector<std::unique_ptr<WaveAudio>> backends);

  unsigned InputDeviceCount() override;
  unsigned OutputDeviceCount() override;
  std::string InputDeviceName(unsigned device) override;
  std::string OutputDeviceName(unsigned device) override;
  WaveResult QueryInputFormat(unsigned device, const WaveFormat& format) override;
  WaveResult OpenInput(unsigned device, const WaveFormat& format, InputDoneHandler onDone) override;
  WaveResult OpenOutput(unsigned device, const WaveFormat& format) override;
  WaveResult CloseInput() override;
  WaveResult CloseOutput() override;
  WaveResult PrepareInputHeader(WaveHeader& header) override;
  WaveResult UnprepareInputHeader(WaveHeader& header) override;
  WaveResult PrepareOutputHeader(WaveHeader& header) override;
  WaveResult UnprepareOutputHeader(WaveHeader& header) override;
  WaveResult AddInputBuffer(WaveHeader& header) override;
  WaveResult StartInput() override;
  WaveResult StopInput() override;
  WaveResult WriteOutput(WaveHeader& header) override;
  WaveResult PauseOutput() override;
  WaveResult RestartOutput() override;
  WaveResult ResetOutput() override;
  // The combined list's own codes, else the text of the backend that last returned the code.
  std::string ErrorText(WaveResult result) override;

 private:
  struct Located {
    std::size_t backend;
    unsigned device;
  };
  std::optional<Located> Locate(unsigned device, bool input);
  WaveResult Noted(std::size_t backend, WaveResult result);
  template <typename Call>
  WaveResult OnInput(Call call);
  template <typename Call>
  WaveResult OnOutput(Call call);

  std::vector<std::unique_ptr<WaveAudio>> backends_;
  std::optional<std::size_t> input_;
  std::optional<std::size_t> output_;
  std::map<WaveResult, std::size_t> lastSource_;  // which backend last returned a code
};

}  // namespace quarvel::platform
