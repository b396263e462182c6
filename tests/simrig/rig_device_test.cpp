/*
 * Pins down the rig's wave-device calls: which formats open, which code a call gives in the wrong
 * state, and when a queued buffer comes back. A capture opens the devices, prepares the headers,
 * queues the input buffer, writes the output and pauses it, starts the input and then restarts the
 * output. Notifications run as posted work, so the tests pump the application's loop before they
 * expect one. Most tests use Immediate's options, whose latency of five frames puts the first
 * played sample at index 2 * 5 of a stereo recording. Buffers and headers belong to the caller and
 * must stay in place while queued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/simrig/simulated_rig.h"
#include "tests/simrig/rig_harness.h"
#include "tests/support/pump_until.h"

namespace quarvel::testing {
namespace {

using platform::kWaveOk;
using platform::WaveResult;
using platform::WaveFormat;
using platform::WaveHeader;
using namespace platform::simrig;
using namespace std::chrono_literals;

// With a wire, no jitter and no noise, a recorded sample equals the played one exactly. Tests that
// need real time, faults or lost captures change only that field.
SimulatedRigOptions Immediate() {
  SimulatedRigOptions o;
  o.model = DutModel::Wire();
  o.latencies = {5};
  o.latencyJitter = 0;
  o.noiseDbfs = kNoNoise;
  o.pacing = Pacing::Immediate;
  return o;
}

TEST(SimulatedRigDevice, IsOneInputAndOneOutputNamedSimulatedRig) {
  FakeApplication app;
  SimulatedRig rig(app, Immediate());
  EXPECT_EQ(rig.InputDeviceCount(), 1u);
  EXPECT_EQ(rig.OutputDeviceCount(), 1u);
  EXPECT_EQ(rig.InputDeviceName(0), "Simulated rig");
  EXPECT_EQ(rig.OutputDeviceName(0), "Simulated rig");
  EXPECT_EQ(rig.InputDeviceName(1), "");
}

TEST(SimulatedRigDevice, TakesOnlySixteenBitPcmOfOneOrTwoChannels) {
  struct Case {
    const char* name;
    WaveFormat format;
    bool accepted;
  };
  // Starts from a valid stereo format and spoils one field without adjusting the others, so each
  // case reaches a single check. A block align of 2 contradicts two 16-bit channels, which take 4
  // bytes, and 88200 bytes per second contradicts 44100 * 4 = 176400.
  const auto with = [](auto change) {
    WaveFormat f = PcmFormat(2);
    change(f);
    return f;
  };
  const Case cases[] = {
      {"stereo 44100", PcmFormat(2), true},
      {"mono 8000", PcmFormat(1, 8000), true},
      {"stereo 192000", PcmFormat(2, 192000), true},
      {"rate 7999", PcmFormat(2, 7999), false},
      {"rate 192001", PcmFormat(2, 192001), false},
      {"three channels", PcmFormat(3), false},
      {"no channels", PcmFormat(0), false},
      {"8 bits", with([](WaveFormat& f) { f.bitsPerSample = 8; }), false},
      {"float tag", with([](WaveFormat& f) { f.formatTag = 3; }), false},
      {"block align", with([](WaveFormat& f) { f.blockAlign = 2; }), false},
      {"bytes per second", with([](WaveFormat& f) { f.avgBytesPerSec = 88200; }), false},
  };
  FakeApplication app;
  SimulatedRig rig(app, Immediate());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The query and the open must give the same verdict on a format.
    EXPECT_EQ(rig.QueryInputFormat(0, c.format), c.accepted ? kWaveOk : kRigBadFormat);
    const WaveResult opened = rig.OpenInput(0, c.format, nullptr);
    EXPECT_EQ(opened, c.accepted ? kWaveOk : kRigBadFormat);
    // Closed again so that the next case finds the input closed.
    if (opened == kWaveOk) {
      EXPECT_EQ(rig.CloseInput(), kWaveOk);
    }
  }
  EXPECT_EQ(rig.QueryInputFormat(1, PcmFormat(2)), kRigBadDevice);
  EXPECT_EQ(rig.OpenOutput(0, PcmFormat(2)), kRigBadFormat) << "the rig plays one channel";
  EXPECT_EQ(rig.OpenOutput(1, PcmFormat(1)), kRigBadDevice);
  ASSERT_EQ(rig.OpenOutput(0, PcmFormat(1, 48000)), kWaveOk);
  EXPECT_EQ(rig.OpenOutput(0, PcmFormat(1, 48000)), kRigAlreadyOpen);
  // Both directions share one rate: with the output open at 48000, an input at 44100 is refused
  // and one at 48000 is taken.
  EXPECT_EQ(rig.OpenInput(0, PcmFormat(2, 44100), nullptr), kRigRateMismatch);
  EXPECT_EQ(rig.OpenInput(0, PcmFormat(2, 48000), nullptr), kWaveOk);
  EXPECT_EQ(rig.CloseInput(), kWaveOk);
  EXPECT_EQ(rig.CloseOutput(), kWaveOk);
}

TEST(SimulatedRigDevice, CallsInTheWrongStateGiveCodesAndTouchNothing) {
  FakeApplication app;
  SimulatedRig rig(app, Immediate());
  // Filled with ones, so that a write into the buffer before StartInput would show in the
  // comparison further down.
  std::vector<std::int16_t> samples(64, 1);
  WaveHeader h;
  h.data = reinterpret_cast<std::uint8_t*>(samples.data());
  // 128 bytes are 64 samples of 16 bits, or 32 stereo frames.
  h.bufferLength = 128;

  // Closed devices.
  EXPECT_EQ(rig.PrepareInputHeader(h), kRigNotOpen);
  EXPECT_EQ(rig.AddInputBuffer(h), kRigNotOpen);
  EXPECT_EQ(rig.StartInput(), kRigNotOpen);
  EXPECT_EQ(rig.StopInput(), kRigNotOpen);
  EXPECT_EQ(rig.CloseInput(), kRigNotOpen);
  EXPECT_EQ(rig.WriteOutput(h), kRigNotOpen);
  EXPECT_EQ(rig.PauseOutput(), kRigNotOpen);
  EXPECT_EQ(rig.RestartOutput(), kRigNotOpen);
  EXPECT_EQ(rig.ResetOutput(), kRigNotOpen);
  EXPECT_EQ(rig.CloseOutput(), kRigNotOpen);

  int notifications = 0;
  ASSERT_EQ(rig.OpenInput(0, PcmFormat(2), [&](WaveHeader&) { ++notifications; }), kWaveOk);
  ASSERT_EQ(rig.OpenOutput(0, PcmFormat(1)), kWaveOk);

  // Bad headers.
  WaveHeader empty;
  EXPECT_EQ(rig.PrepareInputHeader(empty), kRigBadHeader);
  WaveHeader odd = h;
  // At 4 bytes a frame, 126 bytes end in the middle of the 32nd.
  odd.bufferLength = 126;  // not whole stereo frames
  EXPECT_EQ(rig.PrepareInputHeader(odd), kRigBadHeader);
  EXPECT_EQ(rig.AddInputBuffer(h), kRigUnprepared);
  EXPECT_EQ(rig.WriteOutput(h), kRigUnprepared);

  ASSERT_EQ(rig.PrepareInputHeader(h), kWaveOk);
  EXPECT_NE(h.flags & platform::kWaveHeaderPrepared, 0u);
  // Prepared at 128 bytes, then changed to claim twice what the samples hold; the prepared flag
  // alone must not let it into the queue.
  WaveHeader grown = h;
  ASSERT_EQ(rig.PrepareInputHeader(grown), kWaveOk);
  grown.bufferLength = 256;  // would let the rig write past the buffer
  EXPECT_EQ(rig.AddInputBuffer(grown), kRigBadHeader);
  EXPECT_EQ(rig.UnprepareInputHeader(grown), kWaveOk);

  // One buffer at a time.
  ASSERT_EQ(rig.AddInputBuffer(h), kWaveOk);
  // The same header queued twice and a second header beside a queued one give different codes, so
  // a caller can tell which mistake it made. While h is queued the rig still holds its buffer, so
  // preparing or unpreparing it and closing the input are refused too.
  EXPECT_EQ(rig.AddInputBuffer(h), kRigStillQueued);
  WaveHeader other = h;
  ASSERT_EQ(rig.PrepareInputHeader(other), kWaveOk);
  EXPECT_EQ(rig.AddInputBuffer(other), kRigBusy);
  EXPECT_EQ(rig.UnprepareInputHeader(h), kRigStillQueued);
  EXPECT_EQ(rig.PrepareInputHeader(h), kRigStillQueued);
  EXPECT_EQ(rig.CloseInput(), kRigStillQueued);

  // Stopping, pausing and restarting idle devices is harmless, as on the platform.
  EXPECT_EQ(rig.PauseOutput(), kWaveOk);
  EXPECT_EQ(rig.RestartOutput(), kWaveOk);
  EXPECT_EQ(rig.ResetOutput(), kWaveOk);
  app.RunUntilIdle();
  EXPECT_EQ(notifications, 0) << "nothing records before StartInput";
  EXPECT_EQ(std::vector<std::int16_t>(64, 1), samples);

  // A stop hands the queued buffer back, later and empty.
  EXPECT_EQ(rig.StopInput(), kWaveOk);
  EXPECT_EQ(notifications, 0) << "the hand-back is posted, not called from the stop";
  app.RunUntilIdle();
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(h.bytesRecorded, 0u);
  EXPECT_NE(h.flags & platform::kWaveHeaderDone, 0u);
  // Nothing is queued any more, so a second stop succeeds without another notification.
  EXPECT_EQ(rig.StopInput(), kWaveOk);
  app.RunUntilIdle();
  EXPECT_EQ(notifications, 1);

  // Output: one buffer in flight; it cannot be unprepared or closed while written.
  std::vector<std::int16_t> out(32, 7);
  WaveHeader o;
  o.data = reinterpret_cast<std::uint8_t*>(out.data());
  o.bufferLength = 64;
  ASSERT_EQ(rig.PrepareOutputHeader(o), kWaveOk);
  // Paused before the write, so that the buffer stays in flight while the calls below are refused.
  ASSERT_EQ(rig.PauseOutput(), kWaveOk);
  ASSERT_EQ(rig.WriteOutput(o), kWaveOk);
  EXPECT_EQ(rig.WriteOutput(o), kRigStillQueued);
  EXPECT_EQ(rig.UnprepareOutputHeader(o), kRigStillQueued);
  EXPECT_EQ(rig.CloseOutput(), kRigStillQueued);
  // Unlike the input's stop, a reset hands the output buffer back at once: the done flag is set
  // and the header can be unprepared without pumping the loop.
  EXPECT_EQ(rig.ResetOutput(), kWaveOk);
  EXPECT_NE(o.flags & platform::kWaveHeaderDone, 0u);
  EXPECT_EQ(rig.UnprepareOutputHeader(o), kWaveOk);
  EXPECT_EQ(rig.UnprepareInputHeader(h), kWaveOk);
  EXPECT_EQ(rig.UnprepareInputHeader(other), kWaveOk);
  EXPECT_EQ(rig.CloseInput(), kWaveOk);
  EXPECT_EQ(rig.CloseOutput(), kWaveOk);
}

TEST(SimulatedRigDevice, InjectedFaultsFailTheChosenCallWithTheChosenCode) {
  struct Case {
    WaveCall call;
    // Zero fails each call of that kind; any other number fails only the call with that count,
    // starting from 1.
    unsigned occurrence;
  };
  const Case cases[] = {
      {WaveCall::AddInputBuffer, 0}, {WaveCall::StartInput, 0}, {WaveCall::WriteOutput, 0},
      {WaveCall::RestartOutput, 0},  {WaveCall::AddInputBuffer, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    SCOPED_TRACE(c.occurrence);
    auto options = Immediate();
    options.faults = {{c.call, 1234, c.occurrence}};
    RigHarness rig(options, 2);
    const std::vector<std::int16_t> x(100, 1000);
    // Only the first capture sees an every-time fault on a call it needs; a fault on the
    // second occurrence lets the first capture through and stops the second.
    for (int capture = 1; capture <= 2; ++capture) {
      // The steps of a capture are written out here, because the result of each call has to be
      // kept. The input takes 400 samples, which is 200 stereo frames or 800 bytes; the output
      // plays 100 mono samples, or 200 bytes.
      rig.recordBuffer.assign(400, 0);
      rig.in.data = reinterpret_cast<std::uint8_t*>(rig.recordBuffer.data());
      rig.in.bufferLength = 800;
      rig.outputBuffer = x;
      rig.out.data = reinterpret_cast<std::uint8_t*>(rig.outputBuffer.data());
      rig.out.bufferLength = 200;
      ASSERT_EQ(rig.rig.PrepareInputHeader(rig.in), kWaveOk);
      ASSERT_EQ(rig.rig.PrepareOutputHeader(rig.out), kWaveOk);
      const bool failsNow = c.occurrence == 0 || c.occurrence == static_cast<unsigned>(capture);
      const WaveResult add = rig.rig.AddInputBuffer(rig.in);
      const WaveResult write = rig.rig.WriteOutput(rig.out);
      // The output is held until the input has started, so that both begin together and the
      // latency alone decides where the first sample lands.
      rig.rig.PauseOutput();
      const WaveResult start = rig.rig.StartInput();
      const WaveResult restart = rig.rig.RestartOutput();
      // All four calls are made in each round whichever one fails; only the result of the faulted
      // call is compared.
      const WaveResult got = c.call == WaveCall::AddInputBuffer ? add
                             : c.call == WaveCall::StartInput   ? start
                             : c.call == WaveCall::WriteOutput  ? write
                                                                : restart;
      EXPECT_EQ(got, failsNow ? 1234u : kWaveOk);
      // Taken anew in each round, since the cleanup below can add a notification of its own when
      // it hands back an unused buffer.
      const std::size_t before = rig.notifiedBytes.size();
      rig.app.RunUntilIdle();
      // A capture needs a queued buffer, a started input and no output held paused; with no
      // output written it records silence.
      const bool records = !(failsNow && c.call != WaveCall::WriteOutput);
      const bool plays = !failsNow;
      EXPECT_EQ(rig.notifiedBytes.size(), before + (records ? 1 : 0));
      if (records) {
        // Index 10 is the left sample of frame 5, the first one after the latency: 1000 if the
        // write went through, silence if it was refused.
        EXPECT_EQ(rig.recordBuffer[2 * 5], plays ? 1000 : 0);
      }
      // A failed step can leave a buffer queued, and a queued header cannot be unprepared. So both
      // directions are stopped and the loop is pumped before the headers are released for the next
      // round.
      rig.rig.StopInput();
      rig.rig.ResetOutput();
      rig.app.RunUntilIdle();
      rig.rig.UnprepareInputHeader(rig.in);
      rig.rig.UnprepareOutputHeader(rig.out);
    }
  }
  FakeApplication app;
  SimulatedRig rig(app, Immediate());
  EXPECT_NE(rig.ErrorText(kRigBadFormat).find("format"), std::string::npos);
  // An unknown code has its number in the text.
  EXPECT_NE(rig.ErrorText(1234).find("1234"), std::string::npos);
  // The rig's own codes run without a gap from kRigBadDevice to kRigBusy, and none may fall back
  // to the numbered text. A code added after kRigBusy would need this bound moved to be covered.
  for (WaveResult code = kRigBadDevice; code <= kRigBusy; ++code) {
    EXPECT_EQ(rig.ErrorText(code).find("error " + std::to_string(code)), std::string::npos) << code;
    EXPECT_LE(rig.ErrorText(code).size(), 256u);
  }
}

TEST(SimulatedRigDevice, FaultOnOpenAndQueryLeavesTheDeviceClosed) {
  auto options = Immediate();
  // The open fails the first time only, while the query fails each time, even for a format the rig
  // takes.
  options.faults = {{WaveCall::OpenInput, 77, 1}, {WaveCall::QueryInputFormat, 78, 0}};
  FakeApplication app;
  SimulatedRig rig(app, options);
  EXPECT_EQ(rig.QueryInputFormat(0, PcmFormat(2)), 78u);
  EXPECT_EQ(rig.OpenInput(0, PcmFormat(2), nullptr), 77u);
  // The failed open must not leave the input half open, so starting it still reports a closed
  // device.
  EXPECT_EQ(rig.StartInput(), kRigNotOpen);
  EXPECT_EQ(rig.OpenInput(0, PcmFormat(2), nullptr), kWaveOk) << "only the first open fails";
  EXPECT_EQ(rig.CloseInput(), kWaveOk);
}

TEST(SimulatedRigDevice, ALostCaptureNeverNotifiesAndTheNextOneWorks) {
  auto options = Immediate();
  // Captures are counted from 1, so the first one is lost.
  options.lostCaptures = {1};
  RigHarness rig(options, 2);
  const std::vector<std::int16_t> x(100, 1000);
  rig.recordBuffer.assign(400, 0);
  WaveHeader& in = rig.in;
  in.data = reinterpret_cast<std::uint8_t*>(rig.recordBuffer.data());
  in.bufferLength = 800;
  rig.outputBuffer = x;
  rig.out.data = reinterpret_cast<std::uint8_t*>(rig.outputBuffer.data());
  rig.out.bufferLength = 200;
  ASSERT_EQ(rig.rig.PrepareInputHeader(in), kWaveOk);
  ASSERT_EQ(rig.rig.PrepareOutputHeader(rig.out), kWaveOk);
  // The engine's capture start, then its watchdog's, with no stop in between.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // On the second pass the same headers are queued again without a stop or a new preparation.
    // This works only because a lost capture lets go of both buffers; otherwise the retry would
    // get kRigStillQueued.
    EXPECT_EQ(rig.rig.AddInputBuffer(in), kWaveOk);
    EXPECT_EQ(rig.rig.WriteOutput(rig.out), kWaveOk);
    rig.rig.PauseOutput();
    rig.rig.StartInput();
    rig.rig.RestartOutput();
    rig.app.RunUntilIdle();
    // The rendered count includes the lost capture, so it runs one ahead of the notifications: 1
    // and 0 after the first attempt, 2 and 1 after the second.
    EXPECT_EQ(rig.rig.CapturesRendered(), static_cast<std::uint64_t>(attempt + 1));
    EXPECT_EQ(rig.notifiedBytes.size(), static_cast<std::size_t>(attempt));
  }
  EXPECT_EQ(rig.notifiedBytes.back(), 800u);
  // Index 11 is the right channel of frame 5, which a wire leaves equal to the left.
  EXPECT_EQ(rig.recordBuffer[2 * 5 + 1], 1000);
}

TEST(SimulatedRigDevice, RealTimePacingNotifiesFromTheLoopAfterTheCapture) {
  auto options = Immediate();
  options.pacing = Pacing::RealTime;
  RigHarness rig(options, 2);
  const std::vector<std::int16_t> x(200, 1000);
  // 441 frames at 44100 Hz are 10 ms of recording, and at 4 bytes a frame they fill 1764 bytes.
  rig.recordBuffer.assign(2 * 441, 0);
  rig.in.data = reinterpret_cast<std::uint8_t*>(rig.recordBuffer.data());
  rig.in.bufferLength = 4 * 441;
  rig.outputBuffer = x;
  rig.out.data = reinterpret_cast<std::uint8_t*>(rig.outputBuffer.data());
  rig.out.bufferLength = 400;
  ASSERT_EQ(rig.rig.PrepareInputHeader(rig.in), kWaveOk);
  ASSERT_EQ(rig.rig.PrepareOutputHeader(rig.out), kWaveOk);
  rig.rig.AddInputBuffer(rig.in);
  rig.rig.WriteOutput(rig.out);
  rig.rig.PauseOutput();
  rig.rig.StartInput();
  rig.rig.RestartOutput();
  // The 20 seconds are only a limit for a notification that never comes; the wait ends as soon as
  // one arrives.
  ASSERT_TRUE(PumpUntil(rig.app, [&] { return !rig.notifiedBytes.empty(); }, 20s));
  EXPECT_EQ(rig.notifiedBytes, std::vector<std::uint32_t>{4 * 441});
  EXPECT_EQ(rig.recordBuffer[2 * 5], 1000);
  // The 200 played samples fill frames 5 to 204, so frame 205 is the first silent one.
  EXPECT_EQ(rig.recordBuffer[2 * 205 + 1], 0);
}

TEST(SimulatedRigDevice, StoppingARealTimeCaptureHandsBackWhatWasFilled) {
  auto options = Immediate();
  options.pacing = Pacing::RealTime;
  RigHarness rig(options, 2);
  // The fill value marks samples the rig has not touched. A minute of stereo is 5292000 samples,
  // or 10584000 bytes.
  rig.recordBuffer.assign(2 * 44100 * 60, 0x1111);  // a minute: far longer than the test
  rig.in.data = reinterpret_cast<std::uint8_t*>(rig.recordBuffer.data());
  rig.in.bufferLength = static_cast<std::uint32_t>(rig.recordBuffer.size() * 2);
  ASSERT_EQ(rig.rig.PrepareInputHeader(rig.in), kWaveOk);
  rig.rig.AddInputBuffer(rig.in);
  rig.rig.StartInput();
  // Waits until the capture is under way, so that the stop interrupts a running one.
  ASSERT_TRUE(PumpUntil(rig.app, [&] { return rig.rig.CapturesRendered() == 1; }, 20s));
  ASSERT_EQ(rig.rig.StopInput(), kWaveOk);
  // The stop only posts the hand-back; the notification needs the loop to run.
  EXPECT_TRUE(rig.notifiedBytes.empty());
  ASSERT_TRUE(PumpUntil(rig.app, [&] { return !rig.notifiedBytes.empty(); }, 20s));
  const std::uint32_t bytes = rig.notifiedBytes.front();
  EXPECT_LT(bytes, rig.in.bufferLength);
  // Even an interrupted capture returns whole stereo frames of 4 bytes.
  EXPECT_EQ(bytes % 4, 0u);
  // Bytes divided by 2 is the index of the first sample after the recorded part. It lies inside
  // the buffer because the count was just shown to be below the full length.
  EXPECT_EQ(rig.recordBuffer[bytes / 2], 0x1111) << "nothing written past what was recorded";
  EXPECT_EQ(rig.rig.UnprepareInputHeader(rig.in), kWaveOk);
}

TEST(SimulatedRigDevice, DestroyingTheRigDropsItsPostedWork) {
  FakeApplication app;
  int notifications = 0;
  std::vector<std::int16_t> samples(64, 0);
  WaveHeader h;
  h.data = reinterpret_cast<std::uint8_t*>(samples.data());
  h.bufferLength = 128;
  {
    // The rig goes away with a capture started and the loop not yet pumped, while the header, the
    // samples and the counter outlive it.
    SimulatedRig rig(app, Immediate());
    ASSERT_EQ(rig.OpenInput(0, PcmFormat(2), [&](WaveHeader&) { ++notifications; }), kWaveOk);
    ASSERT_EQ(rig.PrepareInputHeader(h), kWaveOk);
    ASSERT_EQ(rig.AddInputBuffer(h), kWaveOk);
    ASSERT_EQ(rig.StartInput(), kWaveOk);
  }
  // The work is still in the application's queue after the rig is gone, so when it runs it must do
  // nothing and must not touch the rig.
  EXPECT_GT(app.pendingWork(), 0u);
  app.RunUntilIdle();
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(samples, std::vector<std::int16_t>(64, 0));
}

}  // namespace
}  // namespace quarvel::testing
