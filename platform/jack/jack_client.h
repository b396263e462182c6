#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/capture/capture_core.h"
#include "platform/capture/float_transfer.h"
#include "platform/jack/jack_routes.h"

namespace quarvel::platform::jack {

// One connection to the JACK server: the client "Quarvel" with its ports out, in_left and
// in_right, registered and activated when it is opened and kept until it is destroyed. Its
// process callback feeds the capture core (mono input records in_right, stereo in_left and
// in_right); it reads `inputChannels` (0: input closed) and never allocates, locks or blocks.
// All other calls from the UI thread.
class JackClient {
 public:
  // Nullptr when no server answers (none is started).
  static std::unique_ptr<JackClient> Open(capture::CaptureCore& core,
                                          const std::atomic<std::uint16_t>& inputChannels);
  ~JackClient();
  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  // The server shut down or threw the client out; nothing works on it any more.
  bool Gone() const { return gone_.load(std::memory_order_acquire); }
  std::uint32_t SampleRate() const { return jack_get_sample_rate(client_); }
  std::string Name() const { return jack_get_client_name(client_); }

  // The present connections of our ports, out first.
  std::vector<JackRoute> Routes() const;
  bool PeerExists(const std::string& peer) const;
  // The names of the clients that left the server since the last call.
  std::set<std::string> TakeDepartures();
  bool HasDepartures();
  // False when JACK refuses (no such peer, wrong direction).
  bool Connect(const JackRoute& route);
  void DisconnectAll();
  // out to the first physical playback port, in_left and in_right from the first two
  // physical capture ports, those that exist.
  void ConnectPhysical();
  // Playback latency of out plus capture latency of `inPort`, in frames, as JACK reports
  // them for the present connections.
  std::uint32_t RoundTrip(std::string_view inPort) const;
  // The float capture on the same process callback: out, in_left and in_right as they are.
  // Shared, so that a capture outlives a client replaced after a loss.
  std::shared_ptr<capture::FloatTransfer> FloatTransferSlot() const { return float_; }

 private:
  JackClient(jack_client_t* client, capture::CaptureCore& core,
             const std::atomic<std::uint16_t>& inputChannels);
  static int Process(jack_nframes_t frames, void* self);
  static int Xrun(void* self);
  static void ShutDown(jack_status_t, const char*, void* self);
  static void ClientRegistration(const char* name, int registered, void* self);
  jack_port_t* Port(std::string_view name) const;
  std::string FullName(std::string_view port) const;

  static constexpr std::size_t kChunkFrames = 2048;

  jack_client_t* client_;
  capture::CaptureCore& core_;
  const std::atomic<std::uint16_t>& inputChannels_;
  jack_port_t* out_ = nullptr;
  jack_port_t* inLeft_ = nullptr;
  jack_port_t* inRight_ = nullptr;
  std::vector<float> interleaved_;  // stereo input of one chunk; allocated here, not in the callback
  std::shared_ptr<capture::FloatTransfer> float_ = std::make_shared<capture::FloatTransfer>();
  std::atomic<bool> xrun_{false};
  std::atomic<bool> gone_{false};
  // Filled on the library's notification thread (not the process thread), taken on the UI thread.
  std::mutex departuresMutex_;
  std::set<std::string> departures_;
};

}  // namespace quarvel::platform::jack
