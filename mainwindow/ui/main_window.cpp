/*
 * Builds the main window and ties its menus, views, lamps and status panels to the measurement
 * engine, which is handed the window itself. A menu click passes through OnTag to the engine or to
 * a method here, and SyncCheckMarks then sets the marks from the current records. The constructor
 * makes the menus, the layout, the engine and the wiring in that order. FormCreate must follow to
 * run start-up; until it has, closing the window neither asks nor stores anything. A stored frame
 * is applied in two steps, as its borders are unknown before the window is shown.
 */
#include "mainwindow/ui/main_window.h"

#include <algorithm>
#include <cstdlib>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "mainwindow/display/time_view_layout.h"
#include "mainwindow/ui/menu_bar_style.h"
#include "mainwindow/ui/status_panels.h"
#include "measure/ui/level_setup_window.h"
#include "measure/ui/peakpoin.h"
#include "platform/qt/image_box.h"

namespace quarvel::mainwindow {
namespace {

using measure::ui::Peakpoin;

// Passes the length along because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

struct LampSpec {
  const char* name;
  double level;
  common::TColor on;
};

constexpr std::array<LampSpec, 3> kLamps{{
    {"L1", -1.5, common::kRed},
    {"L2", -15.0, common::kGreen},
    {"L3", -35.0, common::kYellow},
}};

// The client area as designed: the time view's strips above the status bar.
constexpr QSize kDesignedTrace{kDesignedTraceWidth, kDesignedTraceHeight};
constexpr int kStatusBarHeight = 19;

// A stored frame is used when its size is sane and at least this much of it lies on a screen,
// enough to take hold of it again.
constexpr int kLargestFrame = 32767;
constexpr int kVisibleFrame = 48;

// Checks the plain numbers first, which keeps the sums inside QRect small: at most 32767 + 32767 =
// 65534.
bool FrameFitsAScreen(const TWindowGeometry& g) {
  if (g.width <= 0 || g.height <= 0 || g.width > kLargestFrame || g.height > kLargestFrame) return false;
  // Widened before abs, since the lowest int has no positive counterpart in its own type.
  if (std::abs(static_cast<std::int64_t>(g.left)) > kLargestFrame ||
      std::abs(static_cast<std::int64_t>(g.top)) > kLargestFrame) {
    return false;
  }
  const QRect frame(g.left, g.top, g.width, g.height);
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(), [&frame](const QScreen* screen) {
    const QRect seen = frame.intersected(screen->availableGeometry());
    // One screen alone must show enough; parts on two screens do not add up. On a screen 1920
    // wide, an 800 wide frame at left 1900 shows 20 and fails, while at 1860 it shows 60 and
    // passes. A frame smaller than 48 must be visible in full.
    return seen.width() >= std::min(kVisibleFrame, frame.width()) &&
           seen.height() >= std::min(kVisibleFrame, frame.height());
  });
}

}  // namespace

// The order matters: BuildLayout gives popup_ to both image boxes, so the popup is built before
// it, and WireCommands needs both the actions and the engine.
TForm1::TForm1(MainWindowServices services) : services_(services) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quarvel"));
  auto* barStyle = new MenuBarStyle({QStringLiteral("RUN"), QStringLiteral("STOP")});
  // setStyle does not take ownership, so the parent is what deletes the style along with the menu
  // bar.
  barStyle->setParent(menuBar());
  menuBar()->setStyle(barStyle);
  platform::qt::BuildMenu(*menuBar(), *this, MainMenuItems(), actions_);
  ShowTitleHints(*menuBar());
  runTitle_ = actions_.Of(MainCommand::RunMenu).front();
  setupTitle_ = actions_.Of(MainCommand::SetupMenu).front();
  again_ = actions_.Of(MainCommand::Again).front();
  platform::qt::BuildPopup("PopupMenu1", *this, PopupMenuItems(), actions_);
  popup_ = actions_.Popup(QStringLiteral("PopupMenu1"));
  BuildLayout();
  engine_ = std::make_unique<measure::MeasurementEngine>(services_.audio, services_.store, services_.dialogs,
                                                         services_.app, *this);
  WireCommands();
}

TForm1::~TForm1() = default;

