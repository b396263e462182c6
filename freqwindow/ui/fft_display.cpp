/*
 * Runs a frequency response window: it ties menus, value editor, status panels and mouse to one
 * document, doc_, and one view, view_, and redraws the chart when they change. Menu actions arrive
 * in Run, which changes that state or hands on to a method. Typed values, presets and spin steps
 * all go through the edit field's text into WerteChange. ComputeResponse fetches new data,
 * ComputeAnalysis derives the extra curves from it, and RepaintResponse draws everything into an
 * off-screen bitmap before showing it. Menus must be built before the layout and the command
 * wiring that look them up.
 */
#include "freqwindow/ui/fft_display.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include "freqwindow/display/response_chart.h"
#include "freqwindow/response_computation.h"
#include "freqwindow/run_command.h"
#include "freqwindow/smoothing.h"
#include "freqwindow/ui/status_panels.h"
#include "freqwindow/ui/up_down.h"
#include "freqwindow/ui/window_placement.h"
#include "freqwindow/window_settings.h"
#include "platform/qt/image_box.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_printer.h"

namespace quarvel::freqwindow::ui {
namespace {

constexpr int kEditorPanel = 3;
// The smoothing editor's maximum.
constexpr int kLargestSmoothingFactor = 10;

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A geometry value in its 16-bit field; a position off the left or top edge comes back at 0.
std::uint16_t GeometryField(int value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// The first menu item of each mode, the one that carries its check mark.
struct ModeItem {
  TValueEditMode mode;
  const char* item;
  const char* popup;  // null: the edit field's popup stays
};
// TValueEditMode::None has no entry, so in that mode ShowModeMarks clears the check mark of every
// item listed here.
constexpr std::array<ModeItem, 7> kModeItems{{
    {TValueEditMode::LowerLimit, "LEFT1", "PLEFT"},
    {TValueEditMode::UpperLimit, "RIGHT1", "PRIGHT"},
    {TValueEditMode::Range, "SCALE1", "PSCALE"},
    {TValueEditMode::LinesGap, "LINESGAP1", "PTEILUNG"},
    {TValueEditMode::Gain, "GAIN1", "PGAIN"},
    {TValueEditMode::OverlayGain, "GAIN2", nullptr},
    {TValueEditMode::Smoothing, "SMOOTHING1", "PSMOOTH"},
}};

// The box around every screen's available area; the size of none when there is no screen.
TWindowSize DesktopSize() {
  // Uniting a null rectangle with another gives the other one, so the first screen needs no case
  // of its own.
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop = desktop.united(screen->availableGeometry());
  return {desktop.width(), desktop.height()};
}

}  // namespace

char DecimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  return separator.size() == 1 && separator[0].unicode() < 0x80 ? static_cast<char>(separator[0].unicode()) : '.';
}


TFFTDISPLAY::TFFTDISPLAY(QWidget* owner, FrequencyWindowHost& host, platform::Dialogs& dialogs,
                         platform::Printer* printer)
    : QMainWindow(owner, Qt::Window),
      host_(host),
      dialogs_(dialogs),
      printer_(printer != nullptr ? printer : platform::qt::QtPrinter::Program()),
      doc_(host.FftSize()) {
  setObjectName(QStringLiteral("FFTDISPLAY"));
  setWindowTitle(QStringLiteral("FFTDISPLAY"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The menus come first: BuildLayout fetches PopupMenu1 from actions_, and WireCommands connects
  // the actions found there.
  BuildFftMenus(*menuBar(), *this, actions_);
  BuildLayout();
  WireCommands();
  saveDialog_.title = "Save Frequency response to:";
  saveDialog_.overwritePrompt = true;
  Action(QStringLiteral("PRINT1"))->setEnabled(printer_ != nullptr);

  // Creation in its order: stored values with their defaults, the gain mode, the status
  // record with the geometry (cascaded off the windows already open there), the first
  // computation, the run caption, the check marks.
  const TWindowSettings stored = LoadWindowSettings(host_.Settings(), doc_.HalfSize);
  doc_.PrintoutColors = stored.PrinterColors;
  // Besides setting the view's flag this puts the matching captions on the menu items and writes
  // the same value back to the settings.
  EqBorders(stored.ThirdOctave);
  view_.RangeDb = stored.RangeDb;
  view_.LinesGapDb = stored.LinesGapDb;
  doc_.SmoothWidth = stored.SmoothWidth;
  ShowSmoothingPanel();
  view_.GainDb = stored.GainDb;
  doc_.Marks.DistortionPercent = stored.DistortionInPercent;
  view_.DecimalSeparator = DecimalSeparator();
  // The editor's setup reads view_, so the stored gain has to be in place before this call.
  SetEditorMode(TValueEditMode::Gain);
  doc_.Status = stored.Status;
  const TWindowSize size = UsableWindowSize(doc_.Status, DesktopSize());
  resize(size.width, size.height);
  move(PlaceNewFrequencyWindow(QPoint(doc_.Status.Left, doc_.Status.Top), QSize(size.width, size.height)));
  doc_.Marks.ShowOverlay = doc_.Status.ShowOverlay;
  view_.OverlayGainDb = 0;
  ComputeResponse();
  // The analysis is of a linear transform's bins: the smooth mode has none.
  for (const char* item : {"OCTAVESMOOTHING1", "PHASEREPEAK1", "UNWRAPPHASE1", "ANALYSISCURVE1"}) {
    Action(QString::fromLatin1(item))->setEnabled(doc_.Mode == TAnalysisMode::amLinear);
  }
  Action(QStringLiteral("STOP1"))->setText(Text(InitialRunCaption(host_.RepeatRuns())));
  ReloadOverlay();
  // ComputeResponse ran its repaint before these two marks were set; the repaint at the end of the
  // constructor brings them into the chart.
  doc_.Marks.PhaseResponse = doc_.Status.PhaseResponse;
  doc_.Marks.InvertOverlay = doc_.Status.InvertOverlay;
  ShowCheckMarks();
  RepaintResponse();
}

TFFTDISPLAY::~TFFTDISPLAY() = default;

TFFTDISPLAY* OpenFrequencyWindow(QWidget& owner, FrequencyWindowHost& host, platform::Dialogs& dialogs,
                                 platform::Printer* printer) {
  auto* window = new TFFTDISPLAY(&owner, host, dialogs, printer);
  window->show();
  return window;
}

void TFFTDISPLAY::BuildLayout() {
  pbfft_ = new platform::qt::ImageBox(this);
  pbfft_->setObjectName(QStringLiteral("PBFFT"));
  pbfft_->setMinimumSize(40, 20);
  pbfft_->SetPopupMenu(Popup(QStringLiteral("PopupMenu1")));
  // A resize that arrives before the first computation draws nothing, because RepaintResponse
  // returns while doc_.Computed is false.
  pbfft_->OnResized([this] { RepaintResponse(); });
  pbfft_->OnPress([this](Qt::MouseButton button, int x, int /*y*/) {
    if (button == Qt::LeftButton) MouseDown(x);
  });
  pbfft_->OnRelease([this](Qt::MouseButton button, int x, int /*y*/) {
    if (button == Qt::LeftButton) MouseUp(x);
  });
  setCentralWidget(pbfft_);

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  // The panels' widths were made for the window's designed 8 pt face.
  bar->setFont(QFont(platform::qt::MapFontFamily("MS Sans Serif"), 8));
  bar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(bar, &QWidget::customContextMenuRequested, this,
          [this, bar](const QPoint& at) { Popup(QStringLiteral("PopupMenu1"))->popup(bar->mapToGlobal(at)); });
  // The panels never hold the window wider: where one row is too narrow for them they take two.
  panels_ = new StatusPanels(bar);
  panels_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  bar->addWidget(panels_, 1);
  QLabel& editorPanel = panels_->Panel(kEditorPanel);
  auto* editor = new QHBoxLayout(&editorPanel);
  editor->setContentsMargins(0, 0, 0, 0);
  editor->setSpacing(0);
  werte_ = new QLineEdit(QStringLiteral("0"), &editorPanel);
  werte_->setObjectName(QStringLiteral("Werte"));
  werte_->setContextMenuPolicy(Qt::CustomContextMenu);
  wert_ = new UpDown(&editorPanel);
  wert_->setObjectName(QStringLiteral("wert"));
  editor->addWidget(werte_);
  editor->addWidget(wert_);
  editPopup_ = Popup(QStringLiteral("PopupMenu1"));
  // The handler reads editPopup_ at the moment of the click, so SetEditorMode can change the popup
  // without connecting anything again.
  connect(werte_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { editPopup_->popup(werte_->mapToGlobal(at)); });
  // Connected after the field got its initial "0", so that text applies nothing. From here on a
  // change made by code counts like a typed one, while setting the text already shown emits no
  // signal.
  connect(werte_, &QLineEdit::textChanged, this, [this] { WerteChange(); });
  werte_->installEventFilter(this);
  wert_->OnStep([this](int direction) { Step(direction); });
  SizePanelsForTheirTexts();
}

void TFFTDISPLAY::SizePanelsForTheirTexts() {
  // The factor 10 belongs to the width 2 × 10 + 1 = 21, which gives the two-digit text "Smooth:
  // 10"; the octave samples likewise include a two-digit denominator, 48.
  panels_->SetWidestTexts(0, {Text(SmoothPanelText(2 * kLargestSmoothingFactor + 1)),
                              Text(OctavePanelText({.n = 48})), Text(OctavePanelText({.variable = true}))});
  QStringList labels{QStringLiteral("Left mouse to select")};
  // Only the label of each setup is used here; the frame and the smoothing width are fixed sample
  // values, not the document's own.
  for (const ModeItem& m : kModeItems) labels.push_back(Text(EditorSetup(m.mode, view_, {2048, 44100, 2}, 1).label));
  panels_->SetWidestTexts(2, labels);
  SizeFrequencyPanels();
}

void TFFTDISPLAY::SizeFrequencyPanels() {
  const TChartFrame chartFrame = Frame();
  const char separator = DecimalSeparator();
  // The readouts' widest forms on each side of 100 Hz, 1 kHz, 10 kHz and, where the rate
  // reaches it, 100 kHz.
  QStringList readouts;
  QStringList centres;
  std::vector<double> widest{88.8, 888.0, 8888.0, 18888.0};
  // At 192000 Hz half the rate is 96000 Hz and the list stays as it is; from 200000 Hz upwards the
  // six-digit sample joins it.
  if (chartFrame.sampleRate * 0.5 >= 100000.0) widest.push_back(188888.0);
  for (const double hz : widest) {
    readouts.push_back(Text(FreqReadout(hz, separator)));
    centres.push_back(QStringLiteral("FC: ") + readouts.back());
  }
  panels_->SetWidestTexts(4, readouts);
  panels_->SetWidestTexts(5, readouts);
  panels_->SetWidestTexts(6, centres);
  // The editor shows every value its modes take whole, beside the spin control: the upper
  // limit's maximum is the widest.
  QStyleOptionFrame frame;
  // The field's width is worked out from the inside: the widest number plus margins and cursor is
  // the content, and the style then adds its own frame around that. The spin control's preferred
  // width is added last, as both share the panel.
  frame.initFrom(werte_);
  frame.lineWidth = werte_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, werte_);
  constexpr int kLineEditMargins = 2 * 2 + 1;  // QLineEdit's text margin on each side and its cursor
  const QString largest = QString::number(UpperLimitMaximum(chartFrame));
  const QSize text(werte_->fontMetrics().horizontalAdvance(largest) + kLineEditMargins, werte_->fontMetrics().height());
  const int editWidth = werte_->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, werte_).width();
  panels_->SetContentWidth(kEditorPanel, editWidth + wert_->sizeHint().width());
}

void TFFTDISPLAY::WireCommands() {
  for (const auto& [name, action] : actions_.All()) {
    // Separators and items that only open a submenu carry no command, so they are not connected.
    if (action->isSeparator() || action->menu() != nullptr) continue;
    // A plain copy of the pointer for the handler to capture, which outlives this loop and its
    // bindings.
    QAction* a = action;
    connect(a, &QAction::triggered, this, [this, a] { Run(platform::qt::CommandOf<FftCommand>(*a), *a); });
  }
  // ZOOM lives in the chart's popup only; its key works in the whole window.
  addAction(Action(QStringLiteral("ZOOM1")));
}

QMenu* TFFTDISPLAY::Popup(const QString& name) const {
  return actions_.Popup(name);
}

QString TFFTDISPLAY::StatusPanelText(int panel) const { return panels_->Text(panel); }

void TFFTDISPLAY::SetPanel(int panel, const QString& text) { panels_->SetText(panel, text); }

void TFFTDISPLAY::ShowSmoothingPanel() {
  SetPanel(0, Text(analysis_.octave ? OctavePanelText(*analysis_.octave) : SmoothPanelText(doc_.SmoothWidth)));
}

// Built afresh on each call, so the view functions get the host's present sample rate and the
// document's present size rather than values kept from an earlier computation.
TChartFrame TFFTDISPLAY::Frame() const { return {doc_.HalfSize, host_.SampleRate(), doc_.FirstBin}; }

// Presets, slots and analysis items carry their number in the action's data. A checkable action
// has already been toggled when Qt emits triggered, so isChecked() below is the new state and is
// stored as it stands.
void TFFTDISPLAY::Run(FftCommand command, QAction& action) {
  switch (command) {
    case FftCommand::None:
      return;
    case FftCommand::Save:
      return Save();
    case FftCommand::QuickSave:
      return QuickSave(action.data().toInt());
    case FftCommand::Print:
      return Print();
    case FftCommand::CloseFft:
      close();
      return;
    case FftCommand::Left:
      return SetEditorMode(TValueEditMode::LowerLimit);
    case FftCommand::Right:
      return SetEditorMode(TValueEditMode::UpperLimit);
    case FftCommand::Scale:
      return SetEditorMode(TValueEditMode::Range);
    case FftCommand::LinesGap:
      // The gap presets depend on the view's present range, so they are rebuilt each time before
      // their popup is attached to the edit field.
      BuildLinesGapPresets();
      return SetEditorMode(TValueEditMode::LinesGap);
    case FftCommand::Gain:
      return SetEditorMode(TValueEditMode::Gain);
    case FftCommand::OverlayGain:
      return SetEditorMode(TValueEditMode::OverlayGain);
    case FftCommand::Smoothing:
      return SetEditorMode(TValueEditMode::Smoothing);
    case FftCommand::Default:
      return Default();
    case FftCommand::Fit:
      Fit(view_, Frame());
      return RepaintResponse();
    case FftCommand::AutoGainSet:
      return AutoGainSet();
    case FftCommand::EqBorders:
      EqBorders(!view_.ThirdOctave);
      return RepaintResponse();
    case FftCommand::Zoom:
      // A false result means there is nothing new to draw, so the repaint is left out.
      if (Zoom(view_, Frame())) RepaintResponse();
      return;
    case FftCommand::ZeroDb:
      view_.GainDb = 0;
      werte_->setText(QStringLiteral("0"));
      return;
    case FftCommand::Preset:
      return ApplyPreset(action.data().toInt());
    case FftCommand::PhaseResponse:
      doc_.Marks.PhaseResponse = action.isChecked();
      return RepaintResponse();
    case FftCommand::ShowOverlay:
      doc_.Marks.ShowOverlay = action.isChecked();
      return RepaintResponse();
    case FftCommand::InvertOverlay:
      doc_.Marks.InvertOverlay = action.isChecked();
      return RepaintResponse();
    case FftCommand::Distortion:
      // The action's data is the index into the distortion marks; at() throws for an index outside
      // the array instead of writing past it.
      doc_.Marks.Distortion.at(static_cast<std::size_t>(action.data().toInt())) = action.isChecked();
      return RepaintResponse();
    case FftCommand::DistortionPercent:
      doc_.Marks.DistortionPercent = action.isChecked();
      // Stored at once, because the settings written in closeEvent have no field of their own for
      // this choice.
      WriteDistortionInPercent(host_.Settings(), doc_.Marks.DistortionPercent);
      return RepaintResponse();
    case FftCommand::SetColor:
      return SetColor();
    case FftCommand::LoadOverlay:
      return LoadOverlay();
    case FftCommand::OverlayQuickSave:
      return OverlayQuickSave(action.data().toInt());
    case FftCommand::UseCal:
      return UseCal();
    case FftCommand::LoadCal:
      return LoadCal();
    case FftCommand::SaveAsCal:
      return SaveAsCal();
    case FftCommand::Run:
      // The caption goes in as well as out: RunCommand receives the text now shown, and the text
      // it returns replaces it.
      action.setText(Text(RunCommand(host_, action.text().toStdString())));
      return;
    case FftCommand::OctaveSmoothing:
    case FftCommand::PhaseRePeak:
    case FftCommand::UnwrapPhase:
    case FftCommand::AnalysisCurve:
      return ChooseAnalysis(command, action);
  }
}

void TFFTDISPLAY::ChooseAnalysis(FftCommand command, const QAction& action) {
  const int tag = action.data().toInt();
  switch (command) {
    case FftCommand::OctaveSmoothing:
      // The tag holds the fraction: 0 turns octave smoothing off, 6 gives n = 6 and so "1/6 oct",
      // and a negative tag such as −1 gives n = 0 with variable set, shown as "var oct".
      if (tag == 0) {
        analysis_.octave.reset();
      } else {
        analysis_.octave = analysis::OctaveFraction{.n = std::max(tag, 0), .variable = tag < 0};
      }
      ShowSmoothingPanel();
      break;
    case FftCommand::PhaseRePeak: analysis_.phaseRePeak = action.isChecked(); break;
    case FftCommand::UnwrapPhase: analysis_.unwrap = action.isChecked(); break;
    case FftCommand::AnalysisCurve: analysis_.extra = static_cast<TExtraCurve>(tag); break;
    // Any other command leaves before the curves are computed and the chart is drawn again.
    default: return;
  }
  ComputeAnalysis();
  RepaintResponse();
}

void TFFTDISPLAY::ComputeAnalysis() {
  // Dropped first, so that curves of an earlier choice or response do not remain when no analysis
  // is active; AnalysisLayer then hands the drawing a null pointer.
  analysisCurves_.reset();
  if (analysis_.Active()) analysisCurves_ = ComputeAnalysisCurves(doc_, host_.SampleRate(), analysis_);
}

void TFFTDISPLAY::ComputeResponse() {
  // A new response may come at another rate.
  SizeFrequencyPanels();
  doc_.Distortion = host_.SweepDistortion();
  ShowCheckMarks();
  const TComputeOutcome outcome = freqwindow::ComputeResponse(doc_, host_.GetAnalysisWindow(), host_.SampleRate());
  // On a repeated computation the view keeps its limits, except that CalibratedLowerBin may
  // replace the lower one. The analysis curves come from doc_, so they are renewed after the
  // response and before the repaint that draws them.
  if (outcome == TComputeOutcome::coRepeat) {
    view_.LowerBin = CalibratedLowerBin(doc_, view_.LowerBin);
    ComputeAnalysis();
    return RepaintResponse();
  }
  // The first computation continues here. A calibration still pending is restored before
  // CompleteFirstComputation works on the document and the view.
  if (doc_.CalPending) RestoreCalibration();
  CompleteFirstComputation(doc_, view_, host_.SampleRate());
  ComputeAnalysis();
  RepaintResponse();
}

void TFFTDISPLAY::RepaintResponse() {
  if (!doc_.Computed || pbfft_ == nullptr) return;
  const QSize size = pbfft_->size();
  // A box without pixels has no chart; the next resize draws it.
  if (size.isEmpty()) return;
  // The bitmap is kept between repaints and replaced only when the box has another size.
  if (chartBitmap_.size() != size) chartBitmap_ = QImage(size, QImage::Format_RGB32);
  std::optional<double> refLevel;
  {
    // The inner block ends the canvas's life before the bitmap is handed to the box, so drawing on
    // it is finished by then.
    platform::qt::QtCanvas canvas(chartBitmap_);
    refLevel = RenderResponse(canvas, chart_, size.width(), size.height(), host_.DisplayColors(),
                              host_.SampleRate(), doc_, view_, AnalysisLayer());
  }
  pbfft_->Show(chartBitmap_);
  // A pending printout runs after the screen drawing because it takes over the reference level
  // found there; without one it gets 0.
  if (view_.PrintPending) PrintPass(refLevel.value_or(0.0));
}

// The layer points into analysisCurves_ and does not own the curves, so it must not be kept across
// a call of ComputeAnalysis, which discards them. The octave fraction is passed only together with
// curves.
TAnalysisLayer TFFTDISPLAY::AnalysisLayer() const {
  return {.curves = analysisCurves_ ? &*analysisCurves_ : nullptr,
          .replacesDefault = analysis_.ReplacesDefaultCurve(),
          .extra = analysis_.extra,
          .octave = analysisCurves_ ? analysis_.octave : std::nullopt};
}

void TFFTDISPLAY::SetEditorMode(TValueEditMode mode) {
  // The text is set while no mode is checked, so that showing the value applies nothing.
  mode_ = TValueEditMode::None;
  ShowModeMarks();
  const auto item = std::find_if(kModeItems.begin(), kModeItems.end(), [mode](const ModeItem& m) { return m.mode == mode; });
  if (item != kModeItems.end() && item->popup != nullptr) editPopup_ = Popup(QString::fromLatin1(item->popup));
  const TEditorSetup setup = EditorSetup(mode, view_, Frame(), doc_.SmoothWidth);
  SetPanel(2, Text(setup.label));
  werte_->setText(QString::number(setup.shown));
  // Setting the text may have run WerteChange, which reads it while the former mode's limits still
  // stand. Limits and position are therefore set afterwards, and the new mode becomes active last
  // of all.
  upDown_.minimum = setup.minimum;
  upDown_.maximum = setup.maximum;
  upDown_.increment = setup.increment;
  // std::clamp needs a lower bound no greater than the upper one. Should the maximum fall below
  // the minimum, for instance 3 against 5, the inner std::max makes both bounds 5.
  upDown_.position = std::clamp(setup.shown, setup.minimum, std::max(setup.minimum, setup.maximum));
  mode_ = mode;
  ShowModeMarks();
}

// Writing the text is what applies the preset, by way of WerteChange. With limits 0 … 10 a preset
// of 12 is written as 10.
void TFFTDISPLAY::ApplyPreset(int value) {
  // A preset beyond the editor's limits takes the nearest value within them; the mode shown
  // afresh then holds the value that holds, as a limit lands on a whole bin and the view's
  // own rules may move it further.
  werte_->setText(QString::number(std::clamp(value, upDown_.minimum, std::max(upDown_.minimum, upDown_.maximum))));
  if (mode_ != TValueEditMode::None) SetEditorMode(mode_);
}

void TFFTDISPLAY::ShowModeMarks() {
  for (const ModeItem& m : kModeItems) Action(QString::fromLatin1(m.item))->setChecked(m.mode == mode_);
}

// Typed text, presets and spin steps meet here: the text becomes the up-down position, and
// ApplyEditorValue carries it into the view or the smoothing width according to the mode. When
// that returns false, neither panel nor chart is touched.
void TFFTDISPLAY::WerteChange() {
  upDown_.ReadText(werte_->text().trimmed().toStdString());
  const bool wasSmoothing = mode_ == TValueEditMode::Smoothing;
  if (!ApplyEditorValue(mode_, upDown_.position, view_, Frame(), doc_.SmoothWidth)) return;
  if (wasSmoothing) ShowSmoothingPanel();
  RepaintResponse();
}

// In the edit field the window's keys (Ctrl+C is USE CAL, Ctrl+A AUTO GAIN SET, Ctrl+Z ZOOM)
// win over its own editing keys, and the arrow keys step like the spin control's buttons.
bool TFFTDISPLAY::eventFilter(QObject* watched, QEvent* event) {
  if (watched == werte_ && event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const auto& [name, action] : actions_.All()) {
      if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
        // A line edit accepts the ShortcutOverride of keys it wants for itself, which would keep
        // them from the menus. Returning true hides the event from the field, and leaving it
        // ignored lets Qt go on to the shortcut. Disabled actions are passed over, so their keys
        // stay with the field.
        event->ignore();
        return true;
      }
    }
  }
  if (watched == werte_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? +1 : -1);
      // The key is used up here, so the field does not handle it as well.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Only the text is written; its change signal applies the value. If the position stays where it
