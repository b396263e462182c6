/*
 * Provides the two JACK clients the tests put into the server's graph: a patchbay that routes
 * ports and counts process cycles, and a filter that runs samples through a biquad and a delay
 * line. Both constructors open a client, set its callback and activate it; a failed step leaves
 * client_ null, which ok() reports. The callbacks run on JACK's own thread, so the patchbay shares
 * only atomics with its callback, and the filter's sample state belongs to its callback once the
 * client is active.
 */
#include "tests/portaudio/jack_clients.h"

#include <chrono>
#include <cmath>
#include <complex>
#include <thread>

namespace quarvel::testing {
namespace {

// No server name is passed, so JACK_DEFAULT_SERVER decides which server is meant.
// JackNoStartServer makes a missing server an error instead of launching one.
jack_client_t* OpenClient(const char* name) {
  jack_status_t status{};
  return jack_client_open(name, JackNoStartServer, &status);
}

}  // namespace

JackPatchbay::JackPatchbay() : client_(OpenClient("quarvel-patchbay")) {
  if (client_ == nullptr) return;
  jack_set_process_callback(client_, &JackPatchbay::Process, this);
  if (jack_activate(client_) != 0) {
    jack_client_close(client_);
    client_ = nullptr;
  }
}

JackPatchbay::~JackPatchbay() {
  if (client_ != nullptr) jack_client_close(client_);
}

int JackPatchbay::Process(jack_nframes_t, void* self) {
  auto& patchbay = *static_cast<JackPatchbay*>(self);
  // The exchange takes the request and clears it in one step, so one request stalls one cycle.
  if (const int stall = patchbay.stallMs_.exchange(0); stall > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(stall));
  }
  patchbay.cycles_.fetch_add(1);
  return 0;
}

std::vector<std::string> JackPatchbay::Ports(const std::string& client, bool outputs) const {
  std::vector<std::string> names;
  // The anchor and the colon keep out clients whose names merely contain this one. The name is
  // read as a regular expression.
  const std::string pattern = "^" + client + ":";
  const char** ports = jack_get_ports(client_, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                      outputs ? JackPortIsOutput : JackPortIsInput);
  for (const char** port = ports; port != nullptr && *port != nullptr; ++port) {
    names.emplace_back(*port);
  }
  jack_free(ports);
  return names;
}

void JackPatchbay::DisconnectAll(const std::string& port) {
  if (jack_port_t* handle = jack_port_by_name(client_, port.c_str())) {
    jack_port_disconnect(client_, handle);
  }
}

bool JackPatchbay::Connect(const std::string& source, const std::string& destination) {
  return jack_connect(client_, source.c_str(), destination.c_str()) == 0;
}

bool JackPatchbay::Settle() {
  const unsigned start = cycles_.load();
  for (int i = 0; i < 500; ++i) {
    // Unsigned subtraction stays right when the counter wraps: from 4294967294 to 2 is still 4
    // cycles.
    if (cycles_.load() - start >= 4) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

double Biquad::GainDb(double hz, double rate) const {
  // This is z^-1 on the unit circle. The default coefficients give h = 1, thus 0 dB at every
  // frequency.
  const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * hz / rate);
  const std::complex<double> h =
      (b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
  return 20 * std::log10(std::abs(h));
}

JackFilterClient::JackFilterClient(const Biquad& filter, int delay)
    : filter_(filter),
      delayLine_(static_cast<std::size_t>(delay) + 1, 0.0f) {
  client_ = OpenClient("quarvel-dut");
  if (client_ == nullptr) return;
  in_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  out_ = jack_port_register(client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(client_, &JackFilterClient::Process, this);
  if (in_ == nullptr || out_ == nullptr || jack_activate(client_) != 0) {
    jack_client_close(client_);
    client_ = nullptr;
  }
}

JackFilterClient::~JackFilterClient() {
  if (client_ != nullptr) jack_client_close(client_);
}

std::string JackFilterClient::input() const { return jack_port_name(in_); }
std::string JackFilterClient::output() const { return jack_port_name(out_); }

int JackFilterClient::Process(jack_nframes_t frames, void* self) {
  auto& dut = *static_cast<JackFilterClient*>(self);
  const auto* in = static_cast<const float*>(jack_port_get_buffer(dut.in_, frames));
  auto* out = static_cast<float*>(jack_port_get_buffer(dut.out_, frames));
  const Biquad& f = dut.filter_;
  for (jack_nframes_t i = 0; i < frames; ++i) {
    const double x = in[i];
    const double y = f.b0 * x + f.b1 * dut.x1_ + f.b2 * dut.x2_ - f.a1 * dut.y1_ - f.a2 * dut.y2_;
    // The older value moves first; the other order would overwrite it.
    dut.x2_ = dut.x1_;
    dut.x1_ = x;
    dut.y2_ = dut.y1_;
    dut.y1_ = y;
    // The line holds delay + 1 samples: write the newest, read the oldest.
    dut.delayLine_[dut.delayPosition_] = static_cast<float>(y);
    // With delay 2 there are three slots: frame 2 writes slot 2, wraps to slot 0 and reads frame
    // 0. With delay 0 the single slot is read back at once.
    dut.delayPosition_ = (dut.delayPosition_ + 1) % dut.delayLine_.size();
    out[i] = dut.delayLine_[dut.delayPosition_];
  }
  return 0;
}

}  // namespace quarvel::testing
