#pragma once

#include <chrono>
#include <functional>

#include "platform/application.h"

namespace quarvel::testing {

// Pumps `app`'s events until `done()` holds, resting a millisecond between rounds so that
// device and delivery threads get on; gives up after `limit`, a bound against a hang and no
// measure of speed. Returns done().
bool PumpUntil(platform::Application& app, const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace quarvel::testing
