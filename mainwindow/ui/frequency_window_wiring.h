#pragma once

#include "freqwindow/frequency_window_host.h"
#include "mainwindow/frequency_handoff.h"
#include "mainwindow/frequency_window_port.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"

namespace quarvel::mainwindow {

class TForm1;

// The main window's analysis window as a frequency window reads it.
freqwindow::TAnalysisWindow FrequencyAnalysisWindow(const TAnalysisWindow& window);

// The desktop program's frequency windows: each "FFT" and "SMOOTH FFT" opens a TFFTDISPLAY
// whose host is `form` (analysis window, settings, run control, the shared colours) with
// `store` and `dialogs`. All three must outlive every window the factory opens; the windows
// are owned by `form` and close with it at the latest.
FrequencyWindowFactory DesktopFrequencyWindows(TForm1& form, platform::SettingsStore& store,
                                               platform::Dialogs& dialogs);

}  // namespace quarvel::mainwindow
