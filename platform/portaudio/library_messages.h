#pragma once

namespace quarvel::platform::portaudio {

// Stops ALSA and JACK from writing their own diagnostics to standard error while PortAudio
// probes the host APIs: on a machine without a sound card or a running server that is
// dozens of lines per start. Failures still reach the user as result codes with texts.
void SilenceHostLibraryMessages();

}  // namespace quarvel::platform::portaudio
