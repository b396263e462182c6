/*
 * Assembles the audio backends with a fake application and checks which devices are listed: once
 * with the default set and once with the simulated rig alone.
 */
#include "platform/backends/backends.h"

#include <gtest/gtest.h>

#include "tests/support/fake_application.h"

namespace quarvel::testing {
namespace {

using platform::BackendSet;

TEST(AssembleBackends, TheSimulatedRigComesLastInBothDirections) {
  FakeApplication app;
  const platform::Backends backends = platform::AssembleBackends(app, {});
  // Both are dereferenced below, so a null ends the test here.
  ASSERT_NE(backends.jack, nullptr);
  ASSERT_NE(backends.soundCards, nullptr);
  platform::WaveAudio& audio = *backends.audio;
  ASSERT_GE(audio.InputDeviceCount(), 1u);
  ASSERT_GE(audio.OutputDeviceCount(), 1u);
  EXPECT_EQ(audio.InputDeviceName(audio.InputDeviceCount() - 1), "Simulated rig");
  EXPECT_EQ(audio.OutputDeviceName(audio.OutputDeviceCount() - 1), "Simulated rig");
  // The rig adds one to whatever the machine has, so no fixed count is needed: 2 sound card inputs
  // and 1 JACK input give 4.
  EXPECT_EQ(audio.InputDeviceCount(), backends.soundCards->InputDeviceCount() + backends.jack->InputDeviceCount() + 1);
}

TEST(AssembleBackends, TheRigAloneIsTheOnlyDevice) {
  FakeApplication app;
  const platform::Backends backends = platform::AssembleBackends(app, {}, BackendSet::SimulatedRigOnly);
  EXPECT_EQ(backends.jack, nullptr);
  EXPECT_EQ(backends.soundCards, nullptr);
  ASSERT_EQ(backends.audio->InputDeviceCount(), 1u);
  ASSERT_EQ(backends.audio->OutputDeviceCount(), 1u);
  EXPECT_EQ(backends.audio->InputDeviceName(0), "Simulated rig");
  EXPECT_EQ(backends.audio->OutputDeviceName(0), "Simulated rig");
}

}  // namespace
}  // namespace quarvel::testing
