/*
 * Builds one string from front to back, asking the linked libraries for their versions at run time
 * without initialising PortAudio or opening a JACK client.
 */
#include "platform/versions/version_text.h"

#include <portaudio.h>

#include <QtGlobal>
#include <jack/jack.h>

namespace quarvel::platform::versions {

std::string VersionText(std::string_view program) {
  std::string text(program);
  text += ' ';
  text += kProgramVersion;
  text += "\nCopyright (C) 2026 The Quarvel developers.\n"
          "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
          "This is free software: you are free to change and redistribute it.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n\n";
  text += "Qt ";
  text += qVersion();
  text += "\n";
  // PortAudio's text carries its own name, so only Qt and JACK get a prefix; a null result gives a
  // fixed text.
  const PaVersionInfo* portAudio = Pa_GetVersionInfo();
  text += portAudio ? portAudio->versionText : "PortAudio (version unknown)";
  text += "\nJACK ";
  text += jack_get_version_string();
  text += '\n';
  return text;
}

}  // namespace quarvel::platform::versions