// was, the text is the same, no signal comes and nothing is drawn again.
void TFFTDISPLAY::Step(int direction) {
  upDown_.Step(direction);
  werte_->setText(QString::number(upDown_.position));
}

void TFFTDISPLAY::BuildLinesGapPresets() {
  const auto presets = LinesGapPresets(view_.RangeDb);
  for (std::size_t i = 0; i < presets.size(); ++i) {
    // The items are named from 1, so presets[0] fills T1. The value goes into the item's data, the
    // place from which Run's Preset case reads it.
    QAction* item = Action(QStringLiteral("T%1").arg(i + 1));
    item->setData(presets[i].value);
    item->setText(Text(presets[i].caption));
    item->setVisible(presets[i].visible);
  }
}

// Two menu items offer this command and must show the same caption. The choice is written to the
// settings at once, since closeEvent does not pass it on. Repainting is left to the caller, as the
// constructor calls this before there is a response.
void TFFTDISPLAY::EqBorders(bool thirdOctave) {
  view_.ThirdOctave = thirdOctave;
  // Each caption names the grid the command switches to.
  const QString caption = thirdOctave ? QStringLiteral("FREQUENCY") : QStringLiteral("EQ BORDERS");
  Action(QStringLiteral("EQBORDERS1"))->setText(caption);
  Action(QStringLiteral("EQBOARDERS1"))->setText(caption);
  WriteEqStyle(host_.Settings(), thirdOctave);
}

