#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

namespace quarvel::testing {

// The test's own JACK client: it routes ports and can stall one cycle to force an xrun.
class JackPatchbay {
 public:
  JackPatchbay();  // on the server JACK_DEFAULT_SERVER names
  ~JackPatchbay();
  JackPatchbay(const JackPatchbay&) = delete;
  JackPatchbay& operator=(const JackPatchbay&) = delete;

  bool ok() const { return client_ != nullptr; }
  // Full names of the audio ports of `client`: its outputs (signal sources) or its inputs.
  std::vector<std::string> Ports(const std::string& client, bool outputs) const;
  void DisconnectAll(const std::string& port);
  bool Connect(const std::string& source, const std::string& destination);
  // Returns once the server has run a few cycles, so routes made before are in effect.
  // False when it has not within five seconds.
  bool Settle();
  // The next cycle of this client takes `milliseconds` longer than a period allows.
  void StallNextCycle(int milliseconds) { stallMs_.store(milliseconds); }

 private:
  static int Process(jack_nframes_t frames, void* self);

  jack_client_t* client_ = nullptr;
  std::atomic<unsigned> cycles_{0};
  std::atomic<int> stallMs_{0};
};

// Coefficients of y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  // |H| at `hz` for a sample rate of `rate`, in dB.
  double GainDb(double hz, double rate) const;
};

// A device under test in the JACK graph: "in" through the biquad to "out", delayed by
// `delay` frames.
class JackFilterClient {
 public:
  JackFilterClient(const Biquad& filter, int delay);
  ~JackFilterClient();
  JackFilterClient(const JackFilterClient&) = delete;
  JackFilterClient& operator=(const JackFilterClient&) = delete;

  bool ok() const { return client_ != nullptr; }
  std::string input() const;
  std::string output() const;

 private:
  static int Process(jack_nframes_t frames, void* self);

  Biquad filter_;
  // Filtered samples, delay + 1; allocated here, never in the callback.
  std::vector<float> delayLine_;
  std::size_t delayPosition_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
  jack_client_t* client_ = nullptr;
  jack_port_t* in_ = nullptr;
  jack_port_t* out_ = nullptr;
};

}  // namespace quarvel::testing