// Lays out three rows: the large view with the lamp panel beside it, a separator, and the overview
// across the full width. Only the first row and first column stretch, so all extra space goes to
// pb2_. The default size in SetWindowGeometry adds up the same fixed heights.
void TForm1::BuildLayout() {
  auto* client = new QWidget(this);
  auto* grid = new QGridLayout(client);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);

  pb2_ = new platform::qt::ImageBox(client);
  pb2_->setObjectName(QStringLiteral("PB2"));
  pb2_->setMinimumSize(40, 20);
  auto* panel1 = new QFrame(client);
  panel1->setObjectName(QStringLiteral("Panel1"));
  panel1->setFrameShape(QFrame::Panel);
  panel1->setFrameShadow(QFrame::Raised);
  panel1->setFixedWidth(kLampPanelWidth);
  auto* lampColumn = new QVBoxLayout(panel1);
  lampColumn->setContentsMargins(3, 3, 3, 3);
  for (std::size_t i = 0; i < kLamps.size(); ++i) {
    auto* lamp = new Peakpoin(panel1);
    lamp->setObjectName(QString::fromLatin1(kLamps[i].name));
    lamp->setReferenz(32767);
    lamp->setLevel(kLamps[i].level);
    lamp->setPon(kLamps[i].on);
    lamp->setPoff(common::kBlack);
    lamp->setFixedSize(12, 12);
    // Stretch goes between the lamps only, which puts the first at the top and the last at the
    // bottom of the panel.
    if (i > 0) lampColumn->addStretch();
    lampColumn->addWidget(lamp);
    lamps_[i] = lamp;
  }
  auto* panel2 = new QFrame(client);
  panel2->setObjectName(QStringLiteral("Panel2"));
  panel2->setFrameShape(QFrame::Panel);
  panel2->setFrameShadow(QFrame::Raised);
  panel2->setFixedHeight(kSeparatorHeight);
  pb_ = new platform::qt::ImageBox(client);
  pb_->setObjectName(QStringLiteral("PB"));
  pb_->setFixedHeight(kOverviewHeight);

  grid->addWidget(pb2_, 0, 0);
  grid->addWidget(panel1, 0, 1);
  grid->addWidget(panel2, 1, 0, 1, 2);
  grid->addWidget(pb_, 2, 0, 1, 2);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  setCentralWidget(client);

  for (platform::qt::ImageBox* box : {pb_, pb2_}) {
    // The window's designed font; the platform substitutes a like one where it is missing.
    box->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    box->SetPopupMenu(popup_);
  }

  auto* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  statusPanels_ = new StatusPanels(bar);
  bar->addWidget(statusPanels_, 1);
}

