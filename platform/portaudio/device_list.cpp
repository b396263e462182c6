/*
 * ReadDeviceLists walks PortAudio's devices once and sorts each into the input list, the output
 * list or both, then PutDefaultFirst moves each direction's default to the front. Position in a
 * list is thus not the PortAudio index, which stays in paIndex.
 */
#include "platform/portaudio/device_list.h"

#include <algorithm>

#include <portaudio.h>

#include "platform/portaudio/alsa_null_pcm.h"

namespace quarvel::platform::portaudio {

void PutDefaultFirst(std::vector<DeviceEntry>& entries, int defaultIndex) {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const DeviceEntry& e) { return e.paIndex == defaultIndex; });
  // With entries 0, 1, 2 and default 2 the order becomes 2, 0, 1. If there is no default device,
  // nothing matches and the order stays.
  if (found != entries.end()) std::rotate(entries.begin(), found, found + 1);
}

DeviceLists ReadDeviceLists() {
  DeviceLists lists;
  const PaDeviceIndex count = Pa_GetDeviceCount();
  // A negative count is a PortAudio error; the loop then does not run and both lists stay empty.
  for (PaDeviceIndex index = 0; index < count; ++index) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    if (info == nullptr) continue;
    const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi);
    DeviceEntry entry;
    entry.paIndex = index;
    entry.hostApi = info->hostApi;
    entry.name = std::string(host != nullptr ? host->name : "?") + ": " + info->name;
    entry.nativeFloat = host != nullptr && host->type == paJACK;
    entry.writesNoInput = host != nullptr && host->type == paALSA && AlsaPcmIsNull(info->name);
    // A device with both directions is listed twice from the same entry, so each block sets its
    // own channel count and latency before it copies.
    if (info->maxInputChannels > 0) {
      entry.maxChannels = info->maxInputChannels;
      entry.suggestedLatency = info->defaultHighInputLatency;
      lists.inputs.push_back(entry);
    }
    if (info->maxOutputChannels > 0) {
      entry.maxChannels = info->maxOutputChannels;
      entry.suggestedLatency = info->defaultHighOutputLatency;
      lists.outputs.push_back(entry);
    }
  }
  PutDefaultFirst(lists.inputs, Pa_GetDefaultInputDevice());
  PutDefaultFirst(lists.outputs, Pa_GetDefaultOutputDevice());
  return lists;
}

}  // namespace quarvel::platform::portaudio
