/*
 * Shows a response's decay analysis or its waterfall in one paint box and runs the window's menu
 * commands. A triggered action reaches Run, which changes a setting, calls Reanalyse, prints or
 * closes; the box is painted through Draw, which picks the picture by viewKind_. The decay
 * analysis is computed at once, in the constructor and in Reanalyse, while the waterfall is only
 * marked by waterfallDue_ and computed in Draw when it is next shown. OpenDecayWindow turns an
 * analysis refused at the start into a message.
 */
#include "decaywindow/ui/decay_window.h"

#include <algorithm>
#include <stdexcept>

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include "decaywindow/display/decay_print.h"
#include "decaywindow/display/decay_view_drawing.h"
#include "decaywindow/display/waterfall_chart.h"
#include "decaywindow/waterfall_window.h"
#include "platform/print_request.h"
#include "platform/qt/image_box.h"
#include "platform/qt/pdf_printer.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_printer.h"

namespace quarvel::decaywindow::ui {
namespace {

constexpr int kInitialWidth = 1000;
// Also the chart height FitTable makes room for, above the table and notes.
constexpr int kInitialChartHeight = 380;
constexpr char kCaption[] = "DECAY";

// The user's locale's decimal separator when it is one ASCII character, else '.'.
char DecimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  return separator.size() == 1 && separator[0].unicode() < 0x80 ? static_cast<char>(separator[0].unicode()) : '.';
}

// Six significant digits in the user's locale without group separators, so 48000 does not read as
// 48,000 or 48.000.
QString Number(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 6);
}

}  // namespace