// Must run once, after the actions and the engine exist. Each command wired here is noted in
// wired_, which the last loop and SetCommandEnabled consult.
void TForm1::WireCommands() {
  measure::MeasurementEngine& e = *engine_;
  OnTag(MainCommand::MlsSize, [&e](std::int32_t tag) { e.ChooseMlsSize(static_cast<std::int16_t>(tag)); });
  // The unsigned type matters: a rate such as 48000 fits 16 bits without a sign but not with one.
  OnTag(MainCommand::SampleRate, [&e](std::int32_t tag) { e.ChooseSampleRate(static_cast<std::uint16_t>(tag)); });
  OnTag(MainCommand::Averaging, [&e](std::int32_t tag) { e.ChooseAveraging(tag); });
  OnTag(MainCommand::OutputLevel, [&e](std::int32_t tag) { e.ChooseOutputLevel(tag); });
  OnTag(MainCommand::AtcMode, [&e](std::int32_t tag) { e.ChooseAtcMode(tag); });
  OnTag(MainCommand::FftSize, [&e](std::int32_t tag) { e.ChooseFftSize(tag); });
  On(MainCommand::Atc, [&e] { e.ToggleAtc(); });
  On(MainCommand::Repeat, [&e] { e.ToggleRepeat(); });
  On(MainCommand::ResetAverages, [&e] { e.ToggleResetAverages(); });
  On(MainCommand::ShowWarnings, [&e] { e.ToggleShowWarnings(); });

  On(MainCommand::MlsOnly, [&e] { e.RunMlsOnly(); });
  On(MainCommand::Direct, [&e] { e.RunDirect(); });
  On(MainCommand::Fft10ms, [&e] { e.RunFft10(); });
  On(MainCommand::Fft20ms, [&e] { e.RunFft20(); });
  On(MainCommand::RunSmooth, [&e] { e.RunSmooth(); });
  On(MainCommand::SpeakerInRoom, [&e] { e.RunSpeakerInRoom(); });
  On(MainCommand::DirectElectric, [&e] { e.RunDirectElectric(); });
  // The menus rest while a sweep plays, but AGAIN would start an MLS beside it.
  On(MainCommand::Again, [this, &e] {
    if (!SweepPlays()) e.RerunMode();
  });
  for (QAction* title : {runTitle_, setupTitle_}) {
    connect(title->menu(), &QMenu::aboutToShow, this, [&e] { e.MenuTitleClicked(); });
  }
  On(MainCommand::LevelSetup, [this] { LEVELSETUP1Click(); });

  On(MainCommand::Exit, [this] { close(); });
  On(MainCommand::BrenvoStyle, [this] { ChooseColorStyleCommand(ColorStyle::Brenvo); });
  On(MainCommand::VestrikStyle, [this] { ChooseColorStyleCommand(ColorStyle::Vestrik); });
  OnTag(MainCommand::HelpLanguage,
        [this](std::int32_t tag) { ChooseHelpLanguageCommand(static_cast<HelpLanguage>(tag)); });
  On(MainCommand::Hilfe, [this] {
    helpLanguage_ = OpenHelp(HelpLanguage::German, helpLanguage_, services_.dialogs, services_.store, services_.help);
  });
  On(MainCommand::Help, [this] {
    helpLanguage_ = OpenHelp(HelpLanguage::English, helpLanguage_, services_.dialogs, services_.store, services_.help);
  });
  OnTag(MainCommand::ClickMode, [this](std::int32_t tag) { CUTLEFT1Click(static_cast<TClickMode>(tag)); });
  WireTimeView();

  // The sample size is always 16 bits: a click on "16 Bit" changes nothing and keeps its mark.
  On(MainCommand::SampleSize16, [] {});

  WireWindowCommands();

  // "24Bit" never has a command.
  for (const auto& [name, action] : actions_.All()) {
    const bool command = !action->isSeparator() && action->menu() == nullptr;
    // Has to stay after all the wiring above, or commands that do have a handler would be disabled
    // too. Separators and submenu titles are passed over, as they need none.
    if (command && wired_.count(action) == 0) action->setEnabled(false);
  }
}

void TForm1::On(MainCommand command, std::function<void()> handler) {
  OnTag(command, [handler = std::move(handler)](std::int32_t /*tag*/) { handler(); });
}

// Connects every action of the command, so an item in the menu bar and its twin in the popup share
// one handler. Qt has already flipped a checkable item when triggered arrives; the sync after the
// handler puts the marks back in line with what was really set, for example when a choice was
// refused.
void TForm1::OnTag(MainCommand command, std::function<void(std::int32_t tag)> handler) {
  for (QAction* action : actions_.Of(command)) {
    wired_.insert(action);
    connect(action, &QAction::triggered, this, [this, action, handler] {
      handler(action->data().toInt());
      SyncCheckMarks();
    });
  }
}

QAction* TForm1::Action(const QString& name) const { return actions_[name]; }

// Runs start-up, which yields the help language, before any mark is set or the view drawn, so that
// both show the loaded settings.
void TForm1::FormCreate(bool storeOpened) {
  StartupContext context{services_.audio, services_.dialogs, services_.store, storeOpened, services_.help,
                         *engine_,        colors_,           timeView_,       *this};
  helpLanguage_ = RunStartup(context);
  impulseWindow_ = ReadImpulseWindowSetting(services_.store);
  started_ = true;
  SyncCheckMarks();
  RedrawTimeView();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // EXIT and the window's close button both end here, so the question is asked once.
  if (started_ && !MayQuit()) {
    // Refusing here leaves everything as it was: no owned window has been closed and nothing
    // stored.
    event->ignore();
    return;
  }
  // The windows it owns close first, so that each frequency window stores its values as
  // when the user closes it; deleted with the main window they would end without a word.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The direct children include plain widgets such as the menu bar and hidden popup menus. Only
    // those that are windows and visible get a close.
    if (child->isWindow() && child->isVisible()) child->close();
  }
  if (started_) RunClose(services_.store, WindowGeometry());
  // Cleared so that a further close event neither asks again nor stores a second time.
  started_ = false;
  event->accept();
}

// Check marks of the radio and toggle items follow the records, never the click itself.
void TForm1::SyncCheckMarks() {
  ShowSettingsMenus(engine_->SettingsMenus());
  ShowHelpLanguage(helpLanguage_);
  CheckTag(MainCommand::ClickMode, static_cast<std::int32_t>(timeView_.ClickMode));
  SetChecked(MainCommand::SampleSize16, true);
  SetChecked(MainCommand::SampleSize24, false);
}

