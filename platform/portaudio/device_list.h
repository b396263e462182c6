#pragma once

#include <string>
#include <vector>

namespace quarvel::platform::portaudio {

// One PortAudio device as one direction of the wave interface sees it.
struct DeviceEntry {
  int paIndex = -1;
  std::string name;            // "<host API>: <device>"
  int maxChannels = 0;         // of this direction
  double suggestedLatency = 0; // seconds; the device's high default, for steady streams
  int hostApi = -1;
  bool nativeFloat = false;    // JACK: the host works in 32-bit float
  bool writesNoInput = false;  // an ALSA "null" PCM: what it hands on as input no one wrote
};

// The devices of both directions. Device 0 of a direction is the default host API's default
// device, so that the first choice offered is the one the system would pick; the others
// follow in PortAudio's order. Devices without channels in a direction are not listed in it.
struct DeviceLists {
  std::vector<DeviceEntry> inputs;
  std::vector<DeviceEntry> outputs;
};

// Reads the devices PortAudio knows; call between Pa_Initialize and Pa_Terminate.
DeviceLists ReadDeviceLists();

// Moves the entry with paIndex == defaultIndex to the front, keeping the others' order.
void PutDefaultFirst(std::vector<DeviceEntry>& entries, int defaultIndex);

}  // namespace quarvel::platform::portaudio
