#pragma once

#include "tests/support/jack_server.h"

namespace quarvel::testing {

// The suite's JACK server (48000 Hz, 1024-frame periods), started when a test first asks for
// it and stopped after the last test, also when tests fail.
JackServer& SuiteJackServer();

}  // namespace quarvel::testing
