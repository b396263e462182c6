#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/capture/capture_core.h"
#include "platform/portaudio/device_list.h"

namespace quarvel::platform::portaudio {

// What a stream's callback is handed.
struct StreamContext {
  capture::CaptureCore* core = nullptr;
  std::size_t outputChannels = 0;
};

// One direction of the streams to open.
struct StreamEnd {
  const DeviceEntry* device = nullptr;
  int channels = 1;
  double sampleRate = 44100;
};

// The running PortAudio streams that feed a CaptureCore: one duplex stream when both
// directions share a host API (so that input and output frames line up), else one per
// direction. UI thread only.
class StreamSet {
 public:
  explicit StreamSet(capture::CaptureCore& core) : core_(core) {}
  ~StreamSet() { Close(); }
  StreamSet(const StreamSet&) = delete;
  StreamSet& operator=(const StreamSet&) = delete;

  // Opens and starts streams for the given ends (null: direction unused); closes any open
  // ones first. Returns a PortAudio error; on failure nothing is left open.
  int Open(const StreamEnd* input, const StreamEnd* output);
  void Close();
  bool IsOpen() const { return !streams_.empty(); }
  bool HasInput() const { return hasInput_; }
  bool HasOutput() const { return hasOutput_; }
  // A JACK stream whose server went away is left open: closing it would make PortAudio wait
  // ten minutes for a server that never answers. PortAudio must then not be terminated.
  bool Abandoned() const { return abandoned_; }

 private:
  struct Stream {
    void* stream = nullptr;  // PaStream
    bool jack = false;
    bool started = false;
  };

  int OpenOne(const StreamEnd* input, const StreamEnd* output, StreamContext& context);

  capture::CaptureCore& core_;
  std::array<StreamContext, 2> contexts_{};
  std::vector<Stream> streams_;
  std::uint32_t generation_ = 0;
  bool hasInput_ = false;
  bool hasOutput_ = false;
  bool abandoned_ = false;
};

}  // namespace quarvel::platform::portaudio
