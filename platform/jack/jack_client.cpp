/*
 * Connects the program to a JACK server as one client with an output and two input ports. In each
 * period Process feeds the capture core first and the float capture second, both on the same port
 * buffers. The library's other callbacks only leave notes for later: an xrun flag that the next
 * Process consumes, a loss flag, and the names of departed clients under a mutex. The remaining
 * methods read and change the ports' connections, taking this client's ports by short name and
 * peers by full name.
 */
#include "platform/jack/jack_client.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace quarvel::platform::jack {
namespace {

// A name list from libjack, freed with jack_free.
std::vector<std::string> TakeNames(const char** names) {
  std::vector<std::string> list;
  // A null list, which JACK returns when nothing matches, gives an empty result. The names are
  // copied because the array is freed right after.
  for (const char** name = names; name != nullptr && *name != nullptr; ++name) list.emplace_back(*name);
  jack_free(names);
  return list;
}

}  // namespace

std::unique_ptr<JackClient> JackClient::Open(capture::CaptureCore& core,
                                             const std::atomic<std::uint16_t>& inputChannels) {
  jack_status_t status{};
  // JackNoStartServer makes this fail when no server runs, instead of launching one.
  jack_client_t* client = jack_client_open("Quarvel", JackNoStartServer, &status);
  if (client == nullptr) return nullptr;
  // Owned from here on, so the early return below also closes the client through the destructor.
  std::unique_ptr<JackClient> opened(new JackClient(client, core, inputChannels));
  if (opened->out_ == nullptr || opened->inLeft_ == nullptr || opened->inRight_ == nullptr ||
      jack_activate(client) != 0) {
    return nullptr;
  }
  return opened;
}

