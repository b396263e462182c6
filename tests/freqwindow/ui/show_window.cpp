// Shows one frequency window on a simulated-rig room response, for looking at it on a real
// display: show_window [smooth] [phase] [zoom] [readout] [eq] [overlay] [load] [cal] [textcal].
// With overlay, the response is quicksaved, changed by a strong reflection and laid over; with
// load, the same through LOAD, from a linear file named like a smooth one with non-ASCII letters,
// chosen under the smooth filter; with cal, a
// calibration rising by 12 dB over the band is loaded and used; with textcal, a microphone's
// text calibration with its sensitivity line. It stays open until closed.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>
#include <vector>

#include "files/response_file.h"

#include "freqwindow/ui/fft_display.h"
#include "platform/qt/image_box.h"
#include "platform/simrig/room_model.h"
#include "tests/freqwindow/ui/fake_frequency_host.h"
#include "tests/support/fake_dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const auto has = [&](std::string_view word) { return std::find(argv + 1, argv + argc, word) != argv + argc; };
  quarvel::testing::FakeFrequencyHost host;
  quarvel::testing::FakeDialogs dialogs;
  // The room 1.5 m away after 500 samples of latency, in 16-bit units.
  const auto room = quarvel::platform::simrig::RoomImpulseResponse(44100);
  for (std::size_t i = 0; i < room.size() && 500 + i < host.samples.size(); ++i) host.samples[500 + i] = 8000 * room[i];
  const auto peak = std::max_element(host.samples.begin(), host.samples.end(),
                                     [](double a, double b) { return std::abs(a) < std::abs(b); }) - host.samples.begin();
  host.smooth = has("smooth");
  host.fftSize = host.smooth ? 32768 : 16384;
  host.cutLeft = static_cast<std::int32_t>(peak + 1) - (host.smooth ? 20 : 10);
  host.cutRight = host.cutLeft + (host.smooth ? 32768 : 441);
  host.store.WriteInteger("SMOOTHING", host.smooth ? 1 : 5);

  auto* window = new quarvel::freqwindow::ui::TFFTDISPLAY(nullptr, host, dialogs);
  window->resize(900, 520);
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) return 1;
  const auto act = [&](const char* name) { window->Action(QString::fromLatin1(name))->trigger(); };
  if (has("phase")) act("PHASERESPONSE1");
  if (has("eq")) act("EQBORDERS1");
  auto& box = window->PBFFT();
  if (has("zoom")) {
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(box.width() / 4, 40));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(box.width() * 3 / 4, 40));
    act("ZOOM1");
  }
  // Quicksaves and calibration files go to a directory of their own.
  QTemporaryDir files;
  QDir::setCurrent(files.path());
  if (has("overlay")) {
    act("QUICKSAVE11");
    for (std::size_t i = 0; i + 200 < host.samples.size(); ++i) host.samples[i + 200] -= 0.7 * host.samples[i];
    window->ComputeResponse();
    act("OVERLAYQUICKSAVE11");
  }
  if (has("load")) {
    act("QUICKSAVE11");
    for (std::size_t i = 0; i + 200 < host.samples.size(); ++i) host.samples[i + 200] -= 0.7 * host.samples[i];
    window->ComputeResponse();
    const QString name = files.filePath(QString::fromUtf8("r\u00e9ponse_\u00df.smr"));
    QFile::copy(files.filePath(host.smooth ? "Quicky1.SMR" : "Quicky1.QFR"), name);
    dialogs.fileAnswers.push_back(quarvel::platform::FileDialogAnswer{name.toStdString(), 2});
    act("LOAD1");
  }
  if (has("cal") && !host.smooth) {
    const std::int32_t half = host.fftSize / 2;
    std::vector<quarvel::dsp::TMagPhaseBin> bins(static_cast<std::size_t>(half));
    for (std::int32_t k = 0; k < half; ++k) {
      bins[static_cast<std::size_t>(k)] = {50.0 * std::pow(4.0, double(k) / half), 0.0};
    }
    const std::string path = files.filePath("tilt.cal").toStdString();
    quarvel::files::WriteLinearResponse(path, {20, host.fftSize, double(host.sampleRate)}, bins);
    dialogs.fileAnswers.push_back(quarvel::platform::FileDialogAnswer{path, 1});
    act("LOADCAL1");
    act("USECAL1");
  }
  if (has("textcal")) {
    const std::string path = files.filePath("mic.txt").toStdString();
    std::ofstream(path) << "\"Sens Factor =-1.23dB, SERNO: 7001234\"\n20\t-6\n1000\t0\n20000\t6\n";
    dialogs.fileAnswers.push_back(quarvel::platform::FileDialogAnswer{path, 2});
    act("LOADCAL1");
    act("USECAL1");
  }
  if (has("readout")) {
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(box.width() / 3, 40));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(box.width() * 2 / 3, 40));
  }
  QObject::connect(window, &QObject::destroyed, &app, &QApplication::quit);
  return app.exec();
}
