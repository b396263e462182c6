#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/time_file.h"
#include "files/wav_float.h"
#include "measure/measurement_engine.h"
#include "platform/application.h"
#include "platform/dialogs.h"

namespace quarvel::mainwindow {

// The sweep that measured the response in the time view.
struct ResponseSweep {
  files::TFloatWavSweep sweep;
  std::int32_t averages = 1;
  bool timeCorrection = false;
};

// What the DATA commands need of the main window beyond the engine.
class TimeFileWindow {
 public:
  virtual ~TimeFileWindow() = default;

  // True while a time file loads: the menus DATA, PROCESS, WINDOW, AVERAGING, RUN and SETUP are
  // disabled, so that no other command starts while pending events run, and "AGAIN" is hidden
  // (it stays hidden until the next measurement). False gives the menus back as they were.
  virtual void SetLoading(bool loading) = 0;
  virtual void RedrawTimeView() = 0;
  // The "Full" window, as after an MLS size change.
  virtual void Full1Click() = 0;
  // The current impulse response is in a file now, saved or loaded.
  virtual void ResponseStored() = 0;
  // The sweep of the current response while it is a sweep's, else empty.
  virtual std::optional<ResponseSweep> SweepOfResponse() const = 0;
};

// Every reference must outlive the call. UI thread only.
struct TimeFileContext {
  measure::MeasurementEngine& engine;
  platform::Dialogs& dialogs;
  platform::Application& app;
  TimeFileWindow& window;
};

// What a float WAV of the current response states of it: the response rate, the time origin
// (where a path without delay lands: sample −1 − AtcOffset with time correction, before the
// first sample under "CORRECT TIME"; else sample 0, where the block starts with the playback),
// the MLS order, the averages and the time correction.
files::TFloatWavMeasurement FloatWavMeasurement(const measure::MeasurementEngine& engine);
// The same of a sweep's response: its time origin is sample 0, the reference's arrival with time
// correction, else the sweep's start.
files::TFloatWavMeasurement FloatWavMeasurement(const ResponseSweep& sweep);

// "SAVE TIMEFILE": the save dialog, then the impulse response as it is, as a time file (first
// filter), as the 16-bit WAV export (second filter) or as a 32-bit float WAV with its time
// origin (third filter). A failed write is reported and leaves an existing file as it was.
void SaveTimeFile(TimeFileContext& context);

// Where the rate of a response put into the time view goes.
enum class ResponseRateUse : std::uint8_t {
  // A loaded file: one of the SAMPLERATE items' rates selects that item; any other rate leaves
  // the item and becomes the response rate.
  kSelectItem,
  // A sweep's response: the item stays whatever the rate, the response rate is the file's.
  kKeepItem,
};

// Puts a time file's samples into the impulse response as a load does, its settings first
// through their commands (each asks only when it changes). Empty when the user declined a
// change, else an empty text or the error to show.
std::optional<std::string> ApplyTimeFile(TimeFileContext& context, const files::TTimeFile& file,
                                         ResponseRateUse rateUse = ResponseRateUse::kSelectItem);

// "LOAD TIMEFILE": the open dialog, then the file is read whole as files::ReadImpulseInput
// reads it (told by its content): a time file, or a WAV or a text response fitted into an MLS
// block, its rate kept as the time file's rate record; a text response that names no rate
// takes the current one. Of a file of several channels the user chooses one (the measurement
// channel offered first); Cancel loads nothing. A file the reader refuses is reported and
// changes nothing. Otherwise, with the menus disabled and the busy cursor shown, the sample
// rate and the MLS size commands bring the settings in line with the file (each asks only when
// its setting changes; a No ends the load there), the samples replace the impulse response
// with its peak, the "Full" window shows it and the time view is redrawn; then a box tells how
// the samples were fitted (cut or padded) and which rate was taken, when the reader says so.
// Menus and cursor come back on every way out.
void LoadTimeFile(TimeFileContext& context);

}  // namespace quarvel::mainwindow
