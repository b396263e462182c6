/*
 * Lists the audio devices and, when a JACK server is there, the client's routes and round trips.
 * RunDevicesCommand parses the arguments completely before RunDevices assembles the backends, so a
 * bad argument is found before anything is printed. The requested routes are made between the
 * device lists and the JACK listing.
 */
#include <cmath>

#include "cli/backends.h"
#include "cli/commands.h"
#include "cli/option_table.h"
#include "common/number_text.h"
#include "platform/loop_application.h"

namespace quarvel::cli {

namespace {

void ListJack(platform::jack::JackWaveAudio& jack, std::ostream& out) {
  out << "JACK client \"" << jack.ClientName() << "\" at " << jack.ServerRate() << " Hz, ports out, in_left, in_right:\n";
  for (const auto& route : jack.Routes()) {
    // The arrow follows the signal: from the client's output to its peer, or from the peer into an
    // input port.
    out << "  " << route.port << (route.port == platform::jack::kOutPort ? " -> " : " <- ") << route.peer << '\n';
  }
  for (const auto& trip : jack.RoundTrips()) {
    // Rounds to hundredths of a millisecond: 1000 frames at 48000 Hz give 2083.33, rounded to
    // 2083, hence 20.83 ms. The floating-point factor comes first to avoid an integer division.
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

struct DevicesOptions {
  std::vector<platform::jack::JackRoute> connect;
};

constexpr OptionRow<DevicesOptions> kRows[] = {
    {.name = "--connect", .value = "PORT=PEER", .help = "make exactly these routes of the JACK client first; repeatable",
     .parse = [](DevicesOptions& o, std::string_view v) { AddRoute(o.connect, v); },
     .repeatable = true},
    {.name = "--help", .help = "this text"},
};

}  // namespace

std::vector<platform::jack::JackRoute> ParseDevices(std::span<const std::string_view> args) {
  DevicesOptions options;
  OptionParser("devices").Add(std::span(kRows), options).Parse(args);
  return options.connect;
}

std::string DevicesHelp() { return "devices options:\n" + OptionsHelp(std::span(kRows)); }

int RunDevicesCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  return RunDevices(ParseDevices(args), out, err);
}

int RunDevices(const std::vector<platform::jack::JackRoute>& connect, std::ostream& out, std::ostream& err) {
  platform::LoopApplication app(kExitMeasurementFailed);
  const Backends backends = AssembleBackends(app, MeasureOptions::DefaultRig());
  const auto& audio = backends.audio;
  out << "input devices:\n";
  // The number printed is the index in the combined device list, counted from 0 separately for
  // inputs and outputs.
  for (unsigned i = 0; i < audio->InputDeviceCount(); ++i) out << "  " << i << ": " << audio->InputDeviceName(i) << '\n';
  out << "output devices:\n";
  for (unsigned i = 0; i < audio->OutputDeviceCount(); ++i) out << "  " << i << ": " << audio->OutputDeviceName(i) << '\n';
  // Must precede ListJack, which reads the routes back. On an error the device lists are already
  // on `out`, and the command still ends with the bad-arguments status.
  if (const std::string error = RouteJack(*backends.jack, connect); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitBadArguments;
  }
  if (backends.jack->Serving()) ListJack(*backends.jack, out);
  // Asks the sound cards alone, not the combined list printed above. One input or one output is
  // enough to suppress the hint, and showing it does not change the success status.
  if (!backends.jack->Serving() && backends.soundCards->InputDeviceCount() == 0 &&
      backends.soundCards->OutputDeviceCount() == 0) {
    out << kOnlyTheRig;
  }
  return kExitSuccess;
}

}  // namespace quarvel::cli
