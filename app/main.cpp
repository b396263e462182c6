/*
 * Starts the desktop program: the command line is settled first, then the Qt services, the
 * settings store and the audio backends are built, and last the main window, which is given them.
 * The order of the locals in main matters, as they are destroyed in reverse: the window goes
 * before the services, backends and store it works with. JACK routes are restored from the store
 * before the window exists and saved to it once the event loop has ended.
 */
#include <cstring>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QWindow>

#include "common/fatal.h"
#include "mainwindow/ui/frequency_window_wiring.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/unopened_settings_store.h"
#include "platform/backends/backends.h"
#include "platform/backends/float_devices.h"
#include "platform/fatal_handler.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_help_viewer.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_translations.h"
#include "platform/simrig/nonlinearity.h"
#include "platform/versions/version_text.h"

namespace {

constexpr const char* kUsage =
    "Usage: quarvel [OPTION]...\n"
    "Measures loudspeakers, rooms and electrical signal paths with a sound card: plays a\n"
    "maximum length sequence, records the answer and shows the impulse response and the\n"
    "frequency response. At start-up it asks which input and output device to use.\n"
    "\n"
    "Options:\n"
    "  --simulated-rig  offer only the built-in simulated rig as the input and output device\n"
    "                   (to try the program without a sound card; no device questions)\n"
    "  --nonlinear a2,a3[,...]\n"
    "                   drive the simulated rig through y = x + a2*x^2 + a3*x^3 + ...\n"
    "                   (x in full-scale units), so that a sweep shows known harmonics\n"
    "  --help           show this text and exit\n"
    "  --version        show the version, the licence and the libraries' versions and exit\n"
    "\n"
    "Qt's own options, such as -platform, are accepted too.\n"
    "The headless companion quarvel-cli measures from the command line.\n";

// Compares whole arguments at every position after the program's name, so a value that follows
// another option matches as well.
bool HasArgument(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

// The argument after `name`; null when `name` is not given or is the last argument.
const char* ArgumentAfter(int argc, char** argv, const char* name) {
  // The bound keeps argv[i + 1] a real argument; the first occurrence of the name decides.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarvel;
  // Answered before Qt starts, so that they need no display.
  if (HasArgument(argc, argv, "--help") || HasArgument(argc, argv, "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (HasArgument(argc, argv, "--version")) {
    std::cout << platform::versions::VersionText("quarvel");
    return 0;
  }
  const bool simulatedRigOnly = HasArgument(argc, argv, "--simulated-rig");
  platform::simrig::SimulatedRigOptions rig;
  // Checked before Qt starts, so that a malformed list ends with status 2 and a line on standard
  // error, without a window.
  if (const char* nonlinear = ArgumentAfter(argc, argv, "--nonlinear")) {
    const auto coefficients = platform::simrig::ParseNonlinearity(nonlinear);
    if (!coefficients) {
      std::cerr << "quarvel: --nonlinear needs a2,a3,... as numbers from -1000 to 1000, not \"" << nonlinear
                << "\"\n";
      return 2;
    }
    rig.nonlinear = *coefficients;
  }
  // Qt removes the options it knows from argc and argv here, so the program's own are read above,
  // from the untouched list. No widget may be made before this object.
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

  platform::Backends backends =
      platform::AssembleBackends(app, rig,
                                 simulatedRigOnly ? platform::BackendSet::SimulatedRigOnly : platform::BackendSet::All);
  if (backends.jack) backends.jack->RestoreRoutes(store);

  // The callback refers to `backends` and `app`, which outlive the window because they are
  // declared before it.
  mainwindow::TForm1 window(mainwindow::MainWindowServices{
      *backends.audio, store, dialogs, app, help, [&](const std::string& input, const std::string& output) {
        return platform::OpenFloatDevices(backends, app, input, output);
      }});
  window.SetFrequencyWindowFactory(mainwindow::DesktopFrequencyWindows(window, store, dialogs));
  window.FormCreate(opened != nullptr);
  window.show();
  // windowHandle() is null until the native window exists, which show() sees to, so the connection
  // comes after it. With quitting on the last closed window turned off, hiding this window is what
  // ends exec().
  QObject::connect(window.windowHandle(), &QWindow::visibleChanged, &qapp, [](bool visible) {
    if (!visible) QCoreApplication::quit();
  });
  const int exitCode = QApplication::exec();
  if (backends.jack) backends.jack->SaveRoutes(store);
  return exitCode;
}