// Marks the items whose tag equals the value and clears the others. setChecked does not emit
// triggered, so this never runs a command's handler.
void TForm1::CheckTag(MainCommand command, std::int32_t tag) {
  for (QAction* action : actions_.Of(command)) action->setChecked(action->data().toInt() == tag);
}

void TForm1::SetChecked(MainCommand command, bool checked) {
  for (QAction* action : actions_.Of(command)) action->setChecked(checked);
}

// A command without a handler stays disabled even when asked to be enabled.
void TForm1::SetCommandEnabled(MainCommand command, bool enabled) {
  for (QAction* action : actions_.Of(command)) action->setEnabled(enabled && wired_.count(action) != 0);
}

QString TForm1::StatusPanelText(int panel) const { return statusPanels_->Panel(panel).text(); }

// An index out of range throws; a negative one turns into a huge unsigned value and throws as
// well.
const measure::ui::Peakpoin& TForm1::Lamp(int index) const { return *lamps_.at(static_cast<std::size_t>(index)); }

void TForm1::ShowSettingsMenus(const measure::TSettingsMenus& menus) {
  CheckTag(MainCommand::MlsSize, menus.mlsOrder);
  CheckTag(MainCommand::SampleRate, menus.sampleRate);
  CheckTag(MainCommand::FftSize, menus.fftSize);
  CheckTag(MainCommand::Averaging, menus.averages);
  CheckTag(MainCommand::OutputLevel, menus.outputAmplitude);
  CheckTag(MainCommand::AtcMode, menus.atcOffset);
  SetChecked(MainCommand::Atc, menus.atc);
  SetChecked(MainCommand::Repeat, menus.repeat);
  SetChecked(MainCommand::ResetAverages, menus.resetAverages);
  SetChecked(MainCommand::ShowWarnings, menus.showWarnings);
  for (MainCommand smooth : {MainCommand::SmoothFft, MainCommand::RunSmooth, MainCommand::SmoothWindow}) {
    SetCommandEnabled(smooth, menus.smoothEnabled);
  }
}

void TForm1::ShowAveragingStatus(std::string_view text) { statusPanels_->SetText(1, Text(text)); }

void TForm1::SetRunCaption(std::string_view caption) { runTitle_->setText(Text(caption)); }

// The requested state is kept apart from loading_, so a request made during a load is remembered
// while the title stays disabled.
void TForm1::EnableSetupMenu(bool enabled) {
  setupEnabled_ = enabled;
  setupTitle_->setEnabled(enabled && !loading_);
}

void TForm1::ShowAgainItem() { again_->setVisible(true); }

void TForm1::ShowPeak(std::int32_t peak) {
  for (Peakpoin* lamp : lamps_) lamp->ShowPeak(peak);
}

// Levels that arrive while there is no level window are dropped.
void TForm1::ShowLevels(std::int32_t left, std::int32_t right) {
  if (levelSetup_) levelSetup_->ShowLevels(left, right);
}

measure::ui::TForm4* TForm1::LevelSetupWindow() const { return levelSetup_.data(); }

void TForm1::CloseLevelSetupWindow() {
  if (levelSetup_) levelSetup_->close();
}

void TForm1::LEVELSETUP1Click() {
  // A second LEVEL SETUP while one runs only brings its window forward; one that is still
  // ending after OK (until the devices hand back their buffer) is left to end.
  if (engine_->RunState().LevelSetupActive) {
    if (levelSetup_) levelSetup_->raise();
    return;
  }
  // The window exists and is shown before the engine starts, so the first levels already have a
  // place to go. Its callback ends the run in the engine.
  levelSetup_ = new measure::ui::TForm4(this, [this] { engine_->EndLevelSetup(); });
  levelSetup_->PlaceBeside(frameGeometry());
  levelSetup_->show();
  engine_->StartLevelSetup();
}

measure::TAnalysisSpan TForm1::AnalysisSpan() const { return {timeView_.CutLeft, timeView_.CutRight}; }

// Moves the markers onto the new cuts as well, so their earlier positions are lost. It does not
// redraw.
void TForm1::SetAnalysisSpan(measure::TAnalysisSpan span) {
  timeView_.CutLeft = span.CutLeft;
  timeView_.CutRight = span.CutRight;
  timeView_.Marker1 = span.CutLeft;
  timeView_.Marker2 = span.CutRight;
}

