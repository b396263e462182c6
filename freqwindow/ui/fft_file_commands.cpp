// The frequency window's commands of the response files, the calibration, the overlays and
// printing: thin calls into the document's operations plus the boxes and the menus.
#include <QAction>
#include <QLabel>

#include "common/number_text.h"
#include "freqwindow/display/print_pass.h"
#include "freqwindow/response_rows.h"
#include "freqwindow/response_saving.h"
#include "freqwindow/ui/fft_display.h"
#include "freqwindow/ui/status_panels.h"
#include "platform/print_request.h"
#include "platform/qt/pdf_printer.h"

namespace quarvel::freqwindow::ui {
namespace {

// Any mode other than amLinear takes the smooth branch in the commands below, with its own
// filters, extension and settings value.
bool IsLinear(const TResponseData& doc) { return doc.Mode == TAnalysisMode::amLinear; }

// Decodes UTF-8 and passes the length along, so the view needs no terminating zero.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The overlay load dialog's filter index of a kind, and back.
int FilterIndexOf(TOverlayKind kind) { return kind == TOverlayKind::okSmooth ? 2 : 1; }
// Dialog filter indexes count from 1, and an index other than 2 falls back to okLinear. The order
// must match the filter string in LoadOverlay(), where *.QFR comes first and *.SMR second.
TOverlayKind KindOfFilterIndex(int index) { return index == 2 ? TOverlayKind::okSmooth : TOverlayKind::okLinear; }

// The second filter of SAVE and of LOAD CAL in both modes.
constexpr char kTextResponseFilter[] = "|Text response (*.frd;*.txt)|*.frd;*.txt";
constexpr char kTextCalibrationFilter[] = "|Text calibration (*.txt;*.frd;*.cal)|*.txt;*.frd;*.cal";
// Counts from 1. Save() puts the mode's own filter first and appends the text filter, so 2 means
// the text export in both modes.
constexpr int kTextResponseIndex = 2;
// The last status panel, one of the two that shorten a text too long for them and then give it
// whole in the tool tip.
constexpr int kSensitivityPanel = 7;

}  // namespace

void TFFTDISPLAY::ShowError(const std::string& text) {
  dialogs_.ShowMessage(text, "", platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

// A refusal is shown whatever the caller asks, under its own caption. An unreadable file is
// reported only on request and when there is a text for it, and a successful load shows no box.
void TFFTDISPLAY::ShowLoad(const TLoadOutcome& outcome, bool reportUnreadable) {
  if (outcome.kind == TLoadOutcome::Kind::Refused) {
    dialogs_.ShowMessage(outcome.text, outcome.caption, platform::MessageIcon::Information,
                         platform::MessageButtons::Ok);
  } else if (outcome.kind == TLoadOutcome::Kind::Unreadable && reportUnreadable && !outcome.text.empty()) {
    ShowError(outcome.text);
  }
}

// Panel 1 changes after a successful load alone, so a failed one leaves the previous overlay name
// standing. The check marks are refreshed in either case.
void TFFTDISPLAY::TakeOverlay(const TOverlayLoad& load, bool reportUnreadable) {
  ShowLoad(load.outcome, reportUnreadable);
  // Upper-cased by character: a byte-wise upper-casing leaves every non-ASCII letter as it is.
  if (load.outcome.kind == TLoadOutcome::Kind::Loaded) {
    SetPanel(1, QStringLiteral("O: ") + Text(load.fileName).toUpper());
  }
  ShowCheckMarks();
}

// Copies the document's marks into the menu, never the other way round. A command that changes the
// marks or the distortion curves has to call this afterwards, or the menu keeps showing the old
// state.
void TFFTDISPLAY::ShowCheckMarks() {
  const TCheckMarks& marks = doc_.Marks;
  QAction* useCal = Action(QStringLiteral("USECAL1"));
  useCal->setEnabled(marks.UseCalEnabled);
  useCal->setChecked(marks.UseCal);
  QAction* showOverlay = Action(QStringLiteral("SHOWOVERLAY1"));
  showOverlay->setEnabled(marks.ShowOverlayEnabled);
  showOverlay->setChecked(marks.ShowOverlay);
  Action(QStringLiteral("FlipCurve1"))->setChecked(marks.InvertOverlay);
  Action(QStringLiteral("PHASERESPONSE1"))->setChecked(marks.PhaseResponse);
  for (QAction* item : actions_.Of(FftCommand::Distortion)) {
    item->setEnabled(!doc_.Distortion.empty());
    // The action's data serves as the index into the marks. The SHOW menu gives these items the
    // tags 0 to 4, and at() throws for a tag outside the array.
    item->setChecked(marks.Distortion.at(static_cast<std::size_t>(item->data().toInt())));
  }
  QAction* percent = Action(QStringLiteral("DISTORTIONPERCENT1"));
  percent->setEnabled(!doc_.Distortion.empty());
  percent->setChecked(marks.DistortionPercent);
}

void TFFTDISPLAY::Save() {
  const bool linear = IsLinear(doc_);
  // The filter and extension are set anew on every call because the mode may have changed and
  // SaveAsCal() uses the same dialog request. The file name stays in it as the next proposal.
  saveDialog_.filter =
      std::string(linear ? "QVL Frequency response|*.qfr" : "SMOOTH Frequency response|*.SMR") + kTextResponseFilter;
  saveDialog_.defaultExtension = linear ? "QFR" : "SMR";
  const auto answer = dialogs_.SaveFile(saveDialog_);
  if (!answer) return;
  saveDialog_.fileName = answer->fileName;
  const std::uint32_t rate = host_.SampleRate();
  std::string error;
  // The chosen filter decides the format, not the extension of the typed name. Index 2 writes the
  // displayed response as text between the view's lower and upper bin; any other index goes to
  // SaveResponse(), which takes no bin limits.
  if (answer->filterIndex == kTextResponseIndex) {
    const std::string calibration = host_.Settings().ReadString(linear ? kLinCalValue : kLogCalValue).value_or("");
    error = WriteDisplayedResponse(answer->fileName, doc_, view_.LowerBin, view_.UpperBin, rate,
                                   "the impulse response of the main window", calibration);
  } else {
    error = SaveResponse(doc_, answer->fileName, rate);
  }
  if (!error.empty()) ShowError(error);
}

void TFFTDISPLAY::QuickSave(int slot) {
  // A later SAVE proposes the quicksave's file.
  saveDialog_.fileName = QuicksavePath(slot, doc_.Mode).string();
  // The namespace qualification is needed: inside this method a plain QuickSave would find the
  // member itself. The file name was stored before the call, so it is proposed later even if this
  // save fails.
  if (const std::string error = freqwindow::QuickSave(doc_, slot, host_.SampleRate(), host_.Settings());
      !error.empty()) {
    ShowError(error);
  }
}

void TFFTDISPLAY::SaveAsCal() {
  const bool linear = IsLinear(doc_);
  saveDialog_.filter = linear ? "QVL cal data:|*.cal" : "SMOOTH cal data:|*.csm";
  saveDialog_.defaultExtension = linear ? "cal" : "csm";
  const auto answer = dialogs_.SaveFile(saveDialog_);
  if (!answer) return;
  saveDialog_.fileName = answer->fileName;
  TLoadOutcome load;
  // Two results come back: the returned text tells of a failed save, and `load` tells how taking
  // the calibration went. `load` is looked at only when the text is empty, so one call never shows
  // both boxes.
  const std::string error = SaveAsCalibration(doc_, answer->fileName, host_.SampleRate(), host_.Settings(), load);
  if (!error.empty()) {
    ShowError(error);
  } else {
    ShowLoad(load, true);
  }
  ShowCheckMarks();
}

void TFFTDISPLAY::UseCal() {
  // The toggle hands back the lower bin for the view, which is stored before AutoGainSet() runs.
  view_.LowerBin = ToggleUseCal(doc_, host_.Settings());
  ShowCheckMarks();
  AutoGainSet();
}

void TFFTDISPLAY::LoadCal() {
  // The question comes up only while the USE CAL mark is set. Any answer but Yes, closing the box
  // included, leaves the calibration and the view untouched.
  if (doc_.Marks.UseCal &&
      dialogs_.ShowMessage("Discard caldata in memory?", "Caldata loading while data in memory",
                           platform::MessageIcon::Question,
                           platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
    return;
  }
  const bool linear = IsLinear(doc_);
  const platform::FileDialogRequest request{.title = "Load cal data from:",
                                            .filter = std::string(linear ? "QVL Caldata|*.cal" : "SMOOTH cal data:|*.csm") +
                                                      kTextCalibrationFilter,
                                            .defaultExtension = "CAL",
                                            .fileName = {},
                                            .overwritePrompt = false,
                                            .pathMustExist = true,
                                            .fileMustExist = true};
  if (const auto answer = dialogs_.OpenFile(request)) {
    const std::uint32_t rate = host_.SampleRate();
    // A file that cannot be read is told in both modes, the smooth one included.
    TakeCalibration(LoadCalibration(doc_, answer->fileName, rate, host_.Settings()), true);
    // Runs after the load, since it works on the document as the load left it, and it also runs
    // when the load failed.
    view_.LowerBin = CalibratedLowerBin(doc_, view_.LowerBin);
  }
  RepaintResponse();
}

void TFFTDISPLAY::RestoreCalibration() {
  // Only the readers' own refusals are shown; a restore that fails leaves USE CAL off.
  TakeCalibration(freqwindow::RestoreCalibration(doc_, host_.SampleRate(), host_.Settings()), false);
}

void TFFTDISPLAY::TakeCalibration(const TCalibrationLoad& load, bool reportUnreadable) {
  ShowLoad(load, reportUnreadable);
  // A refused file leaves the calibration, and so its sensitivity, as they were.
  if (load.kind == TLoadOutcome::Kind::Loaded) {
    const auto& s = load.sensitivity;
    // With a unit the panel shows the number, a space and the unit, and without one the number
    // alone. A file that has no sensitivity clears both text and tip, so nothing remains from the
    // previous calibration.
    SetPanel(kSensitivityPanel,
             s ? Text(common::FormatNumber(s->value, DecimalSeparator()) + (s->unit.empty() ? "" : " " + s->unit))
               : QString());
    panels_->SetToolTip(kSensitivityPanel,
                        s ? QStringLiteral("Sensitivity of the calibration file, not applied") : QString());
  }
  ShowCheckMarks();
}

void TFFTDISPLAY::LoadOverlay() {
  const platform::FileDialogRequest request{.title = "Load overlay from:",
                                            .filter = "QVL FFT Files|*.QFR|SMOOTH FFT Files|*.SMR",
                                            .filterIndex = FilterIndexOf(overlayDialogKind_),
                                            .defaultExtension = "QFR",
                                            .fileName = {},
                                            .overwritePrompt = false,
                                            .pathMustExist = true,
                                            .fileMustExist = true};
  if (const auto answer = dialogs_.OpenFile(request)) {
    // Remembered even if the load then fails. Choosing the *.SMR filter returns 2 and stores
    // okSmooth, and FilterIndexOf() turns that into 2 again when the dialog next opens.
    overlayDialogKind_ = KindOfFilterIndex(answer->filterIndex);
    // The file's content tells its form; the filter only helps to find it.
    const TOverlayLoad load = freqwindow::LoadOverlay(doc_, answer->fileName, host_.SampleRate(), overlayDialogKind_);
    // An overlay the user has just loaded is shown.
    if (load.outcome.kind == TLoadOutcome::Kind::Loaded) doc_.Marks.ShowOverlay = true;
    // Has to follow the setting of ShowOverlay, because the check marks are refreshed in here.
    TakeOverlay(load, true);
  }
  RepaintResponse();
}

void TFFTDISPLAY::OverlayQuickSave(int slot) {
  // An unreadable quicksave passes without a box, while a refused one is still shown. Unlike
  // LoadOverlay(), this does not set the ShowOverlay mark itself.
  TakeOverlay(freqwindow::OverlayQuickSave(doc_, slot, host_.SampleRate(), host_.Settings(), overlayDialogKind_),
              false);
  RepaintResponse();
}

void TFFTDISPLAY::ReloadOverlay() {
  const std::string name = NameOf(doc_.Status.OverlayName);
  // A name of four characters or fewer counts as no overlay; a bare extension such as ".QFR" is
  // already that long.
  if (name.size() <= 4) return;
  const TOverlayLoad load = freqwindow::LoadOverlay(doc_, name, host_.SampleRate(), overlayDialogKind_);
  // The window opens without the overlay; it forgets the name, so the error is told once.
  if (load.outcome.kind == TLoadOutcome::Kind::Unreadable) SetName(doc_.Status.OverlayName, kNoOverlayName);
  TakeOverlay(load, true);
}

void TFFTDISPLAY::Print() {
  if (printer_ == nullptr) return;  // PRINT1 is disabled then
  const auto copies = platform::RequestPrint(dialogs_, *printer_, printCopies_);
  if (!copies) return;
  printCopies_ = *copies;
  printer_->SetOrientation(platform::PrinterOrientation::Landscape);
  printer_->SetTitle(kPrintJobTitle);
  // Nothing is drawn here. The flag goes up before the repaint is requested so that the repaint
  // finds it set, and PrintPass() does the output with a reference level this method does not
  // have.
  view_.PrintPending = true;
  RepaintResponse();
}

// Needs a printer, which Print() has checked before it raises PrintPending, and uses the number of
// copies stored there.
void TFFTDISPLAY::PrintPass(double refLevel) {
  PrintResponse(*printer_, chart_, doc_, refLevel, host_.SampleRate(), printCopies_, platform::qt::PrintTimeText(),
                view_, AnalysisLayer());
}

}  // namespace quarvel::freqwindow::ui
