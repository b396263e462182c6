#include "platform/jack/jack_wave_audio.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "platform/capture/capture_codes.h"
#include "platform/capture/wave_checks.h"

namespace quarvel::platform::jack {
namespace {

using namespace capture;

// JACK calls back every period (at most a few hundred milliseconds); this long without a
// callback while a capture waits means the server is gone. Well below the 10-second watchdog.
constexpr std::chrono::milliseconds kSilenceLimit{3000};

// Replaces libjack's default printing for the whole process, errors and information alike.
void IgnoreJackMessage(const char*) {}

std::unique_ptr<JackClient> OpenQuietly(CaptureCore& core, const std::atomic<std::uint16_t>& channels) {
  // libjack reports a missing server on standard error; the device list says it already.
  jack_set_error_function(IgnoreJackMessage);
  jack_set_info_function(IgnoreJackMessage);
  return JackClient::Open(core, channels);
}

}  // namespace

JackWaveAudio::JackWaveAudio(Application& app)
    : StreamingWaveAudio(app, kSilenceLimit), client_(OpenQuietly(core(), inputChannels_)) {
  serving_ = client_ != nullptr;
  if (serving_) rate_ = client_->SampleRate();
}

JackWaveAudio::~JackWaveAudio() {
  core().SetInputStarted(false);
  core().ReclaimInput();
  core().ResetOutput();
  client_.reset();
}

std::string JackWaveAudio::ClientName() const { return client_ ? client_->Name() : std::string(); }

void JackWaveAudio::RestoreRoutes(const SettingsStore& store) {
  if (EnsureClient() != kWaveOk) return;
  const auto stored = store.ReadString(kRoutesValue);
  if (stored) {
    // Those whose peer is not there yet are kept for its arrival.
    knownRoutes_ = DecodeRoutes(*stored);
    ConnectThoseThatExist(knownRoutes_);
  } else {
    client_->ConnectPhysical();
  }
  Remember();
}

void JackWaveAudio::SaveRoutes(SettingsStore& store) {
  // Without a server at construction no routes were ever seen; writing now would overwrite the
  // stored ones with an empty list.
  if (!serving_) return;
  Remember();
  store.WriteString(kRoutesValue, EncodeRoutes(knownRoutes_));
}

std::string JackWaveAudio::ConnectExactly(const std::vector<JackRoute>& routes) {
  if (EnsureClient() != kWaveOk) return "no JACK server is running";
  client_->DisconnectAll();
  knownRoutes_.clear();
  awayRoutes_.clear();
  std::string error;
  for (const JackRoute& route : routes) {
    if (!client_->Connect(route) && error.empty()) {
      error = "JACK cannot connect " + route.port + " and \"" + route.peer + "\"";
    }
  }
  Remember();
  return error;
}

std::vector<JackRoute> JackWaveAudio::Routes() {
  Remember();
  std::vector<JackRoute> present;
  for (const JackRoute& route : knownRoutes_) {
    if (std::find(awayRoutes_.begin(), awayRoutes_.end(), route) == awayRoutes_.end()) present.push_back(route);
  }
  return present;
}

std::vector<JackWaveAudio::PortLatency> JackWaveAudio::RoundTrips() {
  if (!Live()) return {};
  const auto routes = client_->Routes();
  const auto connected = [&](std::string_view port) {
    return std::any_of(routes.begin(), routes.end(), [&](const JackRoute& r) { return r.port == port; });
  };
  std::vector<PortLatency> trips;
  if (!connected(kOutPort)) return trips;
  for (const std::string_view port : {kInLeftPort, kInRightPort}) {
    if (connected(port)) trips.push_back({std::string(port), client_->RoundTrip(port)});
  }
  return trips;
}

void JackWaveAudio::ConnectThoseThatExist(const std::vector<JackRoute>& routes) {
  for (const JackRoute& route : routes) {
    // Routes to absent peers are skipped without an error, as a device may be missing from this
    // run.
    if (client_->PeerExists(route.peer)) client_->Connect(route);
  }
}

void JackWaveAudio::Remember() {
  if (!Live()) return;
  // JACK drops the routes of a client that ends. One that restarted since the last look has
  // its ports again but none of its routes: it counts as away and back, not as rewired.
  const std::set<std::string> departed = client_->TakeDepartures();
  const auto leftAndCameBack = [&](const JackRoute& route) {
    return departed.contains(route.peer.substr(0, route.peer.find(':'))) ||
           std::find(awayRoutes_.begin(), awayRoutes_.end(), route) != awayRoutes_.end();
  };
  std::vector<JackRoute> present = client_->Routes();
  std::vector<JackRoute> away;
  for (const JackRoute& route : knownRoutes_) {
    if (std::find(present.begin(), present.end(), route) != present.end()) continue;
    if (!client_->PeerExists(route.peer)) {
      away.push_back(route);
    } else if (leftAndCameBack(route) && client_->Connect(route)) {
      present.push_back(route);
    }
    // Otherwise someone disconnected it while both ends stayed: it is gone.
  }
  knownRoutes_ = std::move(present);
  knownRoutes_.insert(knownRoutes_.end(), away.begin(), away.end());
  awayRoutes_ = std::move(away);
}

WaveResult JackWaveAudio::EnsureClient() {
  if (!serving_) return kNoDevice;
  if (!client_ || client_->Gone()) {
    // The server went away: a new client on the server of the same name, when one runs again.
    client_.reset();
    client_ = OpenQuietly(core(), inputChannels_);
    if (!client_) return kServerNotRunning;
    if (client_->SampleRate() == rate_) {
      ConnectThoseThatExist(knownRoutes_);
      Revive();
    }
  }
  // A server back at another rate keeps its client, idle, until it ends: asking it again at
  // every call would only give the same answer.
  if (client_->SampleRate() != rate_) {
    returnedRate_ = client_->SampleRate();
    return kServerRateChanged;
  }
  return kWaveOk;
}

bool JackWaveAudio::Live() const { return client_ && !client_->Gone() && client_->SampleRate() == rate_; }

void JackWaveAudio::Revive() {
  // What the lost capture left unplayed must not run into the next one.
  core().ResetOutput();
  if (input().open) NewGeneration();
}

void JackWaveAudio::NewGeneration() {
  if (++generation_ == 0) ++generation_;
  core().SetLiveGeneration(generation_);
}

std::string JackWaveAudio::DeviceName(Direction direction, unsigned device) const {
  return device < DeviceCount(direction) ? kDeviceName : std::string();
}

WaveResult JackWaveAudio::CheckFormat(Direction direction, unsigned device, const WaveFormat& format) {
  if (!serving_) return kNoDevice;
  if (device > 0) return kBadDeviceId;
  // One playback port, two capture ports.
  const std::uint16_t maxChannels = direction == Direction::kInput ? 2 : 1;
  if (!IsPcm16(format) || format.channels > maxChannels || format.samplesPerSec != rate_) {
    return kBadFormat;
  }
  return kWaveOk;
}

WaveResult JackWaveAudio::Opened(Direction direction) {
  if (direction == Direction::kInput) {
    inputChannels_.store(input().format.channels, std::memory_order_release);
    NewGeneration();
  }
  return kWaveOk;
}

void JackWaveAudio::Closing(Direction direction) {
  if (direction == Direction::kInput) {
    core().SetLiveGeneration(0);
    inputChannels_.store(0, std::memory_order_release);
  }
}

WaveResult JackWaveAudio::ConnectForCapture() {
  if (const WaveResult result = EnsureClient()) return result;
  // A peer that came back since the last capture is wired before this one.
  if (!awayRoutes_.empty() || client_->HasDepartures()) Remember();
  return kWaveOk;
}

WaveResult JackWaveAudio::BeforeQueueingInput() {
  if (const WaveResult result = ConnectForCapture()) return result;
  // A capture given up as lost on a server that still runs gets its chance again.
  if (core().Lost()) Revive();
  return kWaveOk;
}

std::string JackWaveAudio::ErrorText(WaveResult result) {
  const std::string rate = std::to_string(rate_) + " Hz";
  if (result == kServerNotRunning) {
    return "No JACK server is running: it ended, or it was not started again yet. Start it again "
           "under the same name, at " + rate + "; the next RUN connects to it, with the routes last seen.";
  }
  if (result == kServerRateChanged) {
    const std::string now = std::to_string(returnedRate_) + " Hz";
    return "The JACK server runs at " + now + " now; this program measures at " + rate +
           ", the rate the server had when it started. Restart the server at " + rate +
           ", or restart the program to measure at " + now + ".";
  }
  if (result == kBadFormat && serving_) {
    return "The JACK server runs at " + std::to_string(rate_) +
           " Hz; the sound device takes 16-bit PCM at that rate only, one output channel and up "
           "to two input channels.";
  }
  std::string text = SharedCodeText(result);
  return text.empty() ? "Unknown sound device error " + std::to_string(result) + "." : text;
}

}  // namespace quarvel::platform::jack
