#include <cmath>

#include "cli/backends.h"
#include "cli/commands.h"
#include "common/number_text.h"
#include "platform/loop_application.h"

namespace quarvel::cli {

namespace {

void ListJack(platform::jack::JackWaveAudio& jack, std::ostream& out) {
  out << "JACK client \"" << jack.ClientName() << "\" at " << jack.ServerRate() << " Hz, ports out, in_left, in_right:\n";
  for (const auto& route : jack.Routes()) {
    out << "  " << route.port << (route.port == platform::jack::kOutPort ? " -> " : " <- ") << route.peer << '\n';
  }
  for (const auto& trip : jack.RoundTrips()) {
    const double ms = std::round(100000.0 * trip.frames / jack.ServerRate()) / 100.0;
    out << "  round trip out to " << trip.port << ": " << trip.frames << " frames (" << common::FormatNumber(ms)
        << " ms) as JACK reports it\n";
  }
}

constexpr const char* kOnlyTheRig =
    "No sound card and no JACK server were found; only the simulated rig can measure.\n"
    "  A sound card: connect it and check that the system lists it (aplay -l, Debian package\n"
    "  alsa-utils) and that your user may use it (group audio).\n"
    "  JACK: start a server first (jackd -d alsa, Debian package jackd2), or run through\n"
    "  PipeWire: pw-jack quarvel-cli devices (Debian package pipewire-jack).\n";

}  // namespace

int RunDevices(const std::vector<platform::jack::JackRoute>& connect, std::ostream& out, std::ostream& err) {
  platform::LoopApplication app(kExitMeasurementFailed);
  const Backends backends = AssembleBackends(app, MeasureOptions::DefaultRig());
  const auto& audio = backends.audio;
  out << "input devices:\n";
  for (unsigned i = 0; i < audio->InputDeviceCount(); ++i) out << "  " << i << ": " << audio->InputDeviceName(i) << '\n';
  out << "output devices:\n";
  for (unsigned i = 0; i < audio->OutputDeviceCount(); ++i) out << "  " << i << ": " << audio->OutputDeviceName(i) << '\n';
  if (const std::string error = RouteJack(*backends.jack, connect); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitBadArguments;
  }
  if (backends.jack->Serving()) ListJack(*backends.jack, out);
  if (!backends.jack->Serving() && backends.soundCards->InputDeviceCount() == 0 &&
      backends.soundCards->OutputDeviceCount() == 0) {
    out << kOnlyTheRig;
  }
  return kExitSuccess;
}

}  // namespace quarvel::cli