JackClient::JackClient(jack_client_t* client, capture::CaptureCore& core,
                       const std::atomic<std::uint16_t>& inputChannels)
    : client_(client), core_(core), inputChannels_(inputChannels), interleaved_(2 * kChunkFrames) {
  // A registration that fails leaves a null port, which Open checks before it activates. The
  // callbacks are set here because JACK wants them in place before activation; they hold `this`,
  // so the object must stay at its address.
  out_ = jack_port_register(client_, kOutPort.data(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  inLeft_ = jack_port_register(client_, kInLeftPort.data(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  inRight_ = jack_port_register(client_, kInRightPort.data(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(client_, &JackClient::Process, this);
  jack_set_xrun_callback(client_, &JackClient::Xrun, this);
  jack_on_info_shutdown(client_, &JackClient::ShutDown, this);
  jack_set_client_registration_callback(client_, &JackClient::ClientRegistration, this);
}

JackClient::~JackClient() {
  // Closing a client whose server died crashes inside libjack once a new server of that name
  // runs (measured with JACK 2), so such a client is left as it is: a few kilobytes per loss.
  if (Gone()) return;
  jack_client_close(client_);
}

int JackClient::Process(jack_nframes_t frames, void* self) {
  auto& c = *static_cast<JackClient*>(self);
  auto* out = static_cast<float*>(jack_port_get_buffer(c.out_, frames));
  const auto* left = static_cast<const float*>(jack_port_get_buffer(c.inLeft_, frames));
  const auto* right = static_cast<const float*>(jack_port_get_buffer(c.inRight_, frames));
  const std::uint16_t channels = c.inputChannels_.load(std::memory_order_acquire);
  // Reading the flag also clears it, so one xrun spoils one period only. The copy in `xrunBefore`
  // is kept for the float capture, because the loop resets `xrun`.
  const bool xrunBefore = c.xrun_.exchange(false, std::memory_order_acq_rel);
  bool xrun = xrunBefore;
  for (std::size_t done = 0; done < frames;) {
    // Periods longer than `interleaved_` can hold are cut up: kChunkFrames + 1 frames take two
    // rounds, the second with a count of 1.
    const std::size_t count = std::min<std::size_t>(frames - done, kChunkFrames);
    // Stays null for a channel count other than 1 or 2, so the core is then handed no input.
    const float* in = nullptr;
    // Mono records the measurement port, so that one wiring serves with and without time
    // correction.
    if (channels == 1) {
      in = right + done;
    } else if (channels == 2) {
      for (std::size_t i = 0; i < count; ++i) {
        // Left comes first: frame 3 of a chunk goes to indices 6 and 7.
        c.interleaved_[2 * i] = left[done + i];
        c.interleaved_[2 * i + 1] = right[done + i];
      }
      in = c.interleaved_.data();
    }
    // An xrun breaks the recording and the playback alike; it counts as lost input.
    c.core_.ProcessDuplex(in, out + done, count, 1, xrun, false);
    // Only the first chunk carries the xrun, so a long period does not report it again.
    xrun = false;
    done += count;
  }
  // After the core, which writes every output frame: the float capture adds its playback.
  c.float_->Process(left, right, out, frames, xrunBefore);
  return 0;
}

int JackClient::Xrun(void* self) {
  // Several xruns before the next Process merge into one.
  static_cast<JackClient*>(self)->xrun_.store(true, std::memory_order_release);
  return 0;
}

void JackClient::ShutDown(jack_status_t, const char*, void* self) {
  // Runs like a signal handler, on a thread of the library: a flag only.
  static_cast<JackClient*>(self)->gone_.store(true, std::memory_order_release);
  // Comes after `gone_` is set, so a thread woken by the loss can already see that the server is
  // gone.
  static_cast<JackClient*>(self)->float_->DeclareLost();
}

void JackClient::ClientRegistration(const char* name, int registered, void* self) {
  // The callback also reports clients that arrive; only departures are kept.
  if (registered != 0 || name == nullptr) return;
  auto& c = *static_cast<JackClient*>(self);
  const std::lock_guard lock(c.departuresMutex_);
  // A set, so a client that leaves twice before the next TakeDepartures is listed once.
  c.departures_.insert(name);
}

std::set<std::string> JackClient::TakeDepartures() {
  const std::lock_guard lock(departuresMutex_);
  // Copying out and emptying happen under one lock, so no departure is dropped or handed out
  // twice.
  return std::exchange(departures_, {});
}

bool JackClient::HasDepartures() {
  const std::lock_guard lock(departuresMutex_);
  return !departures_.empty();
}

jack_port_t* JackClient::Port(std::string_view name) const {
  if (name == kOutPort) return out_;
  if (name == kInLeftPort) return inLeft_;
  if (name == kInRightPort) return inRight_;
  return nullptr;
}

std::string JackClient::FullName(std::string_view port) const {
  // `port` must be one of the three short names, since Port gives null for others; Connect checks
  // this before it calls.
  return std::string(jack_port_name(Port(port)));
}

std::vector<JackRoute> JackClient::Routes() const {
  std::vector<JackRoute> routes;
  for (const std::string_view port : {kOutPort, kInLeftPort, kInRightPort}) {
    // A port with several connections yields one route for each, and an unconnected port none.
    for (std::string& peer : TakeNames(jack_port_get_all_connections(client_, Port(port)))) {
      routes.push_back({std::string(port), std::move(peer)});
    }
  }
  return routes;
}

bool JackClient::PeerExists(const std::string& peer) const {
  return jack_port_by_name(client_, peer.c_str()) != nullptr;
}

bool JackClient::Connect(const JackRoute& route) {
  if (Port(route.port) == nullptr) return false;
  const std::string ours = FullName(route.port);
  // jack_connect takes the source first: our output is the source, while for an input the peer is.
  const bool sends = route.port == kOutPort;
  const int result = sends ? jack_connect(client_, ours.c_str(), route.peer.c_str())
                           : jack_connect(client_, route.peer.c_str(), ours.c_str());
  // EEXIST means the two ports are connected already, which is the state asked for.
  return result == 0 || result == EEXIST;
}

void JackClient::DisconnectAll() {
  // Drops every connection of these ports, including those made by other programs.
  for (jack_port_t* port : {out_, inLeft_, inRight_}) jack_port_disconnect(client_, port);
}

void JackClient::ConnectPhysical() {
  // The flags are seen from the port: a sound card's playback port takes samples in, so it is an
  // input, and its capture port is an output.
  const auto playback = TakeNames(jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                                 JackPortIsPhysical | JackPortIsInput));
  const auto capture = TakeNames(jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                                JackPortIsPhysical | JackPortIsOutput));
  if (!playback.empty()) Connect({std::string(kOutPort), playback[0]});
  // With a single capture port only the left input is wired; the right one, which mono recording
  // reads, is left as it was.
  if (capture.size() > 0) Connect({std::string(kInLeftPort), capture[0]});
  if (capture.size() > 1) Connect({std::string(kInRightPort), capture[1]});
}

std::uint32_t JackClient::RoundTrip(std::string_view inPort) const {
  jack_latency_range_t playback{};
  jack_latency_range_t capture{};
  jack_port_get_latency_range(out_, JackPlaybackLatency, &playback);
  jack_port_get_latency_range(Port(inPort), JackCaptureLatency, &capture);
  // In frames, from the longest path each way: 1024 out and 1088 in make 2112.
  return playback.max + capture.max;
}

}  // namespace quarvel::platform::jack