// Members are initialised in the order the class declares them, so source_, span_ and spacing_
// have to stay ahead of analysis_, which reads them. An analysis that throws does so before the
// menus and the box are built. The left cut is raised to 1 because WaterfallOfWindow subtracts one
// from it; 40 slices and 0.0002 s match the rows checked in the WATERFALL menu.
TDecayWindow::TDecayWindow(QWidget* owner, DecaySource source, const common::TDisplayColors& colors,
                           platform::Dialogs& dialogs, platform::Printer* printer)
    : QMainWindow(owner, Qt::Window),
      source_(std::move(source)),
      colors_(colors),
      dialogs_(dialogs),
      printer_(printer != nullptr ? printer : platform::qt::QtPrinter::Program()),
      analysis_(AnalyseDecay(source_, span_, spacing_, DecimalSeparator())),
      waterfall_(WaterfallOfWindow(std::max(1, source_.cutLeft), std::max(source_.cutLeft, source_.cutRight), 40,
                                   0.0002)) {
  setObjectName(QStringLiteral("DECAYDISPLAY"));
  setWindowTitle(QStringLiteral("DECAY"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The menus come first, since WireCommands and Action need their actions, and BuildLayout comes
  // before ShowStatus, which writes to its label. FitTable only grows the window, so it follows
  // the resize.
  BuildDecayMenus(*menuBar(), *this, actions_);
  BuildLayout();
  WireCommands();
  Action(QStringLiteral("DECAYPRINT1"))->setEnabled(printer_ != nullptr);
  ShowStatus();
  resize(kInitialWidth, kInitialChartHeight);
  FitTable();
}

void TDecayWindow::UsePrinter(platform::Printer& printer) {
  printer_ = &printer;
  Action(QStringLiteral("DECAYPRINT1"))->setEnabled(true);
}

void TDecayWindow::BuildLayout() {
  box_ = new platform::qt::ImageBox(this);
  box_->setObjectName(QStringLiteral("PBDECAY"));
  box_->setMinimumSize(kDecayViewMinWidth, kDecayViewMinHeight);
  box_->SetDrawHandler([this](QImage& image) { Draw(image); });
  setCentralWidget(box_);
  status_ = new QLabel(statusBar());
  statusBar()->addWidget(status_, 1);
  statusBar()->setSizeGripEnabled(false);
}

void TDecayWindow::WireCommands() {
  for (const auto& [name, action] : actions_.All()) {
    if (action->isSeparator() || action->menu() != nullptr) continue;
    QAction* a = action;
    connect(a, &QAction::triggered, this, [this, a] { Run(platform::qt::CommandOf<DecayCommand>(*a), *a); });
  }
}

// Cases that return either need no repaint or get one from Reanalyse; those that break share the
// status update and redraw at the end. Span and Bands each pass on the other current setting
// unchanged.
void TDecayWindow::Run(DecayCommand command, QAction& action) {
  const int tag = action.data().toInt();
  switch (command) {
    case DecayCommand::None:
      return;
    case DecayCommand::Print:
      return Print();
    case DecayCommand::Close:
      close();
      return;
    case DecayCommand::Span:
      return Reanalyse(static_cast<DecaySpan>(tag), spacing_);
    case DecayCommand::Bands:
      return Reanalyse(span_, static_cast<analysis::BandSpacing>(tag));
    case DecayCommand::View:
      viewKind_ = static_cast<DecayViewKind>(tag);
      break;
    case DecayCommand::Slices:
      waterfall_.slices = static_cast<std::size_t>(tag);
      // Only marked here: the decay view needs no slices, so the work waits until Draw shows the
      // waterfall.
      waterfallDue_ = true;
      break;
    case DecayCommand::StepUs:
      waterfall_.step_s = tag * 1e-6;
      waterfallDue_ = true;
      break;
  }
  ShowStatus();
  box_->Redraw();
}

void TDecayWindow::Reanalyse(DecaySpan span, analysis::BandSpacing spacing) {
  try {
    // This must come first: if it throws, analysis_, span_ and spacing_ still hold the old values,
    // which belong together.
    analysis_ = AnalyseDecay(source_, span, spacing, DecimalSeparator());
    span_ = span;
    spacing_ = spacing;
    FitTable();
  } catch (const std::invalid_argument& refusal) {
    dialogs_.ShowMessage(std::string(refusal.what()) + " The window keeps what it shows.", kCaption,
                         platform::MessageIcon::Information, platform::MessageButtons::Ok);
  }
  // The click has already moved the radio mark, so after a refusal it is put back to the setting
  // in force.
  CheckTag(DecayCommand::Span, static_cast<int>(span_));
  CheckTag(DecayCommand::Bands, static_cast<int>(spacing_));
  ShowStatus();
  box_->Redraw();
}

void TDecayWindow::FitTable() {
  // A one-pixel image is enough, as the canvas serves only to measure text in the table font.
  QImage probe(1, 1, QImage::Format_RGB32);
  platform::qt::QtCanvas canvas(probe);
  const int box = DecayViewHeight(canvas, analysis_.table, analysis_.notes.size(), kInitialChartHeight);
  int wanted = box + menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    constexpr int kFrameAllowance = 40;  // the title bar and borders the window manager adds
    // With 724 wanted and 700 available, the window stops at 660.
    wanted = std::min(wanted, screen->availableGeometry().height() - kFrameAllowance);
  }
  if (wanted > height()) resize(width(), wanted);
}

void TDecayWindow::CheckTag(DecayCommand command, int tag) {
  // setChecked does not emit triggered, so this does not start Run again.
  for (QAction* action : actions_.Of(command)) action->setChecked(action->data().toInt() == tag);
}

void TDecayWindow::ComputeWaterfall() {
  // Cleared before the work, so a silent window or a refusal is not computed again at every
  // repaint; the reason stays in waterfallProblem_.
  waterfallDue_ = false;
  slices_.clear();
  waterfallProblem_.clear();
  if (WindowIsSilent(source_.response, waterfall_)) {
    waterfallProblem_ = "The analysis window is silent.";
    return;
  }
  try {
    slices_ = analysis::Waterfall(source_.response, source_.rateHz, waterfall_);
  } catch (const std::invalid_argument& refusal) {
    waterfallProblem_ = refusal.what();
  }
}

void TDecayWindow::Draw(QImage& image) {
  platform::qt::QtCanvas canvas(image);
  const int width = image.width();
  const int height = image.height();
  if (viewKind_ == DecayViewKind::Decay) {
    DrawDecayView(canvas, width, height, colors_, analysis_.plot, analysis_.table, analysis_.notes);
    return;
  }
  if (waterfallDue_) ComputeWaterfall();
  constexpr int kWaterfallMinHeight = 150;
  if (!slices_.empty() && width >= kDecayViewMinWidth && height >= kWaterfallMinHeight) {
    DrawWaterfall(canvas, width, height, colors_, slices_, source_.rateHz,
                  DefaultWaterfallView(source_.rateHz, waterfall_.length));
  } else {
    DrawViewMessage(canvas, width, height, colors_, "No waterfall: " + waterfallProblem_);
  }
}

QString TDecayWindow::StatusText() const { return status_->text(); }

void TDecayWindow::ShowStatus() {
  const double rate = source_.rateHz;
  if (viewKind_ == DecayViewKind::Waterfall) {
    // The settings count samples from 0 and the text from 1: start 0 and length 480 read as
    // samples 1 … 480, which at 48 kHz are 10 ms.
    status_->setText(QStringLiteral("Waterfall of the analysis window, samples %1 … %2 (%3 ms): %4 slices %5 ms apart")
                         .arg(waterfall_.start + 1)
                         .arg(waterfall_.start + waterfall_.length)
                         .arg(Number(static_cast<double>(waterfall_.length) / rate * 1000))
                         .arg(waterfall_.slices)
                         .arg(Number(waterfall_.step_s * 1000)));
    return;
  }
  const std::size_t samples = SamplesOf(source_, span_).size();
  status_->setText(QStringLiteral("%1, %2 samples (%3 s) at %4 Hz, %5 bands")
                       .arg(span_ == DecaySpan::WholeResponse ? QStringLiteral("Whole response")
                                                              : QStringLiteral("Analysis window"))
                       .arg(samples)
                       .arg(Number(static_cast<double>(samples) / rate))
                       .arg(Number(rate))
                       .arg(spacing_ == analysis::BandSpacing::Octave ? QStringLiteral("octave")
                                                                      : QStringLiteral("third-octave")));
}

void TDecayWindow::Print() {
  if (printer_ == nullptr) return;  // PRINT is disabled then
  // Without a number of copies the printer is left untouched; an accepted number is kept and
  // handed to the next request. What is printed is the decay plot and table, whichever view is on
  // screen.
  const auto copies = platform::RequestPrint(dialogs_, *printer_, printCopies_);
  if (!copies) return;
  printCopies_ = *copies;
  printer_->SetOrientation(platform::PrinterOrientation::Landscape);
  printer_->SetTitle(kDecayPrintJobTitle);
  PrintDecay(*printer_, analysis_.plot, analysis_.table,
             DecayPrintHeader(source_, span_, spacing_, platform::qt::PrintTimeText()), printCopies_);
}

TDecayWindow* OpenDecayWindow(QWidget& owner, DecaySource source, const common::TDisplayColors& colors,
                              platform::Dialogs& dialogs, platform::Printer* printer) {
  TDecayWindow* window = nullptr;
  try {
    // If the constructor throws, the language frees the memory, so the handler has nothing to
    // delete. Once shown, the window deletes itself on closing, and the returned pointer must not
    // be used after that.
    window = new TDecayWindow(&owner, std::move(source), colors, dialogs, printer);
  } catch (const std::invalid_argument& refusal) {
    dialogs.ShowMessage(std::string(refusal.what()) + " Measure a room first (RUN \u2192 MLS ONLY) or load its time file.",
                        kCaption, platform::MessageIcon::Information, platform::MessageButtons::Ok);
    return nullptr;
  }
  window->show();
  return window;
}

}  // namespace quarvel::decaywindow::ui