void TForm1::EnableSampleRateItem(std::uint16_t rate, bool enabled) {
  for (QAction* action : actions_.Of(MainCommand::SampleRate)) {
    if (action->data().toInt() == rate) action->setEnabled(enabled);
  }
}

// A missing or unusable frame gives the default place and size. The pending frame is dropped
// first, or an older one could still be applied over the new choice.
void TForm1::SetWindowGeometry(const std::optional<TWindowGeometry>& geometry) {
  pendingFrame_.reset();
  if (!geometry || !FrameFitsAScreen(*geometry)) {
    move(kDefaultWindowLeft, kDefaultWindowTop);
    // resize sets the area inside the borders, so the sum covers only the window's own parts.
    resize(kDesignedTrace.width() + kLampPanelWidth,
           menuBar()->sizeHint().height() + kDesignedTrace.height() + kSeparatorHeight + kOverviewHeight +
               kStatusBarHeight);
    return;
  }
  const QRect frame(geometry->left, geometry->top, geometry->width, geometry->height);
  ApplyFrame(frame);
  // The frame's borders are known only once the window is on the screen: applied again then.
  if (!isVisible()) pendingFrame_ = frame;
}

// The stored size includes the borders, while resize does not. With borders of 16 by 39, a frame
// of 816 by 639 gives a window of 800 by 600. Before the window is shown the difference may be
// zero, hence the second pass.
void TForm1::ApplyFrame(const QRect& frame) {
  const QSize borders = frameGeometry().size() - size();
  move(frame.topLeft());
  resize(frame.size() - borders);
}

void TForm1::ApplyPendingFrame() {
  // Equal sizes mean that the borders are not known yet, so the frame stays pending for a later
  // event.
  if (!pendingFrame_ || frameGeometry().size() == size()) return;
  const QRect frame = *pendingFrame_;
  // Cleared before applying, because the move inside ApplyFrame can raise a move event that leads
  // back here.
  pendingFrame_.reset();
  ApplyFrame(frame);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  ApplyPendingFrame();
}

// A second chance for the pending frame, when the borders were not yet known at the show event.
void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  ApplyPendingFrame();
}

TWindowGeometry TForm1::WindowGeometry() const {
  const QRect frame = frameGeometry();
  // The order is width, height, top, left: a frame of 800 by 600 at x 100, y 50 gives 800, 600,
  // 50, 100.
  return {frame.width(), frame.height(), frame.y(), frame.x()};
}

void TForm1::ShowDisplayColors() {
  // Without open devices the new colours are not drawn here.
  if (!engine_->RunState().DevicesOpen) return;
  RedrawTimeView();
  if (FrequencyWindowPort* port = CurrentFrequencyPort()) port->RepaintResponse();
}

void TForm1::ShowHelpLanguage(HelpLanguage language) {
  CheckTag(MainCommand::HelpLanguage, static_cast<std::int32_t>(language));
}

// Serves all four click modes. It sets the mode, moves the mark, copies the chosen item's caption
// to the first status panel and allows SET MARKER ON PEAK in the two marker modes only.
void TForm1::CUTLEFT1Click(TClickMode mode) {
  timeView_.ClickMode = mode;
  CheckTag(MainCommand::ClickMode, static_cast<std::int32_t>(mode));
  for (QAction* action : actions_.Of(MainCommand::ClickMode)) {
    if (action->data().toInt() == static_cast<std::int32_t>(mode)) statusPanels_->SetText(0, action->text());
  }
  const bool markerMode = mode == TClickMode::cmMarker1 || mode == TClickMode::cmMarker2;
  SetCommandEnabled(MainCommand::SetMarkerOnPeak, markerMode);
  if (engine_->RunState().DevicesOpen) RedrawTimeView();
}

void TForm1::ChooseColorStyleCommand(ColorStyle style) {
  ChooseColorStyle(style, colors_, services_.store);
  ShowDisplayColors();
}

// The check mark is not set here; it follows from helpLanguage_ when OnTag syncs after the
// handler.
void TForm1::ChooseHelpLanguageCommand(HelpLanguage language) {
  ChooseHelpLanguage(language, services_.store, services_.help);
  helpLanguage_ = language;
}

}  // namespace quarvel::mainwindow
