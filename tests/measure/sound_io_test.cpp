/*
 * Drives the measurement engine against a wave-audio fake that logs its calls, and checks device
 * call order, buffer and header layout, playback samples, the analysis window and failed
 * allocations. Most tests turn on PrepareMeasurement: they set order, rate, FFT size, cut span or
 * output level first, since it reads these while building buffers and headers, and then compare
 * engine state with the log. Order, rate and FFT size are set through free functions, so they live
 * outside the engine object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "dsp/fft.h"
#include "dsp/mls.h"
#include "measure/process_values.h"
#include "measure/settings_items.h"
#include "tests/measure/engine_fixture.h"
#include "tests/support/fatal_capture.h"

namespace quarvel::testing {
namespace {

using ::testing::ElementsAre;
using C = FakeWaveAudio::Call;

TEST_F(EngineTest, FirstPreparationOpensBothDevicesAndQueuesNothing) {
  engine.PrepareMeasurement();
  EXPECT_THAT(audio.CallSequence(),
              ElementsAre(C::OpenInput, C::OpenOutput, C::PrepareOutputHeader, C::PrepareInputHeader));
  EXPECT_TRUE(engine.RunState().DevicesOpen);
  EXPECT_EQ(audio.queuedInput(), nullptr);
  EXPECT_EQ(audio.writtenOutput(), nullptr);
}

// The expected list starts at StopInput, so Open() has to leave the call log empty. Both devices
// are halted before their headers are unprepared, and the headers are released before the devices
// close.
TEST_F(EngineTest, LaterPreparationClosesInOrderAndClearsTheData) {
  Open();
  // Leaves traces of an earlier measurement, so that a preparation which kept the old contents
  // would show.
  engine.TimeData().DataValid = true;
  engine.TimeData().ImpulseResponse[7] = 123.0;
  engine.PrepareMeasurement();
  EXPECT_THAT(audio.CallSequence(),
              ElementsAre(C::StopInput, C::PauseOutput, C::UnprepareInputHeader, C::UnprepareOutputHeader,
                          C::CloseInput, C::CloseOutput, C::OpenInput, C::OpenOutput, C::PrepareOutputHeader,
                          C::PrepareInputHeader));
  EXPECT_FALSE(engine.TimeData().DataValid);
  EXPECT_EQ(engine.TimeData().ImpulseResponse[7], 0.0);
}

// recordSamples counts 16-bit samples over all channels. At order 12, mono records two blocks, 2 *
// 4096 = 8192; time correction records three stereo blocks, 3 * 4096 * 2 = 24576.
struct LayoutCase {
  std::int16_t order;
  bool atc;
  std::size_t recordSamples;
  std::uint16_t channels;
};
// The suite takes its parameter names from this text, so it must stay unique for each case and use
// only letters, digits and underscores, as in "Order12Atc".
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "Order" << c.order << (c.atc ? "Atc" : "Mono"); }

class LayoutTest : public EngineTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, BuffersHeadersAndFormatsFollowOrderAndTimeCorrection) {
  const LayoutCase c = GetParam();
  measure::SetMlsOrder(c.order);
  measure::SetSampleRate(48000);
  engine.Settings().AtcEnabled = c.atc;
  engine.PrepareMeasurement();
  const auto n = std::size_t{1} << c.order;
  const measure::TTimeData& data = engine.TimeData();
  EXPECT_EQ(static_cast<std::size_t>(data.BlockSize), n);
  EXPECT_EQ(data.Accumulator.size(), n);
  EXPECT_EQ(data.ImpulseResponse.size(), n);
  EXPECT_EQ(data.OutputBuffer.size(), 2 * n);
  EXPECT_EQ(data.RecordBuffer.size(), c.recordSamples);

  const platform::WaveFormat& in = audio.inputFormat();
  EXPECT_EQ(in.formatTag, platform::kWaveFormatPcm);
  EXPECT_EQ(in.channels, c.channels);
  EXPECT_EQ(in.samplesPerSec, 48000u);
  EXPECT_EQ(in.avgBytesPerSec, 2u * c.channels * 48000u);
  EXPECT_EQ(in.blockAlign, 2 * c.channels);
  EXPECT_EQ(in.bitsPerSample, 16);
  const platform::WaveFormat& out = audio.outputFormat();
  EXPECT_EQ(out.channels, 1);
  EXPECT_EQ(out.samplesPerSec, 48000u);
  EXPECT_EQ(out.avgBytesPerSec, 96000u);
  EXPECT_EQ(out.blockAlign, 2);
  EXPECT_EQ(out.bitsPerSample, 16);

  const auto& calls = audio.calls();
  const auto outHeader = std::ranges::find(calls, C::PrepareOutputHeader, &FakeWaveAudio::RecordedCall::call);
  const auto inHeader = std::ranges::find(calls, C::PrepareInputHeader, &FakeWaveAudio::RecordedCall::call);
  // These must be ASSERTs: the iterators are dereferenced below, which is undefined for end().
  ASSERT_NE(outHeader, calls.end());
  ASSERT_NE(inHeader, calls.end());
  // Header lengths are in bytes: 2n playback samples of two bytes make 4n, or 16384 at order 12.
  EXPECT_EQ(outHeader->header.bufferLength, 4 * n);
  EXPECT_EQ(outHeader->header.flags, 0u);
  EXPECT_EQ(outHeader->header.loops, 0u);
  // The header points straight into the engine's vector, so resizing that vector while the header
  // is prepared would leave the device with a dangling pointer.
  EXPECT_EQ(outHeader->header.data, reinterpret_cast<const std::uint8_t*>(data.OutputBuffer.data()));
  EXPECT_EQ(inHeader->header.bufferLength, 2 * c.recordSamples);
  EXPECT_EQ(inHeader->header.flags, 0u);
  EXPECT_EQ(inHeader->header.data, reinterpret_cast<const std::uint8_t*>(data.RecordBuffer.data()));
}

INSTANTIATE_TEST_SUITE_P(Orders, LayoutTest,
                         ::testing::Values(LayoutCase{12, false, 8192, 1}, LayoutCase{12, true, 3 * 4096 * 2, 2},
                                           LayoutCase{17, false, 2 * 131072, 1},
                                           LayoutCase{17, true, 3 * 131072 * 2, 2}),
                         ::testing::PrintToStringParamName());

// The second half is one period as the generator writes it, from its start; the sequence
// runs on without a break over the whole block (out[k] = m[(k - N) mod L]), at the chosen level.
TEST_F(EngineTest, PlaybackBlockRunsTheSequenceOnWithoutABreakAtTheChosenLevel) {
  constexpr std::size_t kN = 4096, kL = kN - 1;
  for (const measure::TSettingsItem& level : measure::kOutputLevelItems) {
    SCOPED_TRACE(level.caption);
    engine.ChooseOutputLevel(level.value);
    engine.PrepareMeasurement();
    const std::vector<std::int16_t>& out = engine.TimeData().OutputBuffer;
    ASSERT_EQ(out.size(), 2 * kN);
    std::vector<std::int16_t> period(kL);
    dsp::GenerateMls(12, level.value, period);
    for (std::size_t k = 0; k < 2 * kN; ++k) {
      // Since N = L + 1, subtracting N equals adding L - 1 modulo L, which keeps the unsigned
      // index from going below zero. For k = 0 this gives 4094, the period's last sample; for k =
      // 4096 it gives 8190 mod 4095 = 0.
      ASSERT_EQ(out[k], period[(k + kL - 1) % kL]) << "sample " << k;  // (k - N) mod L, N = L + 1
    }
    // The two seams spelled out: the first half ends on the period's last sample, and the block,
    // one sample longer than a period, ends on its first again.
    EXPECT_EQ(out[kN - 1], period[kL - 1]);
    EXPECT_EQ(out[2 * kN - 1], period[0]);
  }
}

// expectedRight is the smaller of cutRight and cutLeft + fftSize: 1 + 8192 = 8193 replaces 20000,
// while 1024 stays. The left cut is never moved.
struct FitCase {
  std::int32_t cutLeft, cutRight, fftSize, expectedRight;
};

TEST_F(EngineTest, PreparationFitsTheAnalysisWindowIntoTheFftSizeAndMovesTheMarkers) {
  const FitCase cases[] = {
      {1, 20000, 8192, 8193},   // too long: the right cut moves
      {1, 1024, 8192, 1024},    // shorter: unchanged
      {100, 8292, 8192, 8292},  // exactly the FFT size: unchanged
      {100, 8293, 8192, 8292},  // one longer
      {50, 40000, 32768, 32818},  // a smooth analysis's size counts as it is
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cutLeft << " ... " << c.cutRight << " FFT " << c.fftSize);
    measure::SetFftSize(c.fftSize);
    host.span = {c.cutLeft, c.cutRight};
    // 7 matches none of the expected cuts, so a marker that was not moved is noticed.
    host.marker1 = host.marker2 = 7;
    engine.PrepareMeasurement();
    EXPECT_EQ(host.span.CutLeft, c.cutLeft);
    EXPECT_EQ(host.span.CutRight, c.expectedRight);
    EXPECT_EQ(host.marker1, c.cutLeft);
    EXPECT_EQ(host.marker2, c.expectedRight);
  }
}

TEST_F(EngineTest, PreparationPreparesTheFftEngineForTheFftSize) {
  for (const std::int32_t size : {16384, 8192, 4096}) {
    SCOPED_TRACE(size);
    measure::SetFftSize(size);
    // 32768 differs from each size in the loop, so only the preparation can bring the expected
    // size about.
    dsp::PrepareFft(32768);  // as a smooth analysis leaves it
    engine.PrepareMeasurement();
    EXPECT_EQ(dsp::PreparedFftSize(), size);
  }
}

// The output is written and paused first, then the input starts, and only then is the output
// released, so recording is already running when playback begins.
TEST_F(EngineTest, StartQueuesRecordingBeforeReleasingThePausedOutput) {
  Open();
  // Counted after Open(), so that only the start's own single pump is measured.
  const int pumpsBefore = app.processPendingCalls();
  engine.STARTClick();
  EXPECT_THAT(audio.CallSequence(),
              ElementsAre(C::AddInputBuffer, C::WriteOutput, C::PauseOutput, C::StartInput, C::RestartOutput));
  EXPECT_EQ(app.processPendingCalls(), pumpsBefore + 1);
  EXPECT_TRUE(engine.RunState().Running);
  EXPECT_FALSE(engine.RunState().StopRequested);
  EXPECT_FALSE(host.setupEnabled);
  EXPECT_TRUE(engine.Watchdog().Enabled());
  EXPECT_EQ(engine.Watchdog().Interval(), 10000);
  EXPECT_TRUE(host.Starting("SetRunCaption").empty());
}

TEST_F(EngineTest, StartWithRepeatCaptionsRunAsStopAndRestartsTheWatchdogInterval) {
  Open();
  engine.ToggleRepeat();
  engine.STARTClick();
  // Taken after the first click, so the difference shows just the second click's restart.
  const int starts = Fake(engine.Watchdog()).starts();
  engine.STARTClick();
  EXPECT_EQ(host.runCaption, "STOP");
  EXPECT_EQ(Fake(engine.Watchdog()).starts(), starts + 1);
}

TEST_F(EngineTest, QueryInputRateAsksForStereoSixteenBitAtTheRate) {
  audio.rejectedInputRates = {48000};
  engine.Settings().InputDevice = 0;
  EXPECT_TRUE(engine.QueryInputRate(44100));
  EXPECT_FALSE(engine.QueryInputRate(48000));
  ASSERT_EQ(audio.calls().size(), 2u);
  // Entry 1 is the second query, the rejected 48000 Hz one. Stereo 16-bit frames take 4 bytes,
  // hence 192000 bytes per second.
  const platform::WaveFormat& asked = audio.calls()[1].format;
  EXPECT_EQ(asked.channels, 2);
  EXPECT_EQ(asked.samplesPerSec, 48000u);
  EXPECT_EQ(asked.avgBytesPerSec, 4u * 48000u);
  EXPECT_EQ(asked.blockAlign, 4);
  EXPECT_EQ(asked.bitsPerSample, 16);
  EXPECT_FALSE(audio.inputOpen());
}

// Buffers in the order the preparation allocates them, with time correction so that every
// size differs: accumulator, recording, playback, impulse response.
struct AllocationCase {
  const char* buffer;
  std::size_t bytes;
};

TEST_F(EngineTest, EveryMeasurementBufferGetsFiveAttemptsThenTheFatalBox) {
  // Byte sizes at 4096 frames per block: 8 bytes per double, 4 per stereo recording frame, and two
  // mono playback blocks of 2 bytes a sample, 16384 in all.
  const AllocationCase cases[] = {
      {"Accumulator", 4096 * 8}, {"RecordBuffer", 3 * 4096 * 4}, {"OutputBuffer", 4096 * 4}, {"ImpulseResponse", 4096 * 8}};
  for (std::size_t failing = 0; failing < std::size(cases); ++failing) {
    SCOPED_TRACE(cases[failing].buffer);
    FatalCapture fatal;
    FakeWaveAudio device(fatal.app);
    FakeMeasureHost window;
    measure::MeasurementEngine fresh(device, store, fatal.dialogs, fatal.app, window);
    fresh.Settings().AtcEnabled = true;
    std::vector<std::size_t> asked;
    // Requests are logged before the throw, so failed attempts count too. With failing = 2 the
    // first two pass and requests three to seven throw, giving 2 + 5 = 7; an eighth would mean
    // that the engine went on after giving up.
    fresh.SetAllocationProbe([&](std::size_t bytes) {
      asked.push_back(bytes);
      if (asked.size() > failing) throw std::bad_alloc();
    });
    fresh.PrepareMeasurement();
    ASSERT_EQ(asked.size(), failing + 5);
    for (std::size_t i = 0; i < failing; ++i) EXPECT_EQ(asked[i], cases[i].bytes);
    for (std::size_t i = failing; i < asked.size(); ++i) EXPECT_EQ(asked[i], cases[failing].bytes);
    ASSERT_EQ(fatal.dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(fatal.dialogs.shownMessages[0].text, "Memory Allocation Error, Ready for Restart");
    EXPECT_EQ(fatal.dialogs.shownMessages[0].caption, "Brenvo is sorry for that error");
    EXPECT_EQ(fatal.dialogs.shownMessages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(fatal.app.terminations(), 1);
    EXPECT_FALSE(fresh.RunState().DevicesOpen);
    EXPECT_EQ(device.CountOf(C::PrepareInputHeader), 0);
  }
}

TEST_F(EngineTest, FourFailedAttemptsAreNoFailure) {
  FatalCapture fatal;
  int attempts = 0;
  // The counter runs across all buffers: the first one uses up the four failures and succeeds on
  // its fifth attempt, and later ones pass at once.
  engine.SetAllocationProbe([&](std::size_t) {
    if (++attempts <= 4) throw std::bad_alloc();
  });
  engine.PrepareMeasurement();
  EXPECT_TRUE(fatal.dialogs.shownMessages.empty());
  EXPECT_TRUE(engine.RunState().DevicesOpen);
  EXPECT_EQ(engine.TimeData().Accumulator.size(), 4096u);
}

}  // namespace
}  // namespace quarvel::testing
