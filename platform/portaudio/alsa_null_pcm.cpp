/*
 * Both entry points obtain an ALSA configuration tree, let IsNull look up the PCM in it and
 * release the tree; they differ in where the tree comes from and so in how it is released. A
 * failure at any step gives false.
 */
#include "platform/portaudio/alsa_null_pcm.h"

#include <alsa/asoundlib.h>

#include <cstring>

namespace quarvel::platform::portaudio {

namespace {

bool IsNull(snd_config_t* top, const std::string& name) {
  snd_config_t* definition = nullptr;
  // The search hands back a definition that the caller owns, hence the delete below. `value`
  // points into it, so the comparison has to come first.
  if (snd_config_search_definition(top, "pcm", name.c_str(), &definition) < 0) return false;
  snd_config_t* type = nullptr;
  const char* value = nullptr;
  const bool null = snd_config_search(definition, "type", &type) >= 0 && snd_config_get_string(type, &value) >= 0 &&
                    std::strcmp(value, "null") == 0;
  snd_config_delete(definition);
  return null;
}

}  // namespace

bool AlsaPcmIsNull(const std::string& name) {
  snd_config_t* top = nullptr;
  if (snd_config_update_ref(&top) < 0) return false;
  const bool null = IsNull(top, name);
  // The system configuration is shared within alsa-lib: only the reference taken above is given
  // up, whereas the private tree in AlsaPcmIsNullIn is deleted.
  snd_config_unref(top);
  return null;
}

bool AlsaPcmIsNullIn(const std::string& configText, const std::string& name) {
  snd_config_t* top = nullptr;
  if (snd_config_top(&top) < 0) return false;
  snd_input_t* input = nullptr;
  bool null = false;
  if (snd_input_buffer_open(&input, configText.data(), static_cast<ssize_t>(configText.size())) >= 0) {
    if (snd_config_load(top, input) >= 0) null = IsNull(top, name);
    snd_input_close(input);
  }
  snd_config_delete(top);
  return null;
}

}  // namespace quarvel::platform::portaudio
