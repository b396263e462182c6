/*
 * Waits on a background thread for a transfer to finish and posts its result to the UI thread,
 * which runs the callback. Watch starts the thread, which ends after posting one result or on
 * Stop; Cancel also drops the transfer and the callback.
 */
#include "platform/capture/float_delivery.h"

#include <utility>

namespace quarvel::platform::capture {
namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

}  // namespace

FloatDelivery::FloatDelivery(Application& app, std::chrono::milliseconds silenceLimit)
    : app_(app), silenceLimit_(silenceLimit) {}

FloatDelivery::~FloatDelivery() { Cancel(); }

void FloatDelivery::Stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  // Ends the thread's wait early, so the join need not last out the poll interval.
  transfer_->wake().release();
  thread_.join();
}

void FloatDelivery::Cancel() {
  Stop();
  if (transfer_) transfer_->Cancel();
  transfer_.reset();
  pending_->id = 0;
  pending_->onDone = nullptr;
}

void FloatDelivery::Watch(std::shared_ptr<FloatTransfer> transfer, std::function<void(FloatCaptureResult)> onDone) {
  Stop();
  transfer_ = std::move(transfer);
  const std::uint64_t id = ++pending_->id;
  pending_->onDone = std::move(onDone);
  thread_ = std::jthread([&app = app_, limit = silenceLimit_, transfer = transfer_, id, weak = std::weak_ptr<Pending>(pending_)](std::stop_token stop) {
    std::uint64_t beats = transfer->Beats();
    auto lastBeat = std::chrono::steady_clock::now();
    while (!stop.stop_requested()) {
      static_cast<void>(transfer->wake().try_acquire_for(kPollInterval));
      if (auto result = transfer->TakeFinished()) {
        // Holds `pending_` weakly, since this work may run after the object is gone.
        app.Post([weak, id, result = std::move(*result)]() mutable {
          const auto pending = weak.lock();
          if (!pending || pending->id != id || !pending->onDone) return;
          // Emptied before the call, so a callback that starts a new Watch keeps the handler it
          // sets.
          auto done = std::exchange(pending->onDone, nullptr);
          done(std::move(result));
        });
        return;
      }
      const auto now = std::chrono::steady_clock::now();
      if (transfer->Beats() != beats) {
        beats = transfer->Beats();
        lastBeat = now;
      } else if (now - lastBeat >= limit) {
        // The loop goes on, so the result still comes through TakeFinished. With polls 100 ms
        // apart, a 250 ms limit is noticed at about 300 ms.
        transfer->DeclareLost();
      }
    }
  });
}

}  // namespace quarvel::platform::capture
