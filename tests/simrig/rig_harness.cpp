/*
 * Drives a simulated rig through complete recordings for the tests. The constructor opens both
 * devices; each capture then prepares one header per direction over buffers the harness owns,
 * queues them, starts input while output is held, and pumps the application until the posted
 * notifications have run. The handler installed at opening logs every byte count and, during a
 * looped capture, also copies the samples and queues the same header again. The headers point into
 * member vectors, so they are unprepared before those vectors are refilled.
 */
#include "tests/simrig/rig_harness.h"

#include <gtest/gtest.h>

#include <random>

namespace quarvel::testing {

using platform::kWaveOk;

platform::WaveFormat PcmFormat(std::uint16_t channels, std::uint32_t rate) {
  return platform::Pcm16Format(channels, rate);
}

// The rig is built on `app`, which the class declares first, so `app` exists before the rig and
// outlives it.
RigHarness::RigHarness(platform::simrig::SimulatedRigOptions options, std::uint16_t inputChannels,
                       std::uint32_t rate)
    : rig(app, std::move(options)), channels(inputChannels) {
  Open(rate);
}

RigHarness::~RigHarness() {
  // Input and output are halted before the pump, so any work this posts still finds the headers
  // and buffers alive.
  rig.StopInput();
  rig.ResetOutput();
  app.RunUntilIdle();
  rig.UnprepareInputHeader(in);
  rig.UnprepareOutputHeader(out);
  rig.CloseInput();
  rig.CloseOutput();
}

void RigHarness::Open(std::uint32_t rate) {
  const auto onDone = [this](platform::WaveHeader& header) {
    notifiedBytes.push_back(header.bytesRecorded);
    if (!requeue_) return;
    const auto* samples = reinterpret_cast<const std::int16_t*>(header.data);
    // The byte count is halved to give 16-bit samples; stereo stays interleaved.
    collected_.insert(collected_.end(), samples, samples + header.bytesRecorded / 2);
    // With three buffers wanted, the first two notifications queue the header again and the third
    // clears `requeue_`, which LoopCapture checks.
    if (--wanted_ > 0) {
      EXPECT_EQ(rig.AddInputBuffer(header), kWaveOk);
    } else {
      requeue_ = false;
    }
  };
  ASSERT_EQ(rig.OpenInput(0, PcmFormat(channels, rate), onDone), kWaveOk);
  ASSERT_EQ(rig.OpenOutput(0, PcmFormat(1, rate)), kWaveOk);
}

void RigHarness::PrepareBuffers(std::uint32_t frames, const std::vector<std::int16_t>& output,
                                std::uint32_t flags, std::uint32_t loops) {
  rig.UnprepareInputHeader(in);
  rig.UnprepareOutputHeader(out);
  // The non-zero fill makes frames the rig never wrote differ from recorded silence.
  recordBuffer.assign(std::size_t{frames} * channels, 0x5555);
  outputBuffer = output;
  in = {};
  in.data = reinterpret_cast<std::uint8_t*>(recordBuffer.data());
  in.bufferLength = static_cast<std::uint32_t>(recordBuffer.size() * 2);
  out = {};
  out.data = reinterpret_cast<std::uint8_t*>(outputBuffer.data());
  out.bufferLength = static_cast<std::uint32_t>(outputBuffer.size() * 2);
  out.flags = flags;
  out.loops = loops;
  ASSERT_EQ(rig.PrepareOutputHeader(out), kWaveOk);
  ASSERT_EQ(rig.PrepareInputHeader(in), kWaveOk);
}

void RigHarness::Release() {
  ASSERT_EQ(rig.PauseOutput(), kWaveOk);
  ASSERT_EQ(rig.StartInput(), kWaveOk);
  ASSERT_EQ(rig.RestartOutput(), kWaveOk);
}

std::vector<std::int16_t> RigHarness::Capture(const std::vector<std::int16_t>& output, std::uint32_t frames) {
  PrepareBuffers(frames, output, 0, 0);
  // Notifications pile up over the harness's life, so the check counts from here.
  const std::size_t before = notifiedBytes.size();
  EXPECT_EQ(rig.AddInputBuffer(in), kWaveOk);
  EXPECT_EQ(rig.WriteOutput(out), kWaveOk);
  Release();
  app.RunUntilIdle();
  EXPECT_EQ(notifiedBytes.size(), before + 1);
  EXPECT_EQ(rig.StopInput(), kWaveOk);
  app.RunUntilIdle();
  return recordBuffer;
}

std::vector<std::int16_t> RigHarness::LoopCapture(const std::vector<std::int16_t>& output, std::uint32_t loops,
                                                  std::uint32_t frames, int buffers) {
  PrepareBuffers(frames, output, platform::kWaveHeaderBeginLoop | platform::kWaveHeaderEndLoop, loops);
  collected_.clear();
  requeue_ = true;
  wanted_ = buffers;
  EXPECT_EQ(rig.WriteOutput(out), kWaveOk);
  EXPECT_EQ(rig.PauseOutput(), kWaveOk);
  EXPECT_EQ(rig.AddInputBuffer(in), kWaveOk);
  EXPECT_EQ(rig.StartInput(), kWaveOk);
  EXPECT_EQ(rig.RestartOutput(), kWaveOk);
  // A header queued again from its notification is served in a later round, so the pump needs
  // about one round per buffer; ten are spare.
  app.RunUntilIdle(buffers + 10);
  EXPECT_FALSE(requeue_) << "fewer buffers came back than were queued";
  requeue_ = false;
  return collected_;
}

std::vector<std::int16_t> Channel(const std::vector<std::int16_t>& stereo, int channel) {
  std::vector<std::int16_t> out;
  for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

std::vector<std::int16_t> RandomSamples(std::size_t count, int limit, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-limit, limit);
  std::vector<std::int16_t> out(count);
  for (auto& s : out) s = static_cast<std::int16_t>(value(random));
  return out;
}

}  // namespace quarvel::testing
