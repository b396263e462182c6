/*
 * Drives the capture core with hand-made callbacks and checks what it plays, records and reports.
 * Except in the two-stream test, a loop device feeds the output back as input, so a recording can
 * be compared with what was played at a known lag. Buffers are queued first, and SetInputStarted
 * lets recording begin. DeliverFull hands over a filled buffer, called by hand or left to the
 * delivery thread, and the fake application then runs the notification.
 */
#include "platform/capture/capture_core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/capture/delivery_thread.h"
#include "platform/capture/capture_codes.h"
#include "tests/capture/capture_buffer.h"
#include "tests/support/fake_application.h"
#include "tests/support/pump_until.h"

namespace quarvel::platform::capture {
namespace {

using testing::FakeApplication;

// A duplex device whose every input channel hears its mono output `latency` frames later,
// called back in periods of `period` frames. latency >= period, as on any real device.
template <typename Sample>
class LoopDevice {
 public:
  LoopDevice(CaptureCore& core, std::size_t latency, std::size_t period, std::size_t inChannels)
      : core_(core), latency_(latency), period_(period), inChannels_(inChannels) {}

  void Cycle(bool overflow = false, bool underflow = false) {
    std::vector<Sample> in(period_ * inChannels_);
    for (std::size_t i = 0; i < period_; ++i) {
      const std::size_t t = played_.size() + i;
      // The index stays inside played_ because latency >= period: t − latency is at most size +
      // period − 1 − latency, which is below size. Frames before the first latency are silence.
      const Sample heard = t >= latency_ ? played_[t - latency_] : Sample{0};
      for (std::size_t c = 0; c < inChannels_; ++c) in[i * inChannels_ + c] = heard;
    }
    // Filled with 1, not 0, so a core that leaves the buffer untouched is not mistaken for one
    // that plays silence.
    std::vector<Sample> out(period_, Sample{1});
    core_.ProcessDuplex(in.data(), out.data(), period_, 1, overflow, underflow);
    played_.insert(played_.end(), out.begin(), out.end());
  }
  const std::vector<Sample>& played() const { return played_; }

 private:
  CaptureCore& core_;
  std::size_t latency_, period_, inChannels_;
  std::vector<Sample> played_;
};

// Distinct, non-zero samples, so that a lag shows as a mismatch.
std::vector<std::int16_t> Pattern(std::size_t count) {
  std::vector<std::int16_t> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The remainder less 10000 lies in −10000 to 9999, which fits 16 bits; setting the lowest bit
    // makes the value odd and so never 0, the value of silence. i = 0 gives −10000 | 1 = −9999, i
    // = 1 gives −2081.
    values[i] = static_cast<std::int16_t>((static_cast<int>((i * 7919) % 20000) - 10000) | 1);
  }
  return values;
}

struct Notifications {
  int count = 0;
  std::uint32_t bytes = 0;
  // The handler keeps a pointer to this object, which must neither move nor go away while a buffer
  // may still be notified.
  CaptureCore::Handler Handler() {
    return std::make_shared<const WaveAudio::InputDoneHandler>([this](WaveHeader& header) {
      ++count;
      bytes = header.bytesRecorded;
    });
  }
};

TEST(CaptureCoreTest, CapturesLagByTheDeviceLatencyWhereverCallbacksFallBetweenTheCalls) {
  constexpr std::size_t kLatency = 100, kPeriod = 64, kFrames = 1024;
  const std::vector<std::int16_t> pattern = Pattern(kFrames);
  // The capture's five calls, with the last two in either order; after each call 0, 1 or 2
  // callbacks run. Every schedule must give the same lag.
  for (int swapLastTwo = 0; swapLastTwo < 2; ++swapLastTwo) {
    // 243 = 3^5: the schedule's base-3 digits, lowest first, are the callbacks run after each of
    // the five calls. Schedule 5 = 2 + 1 · 3 runs two after the first call, one after the second
    // and none after the rest.
    for (int schedule = 0; schedule < 243; ++schedule) {
      SCOPED_TRACE(::testing::Message() << "schedule " << schedule << " swapped " << swapLastTwo);
      FakeApplication app;
      CaptureCore core(app);
      LoopDevice<std::int16_t> device(core, kLatency, kPeriod, 1);
      Buffer record(kFrames);
      Buffer play(kFrames);
      std::copy(pattern.begin(), pattern.end(), play.samples.begin());
      Notifications done;
      for (int i = 0; i < 5; ++i) device.Cycle();  // the stream runs before the capture

      std::vector<std::function<void()>> calls{
          [&] { EXPECT_EQ(core.QueueInput(record.header, kFrames, 1, done.Handler()), kWaveOk); },
          [&] { EXPECT_EQ(core.QueueOutput(play.header, kFrames, 1, 1), kWaveOk); },
          [&] { core.SetOutputPaused(true); },
          [&] { core.SetInputStarted(true); },
          [&] { core.SetOutputPaused(false); }};
      if (swapLastTwo) std::swap(calls[3], calls[4]);
      int rest = schedule;
      for (const auto& call : calls) {
        call();
        for (int k = rest % 3; k > 0; --k) device.Cycle();
        rest /= 3;
      }
      // 1024 frames need 16 callbacks of 64; the limit of 40 turns a capture that never fills into
      // a failed count below, not an endless loop.
      for (int i = 0; i < 40 && core.DeliverFull() == false; ++i) device.Cycle();
      app.RunUntilIdle();

      ASSERT_EQ(done.count, 1);
      EXPECT_EQ(done.bytes, kFrames * 2);
      int mismatches = 0;
      for (std::size_t i = 0; i < kFrames; ++i) {
        // The first 100 recorded frames were heard before playback reached the input, so they must
        // be silent; from there recorded frame i is pattern[i − 100].
        const std::int16_t expected = i >= kLatency ? pattern[i - kLatency] : 0;
        mismatches += record.samples[i] != expected;
      }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

TEST(CaptureCoreTest, LoopedOutputPlaysItsBufferTheGivenNumberOfTimesThenSilence) {
  struct Case { std::uint32_t frames, plays; std::size_t period; };
  // The sizes put the loop's seam inside a callback (100 against 64), exactly on its edge (64
  // against 64), and several times into one callback (1 frame five times in 7).
  for (const Case c : {Case{100, 3, 64}, Case{64, 2, 64}, Case{1, 5, 7}, Case{300, 1, 64}}) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames x " << c.plays);
    FakeApplication app;
    CaptureCore core(app);
    LoopDevice<std::int16_t> device(core, c.period, c.period, 1);
    Buffer play(c.frames);
    const auto pattern = Pattern(c.frames);
    std::copy(pattern.begin(), pattern.end(), play.samples.begin());
    ASSERT_EQ(core.QueueOutput(play.header, c.frames, 1, c.plays), kWaveOk);
    const std::size_t total = std::size_t{c.frames} * c.plays;
    // Runs at least two periods beyond the total, so the silence after the last play is checked
    // too: 300 frames at 64 take 7 callbacks, 448 frames.
    for (std::size_t played = 0; played < total + 2 * c.period; played += c.period) device.Cycle();
    const auto& out = device.played();
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], i < total ? pattern[i % c.frames] : 0) << "frame " << i;
    }
    EXPECT_FALSE(core.OutputInFlight(play.header));
    EXPECT_EQ(core.QueueOutput(play.header, c.frames, 1, 1), kWaveOk);
  }
}

