#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/wave_audio.h"

namespace quarvel::testing {

// A scripted sound card: records every call in order, fails chosen calls with chosen codes,
// and completes a capture only when the test says so. Notifications (a completed capture,
// the buffer handed back by StopInput) are posted through the application, as a real device
// posts them, so the test pumps them.
class FakeWaveAudio : public platform::WaveAudio {
 public:
  enum class Call {
    QueryInputFormat,
    OpenInput,
    OpenOutput,
    CloseInput,
    CloseOutput,
    PrepareInputHeader,
    UnprepareInputHeader,
    PrepareOutputHeader,
    UnprepareOutputHeader,
    AddInputBuffer,
    StartInput,
    StopInput,
    WriteOutput,
    PauseOutput,
    RestartOutput,
    ResetOutput,
  };

  struct RecordedCall {
    Call call;
    platform::WaveResult result = platform::kWaveOk;
    unsigned device = 0;              // open and query calls
    platform::WaveFormat format{};    // open and query calls
    platform::WaveHeader header{};    // header calls: a copy as passed
  };

  explicit FakeWaveAudio(platform::Application& app) : app_(app) {}

  unsigned InputDeviceCount() override { return static_cast<unsigned>(inputNames.size()); }
  unsigned OutputDeviceCount() override { return static_cast<unsigned>(outputNames.size()); }
  std::string InputDeviceName(unsigned device) override;
  std::string OutputDeviceName(unsigned device) override;
  platform::WaveResult QueryInputFormat(unsigned device, const platform::WaveFormat& format) override;
  platform::WaveResult OpenInput(unsigned device, const platform::WaveFormat& format, InputDoneHandler onDone) override;
  platform::WaveResult OpenOutput(unsigned device, const platform::WaveFormat& format) override;
  platform::WaveResult CloseInput() override;
  platform::WaveResult CloseOutput() override;
  platform::WaveResult PrepareInputHeader(platform::WaveHeader& header) override;
  platform::WaveResult UnprepareInputHeader(platform::WaveHeader& header) override;
  platform::WaveResult PrepareOutputHeader(platform::WaveHeader& header) override;
  platform::WaveResult UnprepareOutputHeader(platform::WaveHeader& header) override;
  platform::WaveResult AddInputBuffer(platform::WaveHeader& header) override;
  platform::WaveResult StartInput() override;
  platform::WaveResult StopInput() override;
  platform::WaveResult WriteOutput(platform::WaveHeader& header) override;
  platform::WaveResult PauseOutput() override;
  platform::WaveResult RestartOutput() override;
  platform::WaveResult ResetOutput() override;
  // "fake error <code>".
  std::string ErrorText(platform::WaveResult result) override;

  // Script. The occurrence-th call of `call` from now on (1 = the next) returns `code` and
  // does nothing else.
  void Fail(Call call, platform::WaveResult code, int occurrence = 1);
  std::vector<std::string> inputNames{"Fake input"};
  std::vector<std::string> outputNames{"Fake output"};
  std::set<std::uint32_t> rejectedInputRates;  // QueryInputFormat fails for these

  // Completes the queued input buffer: copies `samples` to its start (as many as fit; the
  // rest keeps what it held), marks it full, or with `partly` filled only as far as
  // `samples` go (a device that stopped early), and posts its notification. False when no
  // buffer is queued or input is not started.
  bool CompleteCapture(std::span<const std::int16_t> samples, bool partly = false);

  // Observation.
  const std::vector<RecordedCall>& calls() const { return calls_; }
  std::vector<Call> CallSequence() const;
  // Calls of one kind recorded so far.
  int CountOf(Call call) const;
  void ClearCalls() { calls_.clear(); }
  bool inputOpen() const { return inputOpen_; }
  bool outputOpen() const { return outputOpen_; }
  bool inputStarted() const { return inputStarted_; }
  bool outputPaused() const { return outputPaused_; }
  const platform::WaveFormat& inputFormat() const { return inputFormat_; }
  const platform::WaveFormat& outputFormat() const { return outputFormat_; }
  const platform::WaveHeader* queuedInput() const { return queuedInput_; }
  const platform::WaveHeader* writtenOutput() const { return writtenOutput_; }
  // The written output buffer as 16-bit samples; empty when none is written.
  std::span<const std::int16_t> OutputSamples() const;

 private:
  // Records the call and returns the scripted failure for it, if any.
  platform::WaveResult Record(RecordedCall call);
  void PostDone(platform::WaveHeader& header);

  platform::Application& app_;
  std::vector<RecordedCall> calls_;
  std::map<Call, int> seen_;
  std::map<std::pair<Call, int>, platform::WaveResult> failures_;  // (call, its ordinal) -> code
  InputDoneHandler onDone_;
  bool inputOpen_ = false;
  bool outputOpen_ = false;
  bool inputStarted_ = false;
  bool outputPaused_ = false;
  platform::WaveFormat inputFormat_{};
  platform::WaveFormat outputFormat_{};
  platform::WaveHeader* queuedInput_ = nullptr;
  platform::WaveHeader* writtenOutput_ = nullptr;
};

std::string_view CallName(FakeWaveAudio::Call call);
// Lets GoogleTest print call sequences by name.
void PrintTo(FakeWaveAudio::Call call, std::ostream* os);

}  // namespace quarvel::testing
