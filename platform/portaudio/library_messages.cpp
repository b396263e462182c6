/*
 * Installs empty callbacks as the process-wide message handlers of ALSA and JACK. They are real
 * functions because a null ALSA handler would restore the default one, which prints.
 */
#include "platform/portaudio/library_messages.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

namespace quarvel::platform::portaudio {
namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void IgnoreJackMessage(const char*) {}

}  // namespace

void SilenceHostLibraryMessages() {
  snd_lib_error_set_handler(IgnoreAlsaMessage);
  jack_set_error_function(IgnoreJackMessage);
  jack_set_info_function(IgnoreJackMessage);
}

}  // namespace quarvel::platform::portaudio