TEST(CaptureCoreTest, FloatHostCarriesEverySixteenBitValueUnchanged) {
  constexpr std::size_t kFrames = 65536, kPeriod = 256;
  FakeApplication app;
  CaptureCore core(app);
  LoopDevice<float> device(core, kPeriod, kPeriod, 1);
  Buffer play(kFrames);
  // Counts through all 65536 values, from −32768 at i = 0 to 32767 at the end. The subtraction
  // wraps in size_t and the cast brings it back modulo 2^16.
  for (std::size_t i = 0; i < kFrames; ++i) play.samples[i] = static_cast<std::int16_t>(i - 32768);
  // One period longer than the playback, because the loop lags by 256 frames; otherwise the last
  // 256 values would not be recorded.
  Buffer record(kFrames + kPeriod);
  Notifications done;
  ASSERT_EQ(core.QueueInput(record.header, kFrames + kPeriod, 1, done.Handler()), kWaveOk);
  ASSERT_EQ(core.QueueOutput(play.header, kFrames, 1, 1), kWaveOk);
  core.SetInputStarted(true);
  while (!core.DeliverFull()) device.Cycle();
  for (std::size_t i = 0; i < kFrames; ++i) {
    ASSERT_EQ(record.samples[i + kPeriod], play.samples[i]) << "value " << play.samples[i];
  }
}

TEST(CaptureCoreTest, ReclaimHandsBackThePartlyFilledBufferOnce) {
  FakeApplication app;
  CaptureCore core(app);
  LoopDevice<std::int16_t> device(core, 64, 64, 2);
  Buffer record(2 * 1000);
  Notifications done;
  ASSERT_EQ(core.QueueInput(record.header, 1000, 2, done.Handler()), kWaveOk);
  EXPECT_EQ(core.QueueInput(record.header, 1000, 2, done.Handler()), kStillQueued);
  core.SetInputStarted(true);
  device.Cycle();
  device.Cycle();
  EXPECT_TRUE(core.InputInFlight(record.header));
  EXPECT_TRUE(core.ReclaimInput());
  EXPECT_FALSE(core.ReclaimInput());
  EXPECT_FALSE(core.InputInFlight(record.header));
  // A callback after the reclaim must leave the handed-back buffer alone: the size stays at two
  // callbacks of 64 stereo frames, 128 · 2 channels · 2 bytes = 512.
  device.Cycle();
  app.RunUntilIdle();
  EXPECT_EQ(done.count, 1);
  EXPECT_EQ(done.bytes, 128u * 2 * 2);
  EXPECT_NE(record.header.flags & kWaveHeaderDone, 0u);
}