void TFFTDISPLAY::Default() {
  ResetToDefault(view_, Frame());
  // The mode is cleared before the field is set to "0"; otherwise that text would be applied to
  // the mode last active and alter the view that was just reset.
  mode_ = TValueEditMode::None;
  ShowModeMarks();
  SetPanel(2, QStringLiteral("Left mouse to select"));
  werte_->setText(QStringLiteral("0"));
  RepaintResponse();
}

void TFFTDISPLAY::AutoGainSet() {
  // The request travels to the drawing inside doc_. The editor is set up only after the repaint,
  // so that it reads the view as the drawing left it.
  doc_.AutoGainRequest = true;
  RepaintResponse();
  SetEditorMode(TValueEditMode::Gain);
}

void TFFTDISPLAY::SetColor() {
  const common::TColor current = host_.DisplayColors()[common::TDisplayColors::Overlay];
  // A cancelled dialog hands back the colour it was opened with.
  host_.SetOverlayColor(dialogs_.ChooseColor(current).value_or(current));
  RepaintResponse();
}

// The press fills panel 4 with the start of the selection; MouseUp completes it with the upper end
// in panel 5 and the centre in panel 6.
void TFFTDISPLAY::MouseDown(int x) {
  SetPanel(4, Text(SelectionStart(view_, Frame(), x, DecimalSeparator())));
  RepaintResponse();
}

