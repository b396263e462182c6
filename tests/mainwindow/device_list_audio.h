/*
 * Puts a made-up list of input and output devices in front of one WaveAudio and forwards the
 * actual work to it. Counts and names come from the lists, while opens and format queries drop the
 * device number and go to device 0, so every listed entry leads to the same hardware. The rejected
 * rates affect the input format query alone.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/wave_audio.h"

namespace quarvel::testing {

// A sound card with a chosen device list and chosen rejected input rates in front of a real
// device (the simulated rig), which does all the playing and recording.
class DeviceListAudio : public platform::WaveAudio {
 public:
  // Keeps a reference to the device, which must therefore outlive this object. An empty list is
  // allowed and gives a count of zero.
  DeviceListAudio(platform::WaveAudio& device, std::vector<std::string> inputs, std::vector<std::string> outputs)
      : device_(device), inputs_(std::move(inputs)), outputs_(std::move(outputs)) {}

  // Looked up at each query, so a test can change it at any time and the next query follows it.
  // Empty, it rejects nothing.
  std::set<std::uint32_t> rejectedRates;

  unsigned InputDeviceCount() override { return static_cast<unsigned>(inputs_.size()); }
  unsigned OutputDeviceCount() override { return static_cast<unsigned>(outputs_.size()); }
  // at() throws std::out_of_range for an index equal to the count or above, so a wrong device
  // number shows at once.
  std::string InputDeviceName(unsigned device) override { return inputs_.at(device); }
  std::string OutputDeviceName(unsigned device) override { return outputs_.at(device); }

  platform::WaveResult QueryInputFormat(unsigned /*device*/, const platform::WaveFormat& format) override {
    // With 96000 in the set, a 96000 Hz format gets 32 without the device being asked; a 48000 Hz
    // one gets the device's own answer.
    if (rejectedRates.count(format.samplesPerSec) != 0) return kBadFormat;
    return device_.QueryInputFormat(0, format);
  }
  // Does not consult rejectedRates, so a rate the query refuses can still be opened if the device
  // takes it. The handler is passed on unwrapped.
  platform::WaveResult OpenInput(unsigned /*device*/, const platform::WaveFormat& format,
                                 InputDoneHandler onDone) override {
    return device_.OpenInput(0, format, std::move(onDone));
  }
  platform::WaveResult OpenOutput(unsigned /*device*/, const platform::WaveFormat& format) override {
    return device_.OpenOutput(0, format);
  }
  platform::WaveResult CloseInput() override { return device_.CloseInput(); }
  platform::WaveResult CloseOutput() override { return device_.CloseOutput(); }
  // Headers are forwarded by reference here and below, so the device works on the caller's own
  // objects from prepare to unprepare.
  platform::WaveResult PrepareInputHeader(platform::WaveHeader& h) override { return device_.PrepareInputHeader(h); }
  platform::WaveResult UnprepareInputHeader(platform::WaveHeader& h) override {
    return device_.UnprepareInputHeader(h);
  }
  platform::WaveResult PrepareOutputHeader(platform::WaveHeader& h) override {
    return device_.PrepareOutputHeader(h);
  }
  platform::WaveResult UnprepareOutputHeader(platform::WaveHeader& h) override {
    return device_.UnprepareOutputHeader(h);
  }
  platform::WaveResult AddInputBuffer(platform::WaveHeader& h) override { return device_.AddInputBuffer(h); }
  platform::WaveResult StartInput() override { return device_.StartInput(); }
  platform::WaveResult StopInput() override { return device_.StopInput(); }
  platform::WaveResult WriteOutput(platform::WaveHeader& h) override { return device_.WriteOutput(h); }
  platform::WaveResult PauseOutput() override { return device_.PauseOutput(); }
  platform::WaveResult RestartOutput() override { return device_.RestartOutput(); }
  platform::WaveResult ResetOutput() override { return device_.ResetOutput(); }
  std::string ErrorText(platform::WaveResult result) override { return device_.ErrorText(result); }

 private:
  static constexpr platform::WaveResult kBadFormat = 32;  // the platform's "unsupported format"

  platform::WaveAudio& device_;
  std::vector<std::string> inputs_;
  std::vector<std::string> outputs_;
};

}  // namespace quarvel::testing