TEST(CaptureCoreTest, StreamTroubleCountsOnlyWhileABufferIsRecorded) {
  struct Case { const char* name; bool recording; bool overflow, underflow; WaveResult expected; };
  const Case cases[] = {
      {"overflow while recording", true, true, false, kInputOverflow},
      {"underflow while recording and playing", true, false, true, kOutputUnderflow},
      {"both: the input's loss comes first", true, true, true, kInputOverflow},
      {"overflow while idle", false, true, true, kWaveOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeApplication app;
    CaptureCore core(app);
    LoopDevice<std::int16_t> device(core, 64, 64, 1);
    Buffer record(1000);
    Buffer play(1000);
    Notifications done;
    ASSERT_EQ(core.QueueInput(record.header, 1000, 1, done.Handler()), kWaveOk);
    ASSERT_EQ(core.QueueOutput(play.header, 1000, 1, 1), kWaveOk);
    core.SetInputStarted(c.recording);
    // A clean callback first gets recording going where the input was started, so the flags below
    // meet a running capture. Two callbacks cover 128 of 1000 frames, so neither buffer ends
    // early.
    device.Cycle();
    device.Cycle(c.overflow, c.underflow);
    EXPECT_EQ(core.TakeCaptureError(), c.expected);
    EXPECT_EQ(core.TakeCaptureError(), kWaveOk);
  }
}

TEST(CaptureCoreTest, WithTwoStreamsAFreshOutputWaitsUntilRecordingHasBegun) {
  FakeApplication app;
  CaptureCore core(app);
  Buffer record(256);
  Buffer play(256);
  std::fill(play.samples.begin(), play.samples.end(), std::int16_t{500});
  Notifications done;
  std::vector<std::int16_t> in(64, 7), out(64, 1);
  ASSERT_EQ(core.QueueInput(record.header, 256, 1, done.Handler()), kWaveOk);
  ASSERT_EQ(core.QueueOutput(play.header, 256, 1, 1), kWaveOk);
  core.ProcessOutput(out.data(), 64, 1, false);
  EXPECT_EQ(out[0], 0) << "output began before the input was started";
  core.SetInputStarted(true);
  core.ProcessOutput(out.data(), 64, 1, false);
  EXPECT_EQ(out[0], 0) << "output began before recording did";
  core.ProcessInput(in.data(), 64, false);
  core.ProcessOutput(out.data(), 64, 1, false);
  EXPECT_EQ(out[0], 500);
  EXPECT_EQ(record.samples[0], 7);
}

TEST(CaptureCoreTest, DeliveryThreadPostsAFilledBufferAndEndsACaptureOnASilentStream) {
  FakeApplication app;
  CaptureCore core(app);
  DeliveryThread delivery(core, std::chrono::milliseconds(200));
  core.SetLiveGeneration(1);
  LoopDevice<std::int16_t> device(core, 64, 64, 1);
  Buffer record(128);
  Notifications done;
  const auto waitForNotification = [&](int count) {
    // Waits for at least count, then compares exactly, so one notification too many fails as well
    // as none.
    testing::PumpUntil(app, [&] { return done.count >= count; }, std::chrono::seconds(10));
    return done.count == count;
  };

  ASSERT_EQ(core.QueueInput(record.header, 128, 1, done.Handler()), kWaveOk);
  core.SetInputStarted(true);
  device.Cycle();
  device.Cycle();
  ASSERT_TRUE(waitForNotification(1));
  EXPECT_EQ(done.bytes, 256u);
  EXPECT_EQ(core.TakeCaptureError(), kWaveOk);
  EXPECT_FALSE(core.Lost());

  // No further callback: the stream has gone silent under a waiting capture.
  ASSERT_EQ(core.QueueInput(record.header, 128, 1, done.Handler()), kWaveOk);
  // The input is still started, so the queued buffer is waiting when the 200 ms limit passes. It
  // comes back empty and the loss is reported as an error.
  ASSERT_TRUE(waitForNotification(2));
  EXPECT_EQ(done.bytes, 0u);
  EXPECT_EQ(core.TakeCaptureError(), kDeviceLost);
  EXPECT_TRUE(core.Lost());
  core.SetLiveGeneration(2);  // a new stream is not lost
  EXPECT_FALSE(core.Lost());
}

}  // namespace
}  // namespace quarvel::platform::capture
