#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/capture/streaming_wave_audio.h"
#include "platform/jack/jack_client.h"
#include "platform/jack/jack_routes.h"
#include "platform/settings_store.h"
#include "platform/wave_audio.h"

namespace quarvel::platform::jack {

// The JACK server (or PipeWire's JACK library) as one input and one output device, both
// "JACK", listed only when a server answered when this was built. The client "Quarvel" is
// opened then, with its ports, for the life of this object: opening and closing the devices
// start and stop the flow of samples only, and no connection is touched but by the route
// calls below. The rate is the server's; formats at other rates are kBadFormat.
//
// A capture follows the start rule of the capture core: recording and playback begin on the
// same frame, so the recording lags by the loop's round trip. An xrun during a capture is
// kInputOverflow from the next StopInput. A server that ends during a capture hands the
// buffer back with kDeviceLost, reported once. The devices open and close without a server;
// the next call that moves samples (a new buffer, a write, a start, a restart) connects to a server that
// has come back, with the routes last seen, or fails with kServerNotRunning or
// kServerRateChanged. Routes to a peer client that is away are kept and made again when it
// returns. Result codes are those of capture_codes.h and the two below. All calls from the
// UI thread.
class JackWaveAudio : public capture::StreamingWaveAudio {
 public:
  static constexpr const char* kDeviceName = "JACK";
  // Routes between runs: one string value, a "PORT=PEER" line per connection (jack_routes.h).
  static constexpr const char* kRoutesValue = "JACK Routes";
  // No server answers under the name the program started with.
  static constexpr WaveResult kServerNotRunning = 96;
  // A server answers again, at another rate than the one the program measures at.
  static constexpr WaveResult kServerRateChanged = 97;

  struct PortLatency {
    std::string port;
    std::uint32_t frames;
  };

  // Connects to the server JACK_DEFAULT_SERVER names, if one runs; never starts one and
  // prints nothing when none does.
  explicit JackWaveAudio(Application& app);
  ~JackWaveAudio() override;
  JackWaveAudio(const JackWaveAudio&) = delete;
  JackWaveAudio& operator=(const JackWaveAudio&) = delete;

  // A server answered at construction: the devices are listed.
  bool Serving() const { return serving_; }
  std::string ClientName() const;
  std::uint32_t ServerRate() const { return rate_; }
  // The client, for the float capture that shares it; null or Gone() after a loss, until a
  // call that moves samples connects again.
  JackClient* Client() const { return client_.get(); }
  // Before a capture (this one's, or the float capture's on the same client): a live client
  // at our rate, connected again with the routes last seen after the server came back, and
  // the routes of a peer back since made again; kServerNotRunning or kServerRateChanged
  // without one.
  WaveResult ConnectForCapture();
  // Keeps the present routes, to restore them on a server that comes back, and those whose
  // peer is away; makes again those whose peer has come back.
  void Remember();

  // At a program's start: the stored routes whose peers exist, else (nothing stored) the
  // physical ports. Connects nothing else.
  void RestoreRoutes(const SettingsStore& store);
  // At a program's end: the present routes (or those last seen, when the server is gone).
  void SaveRoutes(SettingsStore& store);
  // Exactly these routes and no others; on failure the text names the route JACK refused.
  std::string ConnectExactly(const std::vector<JackRoute>& routes);
  // The present connections of our ports (not those kept for a peer that is away).
  std::vector<JackRoute> Routes();
  // The round trip JACK reports from out to each connected input, for the present
  // connections; none while out is not connected.
  std::vector<PortLatency> RoundTrips();

  std::string ErrorText(WaveResult result) override;

 private:
  unsigned DeviceCount(Direction) const override { return serving_ ? 1 : 0; }
  std::string DeviceName(Direction direction, unsigned device) const override;
  WaveResult CheckFormat(Direction direction, unsigned device, const WaveFormat& format) override;
  WaveResult Opened(Direction direction) override;
  void Closing(Direction direction) override;
  WaveResult EnsureRunning() override { return EnsureClient(); }
  WaveResult BeforeQueueingInput() override;
  // A lost capture on a server that still runs, or one that came back, gets its chance again
  // at the next queued buffer.
  bool LossNeedsReopen() const override { return false; }
  // After the capture, not at its start, where it would delay the start.
  void CaptureStopped() override { Remember(); }

  // A live client at our rate, connecting again after the server went away;
  // kServerNotRunning or kServerRateChanged without one.
  WaveResult EnsureClient();
  bool Live() const;
  // After a loss: forgets the output's rest and gives the open input a fresh generation,
  // so that it can run again.
  void Revive();
  void NewGeneration();
  void ConnectThoseThatExist(const std::vector<JackRoute>& routes);

  std::atomic<std::uint16_t> inputChannels_{0};
  std::unique_ptr<JackClient> client_;
  bool serving_ = false;
  std::uint32_t rate_ = 0;
  std::uint32_t returnedRate_ = 0;  // of a server that came back at another rate
  std::vector<JackRoute> knownRoutes_;
  std::vector<JackRoute> awayRoutes_;  // part of knownRoutes_: their peer port was missing
  std::uint32_t generation_ = 0;
};

}  // namespace quarvel::platform::jack
