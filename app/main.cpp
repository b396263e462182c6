#include <memory>
#include <vector>

#include <QApplication>
#include <QWindow>

#include "common/fatal.h"
#include "mainwindow/frequency_window_wiring.h"
#include "mainwindow/main_window.h"
#include "mainwindow/unopened_settings_store.h"
#include "platform/combined_wave_audio.h"
#include "platform/fatal_handler.h"
#include "platform/jack/jack_wave_audio.h"
#include "platform/portaudio/portaudio_wave_audio.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_help_viewer.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_translations.h"
#include "platform/simrig/simulated_rig.h"

int main(int argc, char** argv) {
  using namespace quarvel;
  QApplication qapp(argc, argv);
  // Boxes without a caption of their own carry the program's name, not the executable's.
  QApplication::setApplicationName(QStringLiteral("Quarvel"));
  // The help window is a window of its own; the program ends with the main window alone.
  QApplication::setQuitOnLastWindowClosed(false);
  platform::qt::InstallQtTranslations(QLocale::system());

  platform::qt::QtApplication app;
  platform::qt::QtPrinter printer;
  platform::qt::QtDialogs dialogs(printer);
  platform::qt::QtHelpViewer help;
  common::InstallMessageHandler(platform::MakeMessageHandler(dialogs, app));

  const std::unique_ptr<platform::qt::QtSettingsStore> opened = platform::qt::QtSettingsStore::Open();
  mainwindow::UnopenedSettingsStore standIn;
  platform::SettingsStore& store = opened ? static_cast<platform::SettingsStore&>(*opened) : standIn;
  dialogs.KeepFoldersIn(store);

  // JACK first, then the sound cards, the simulated rig last: without a sound card it is
  // device 0. PortAudio leaves JACK out while the JACK backend serves it.
  auto jack = std::make_unique<platform::jack::JackWaveAudio>(app);
  platform::jack::JackWaveAudio& jackAudio = *jack;
  jackAudio.RestoreRoutes(store);
  const auto portAudioJack = jackAudio.Serving() ? platform::portaudio::PortAudioWaveAudio::JackHost::LeftOut
                                                 : platform::portaudio::PortAudioWaveAudio::JackHost::Listed;
  std::vector<std::unique_ptr<platform::WaveAudio>> backends;
  backends.push_back(std::move(jack));
  backends.push_back(std::make_unique<platform::portaudio::PortAudioWaveAudio>(app, portAudioJack));
  backends.push_back(std::make_unique<platform::simrig::SimulatedRig>(app, platform::simrig::SimulatedRigOptions{}));
  platform::CombinedWaveAudio audio(std::move(backends));

  mainwindow::TForm1 window(mainwindow::MainWindowServices{audio, store, dialogs, app, help});
  window.SetFrequencyWindowFactory(mainwindow::DesktopFrequencyWindows(window, store, dialogs));
  window.FormCreate(opened != nullptr);
  window.show();
  QObject::connect(window.windowHandle(), &QWindow::visibleChanged, &qapp, [](bool visible) {
    if (!visible) QCoreApplication::quit();
  });
  const int exitCode = QApplication::exec();
  jackAudio.SaveRoutes(store);
  return exitCode;
}
