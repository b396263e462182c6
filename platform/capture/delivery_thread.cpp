/*
 * Runs a loop on its own thread that hands filled buffers back and then checks whether the input
 * stream still calls back. A wake-up from a callback or the poll interval starts each round.
 */
#include "platform/capture/delivery_thread.h"

namespace quarvel::platform::capture {
namespace {

// Short enough that a lost device is noticed soon after the silence limit.
constexpr std::chrono::milliseconds kPollInterval{100};

}  // namespace

DeliveryThread::DeliveryThread(CaptureCore& core, std::chrono::milliseconds silenceLimit)
    : core_(core),
      silenceLimit_(silenceLimit),
      lastBeatTime_(std::chrono::steady_clock::now()),
      thread_([this](std::stop_token stop) { Run(stop); }) {}

DeliveryThread::~DeliveryThread() {
  thread_.request_stop();
  // Ends the wait at once instead of after up to 100 ms; the jthread member then joins.
  core_.wake().release();
}

void DeliveryThread::Run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    static_cast<void>(core_.wake().try_acquire_for(kPollInterval));
    core_.DeliverFull();
    WatchInput(std::chrono::steady_clock::now());
  }
}

void DeliveryThread::WatchInput(std::chrono::steady_clock::time_point now) {
  const std::uint32_t generation = core_.LiveGeneration();
  const std::uint64_t beats = core_.InputBeats();
  // Silence is timed only while a capture waits, so a beat, a new generation or an idle moment
  // restarts the clock.
  if (generation != watchedGeneration_ || beats != lastBeats_ || !core_.InputWaiting()) {
    watchedGeneration_ = generation;
    lastBeats_ = beats;
    lastBeatTime_ = now;
    return;
  }
  if (generation != 0 && now - lastBeatTime_ >= silenceLimit_ && !core_.Lost()) {
    core_.DeclareLost(generation);
  }
}

}  // namespace quarvel::platform::capture
