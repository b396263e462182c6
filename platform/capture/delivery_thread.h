#pragma once

#include <chrono>
#include <thread>

#include "platform/capture/capture_core.h"

namespace quarvel::platform::capture {

// Posts the notification of every filled buffer to the UI thread (the audio callback cannot:
// posting allocates and locks), and ends a capture whose stream stopped calling back for
// `silenceLimit` with kDeviceLost, so that no capture waits forever on a vanished device.
class DeliveryThread {
 public:
  DeliveryThread(CaptureCore& core, std::chrono::milliseconds silenceLimit);
  // Stops and joins the thread.
  ~DeliveryThread();
  DeliveryThread(const DeliveryThread&) = delete;
  DeliveryThread& operator=(const DeliveryThread&) = delete;

 private:
  void Run(std::stop_token stop);
  void WatchInput(std::chrono::steady_clock::time_point now);

  CaptureCore& core_;
  const std::chrono::milliseconds silenceLimit_;
  std::uint32_t watchedGeneration_ = 0;
  std::uint64_t lastBeats_ = 0;
  std::chrono::steady_clock::time_point lastBeatTime_;
  std::jthread thread_;  // last: starts after the members it uses
};

}  // namespace quarvel::platform::capture