void TFFTDISPLAY::MouseUp(int x) {
  const auto end = SelectionEnd(view_, Frame(), x, DecimalSeparator());
  // Without a completed selection panels 5 and 6 keep their texts and the chart is not redrawn.
  if (!end) return;
  SetPanel(5, Text(end->upper));
  SetPanel(6, Text(end->centre));
  RepaintResponse();
}

// Copies what is held in the marks, the view and the widget into the status record, which
// otherwise still has the values it was loaded with. The limits and the geometry go through
// GeometryField, so −8 is stored as 0 and 70000 as 65535.
void TFFTDISPLAY::FillStatusForClose() {
  TWindowStatus& s = doc_.Status;
  s.PrintoutColors = doc_.PrintoutColors;
  s.DisplayColors = host_.DisplayColors();
  s.ShowOverlay = doc_.Marks.ShowOverlay;
  s.UseCal = doc_.Marks.UseCal;
  s.InvertOverlay = doc_.Marks.InvertOverlay;
  s.PhaseResponse = doc_.Marks.PhaseResponse;
  s.UpperBin = GeometryField(view_.UpperBin);
  s.LowerBin = GeometryField(view_.LowerBin);
  s.Width = GeometryField(width());
  s.Height = GeometryField(height());
  s.Left = GeometryField(x());
  s.Top = GeometryField(y());
}

// The run is stopped first. The status must be filled before the settings are written, because
// doc_.Status is part of them. Accepting the event then lets Qt close the window and, through
// WA_DeleteOnClose, delete it.
void TFFTDISPLAY::closeEvent(QCloseEvent* event) {
  host_.StopRun();
  FillStatusForClose();
  SaveWindowSettings(host_.Settings(), {.DisplayColors = host_.DisplayColors(),
                                        .PrintoutColors = doc_.PrintoutColors,
                                        .RangeDb = view_.RangeDb,
                                        .LinesGapDb = view_.LinesGapDb,
                                        .GainDb = view_.GainDb,
                                        .SmoothWidth = doc_.SmoothWidth,
                                        .Status = doc_.Status});
  event->accept();
}

}  // namespace quarvel::freqwindow::ui
