#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/application.h"
#include "platform/capture/float_transfer.h"
#include "platform/float_capture.h"

namespace quarvel::platform::capture {

// Hands a float capture on to the UI thread when it is finished, and ends one whose stream
// stopped calling back for `silenceLimit` as lost, so that no capture waits forever on a
// vanished device. One capture at a time. UI thread only.
class FloatDelivery {
 public:
  FloatDelivery(Application& app, std::chrono::milliseconds silenceLimit);
  ~FloatDelivery();
  FloatDelivery(const FloatDelivery&) = delete;
  FloatDelivery& operator=(const FloatDelivery&) = delete;

  // Watches `transfer`, queued already; `onDone` runs once on the UI thread, unless cancelled.
  void Watch(std::shared_ptr<FloatTransfer> transfer, std::function<void(FloatCaptureResult)> onDone);
  // The capture watched is dropped; its `onDone` never runs.
  void Cancel();

 private:
  struct Pending {
    std::uint64_t id = 0;
    std::function<void(FloatCaptureResult)> onDone;
  };

  void Stop();

  Application& app_;
  const std::chrono::milliseconds silenceLimit_;
  std::shared_ptr<FloatTransfer> transfer_;
  // Shared with the posted hand-over, which finds it gone or moved on when this is.
  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
  std::jthread thread_;
};

}  // namespace quarvel::platform::capture
