/*
 * Runs whole print jobs through the Qt printers and checks what reaches the disk and the user. The
 * fixture's QtPrinter is set to PDF output before each test; a job then goes from BeginDoc through
 * PageCanvas and NewPage to EndDoc, with Printing telling whether one is open. Files go into a
 * temporary folder, and messages land in the fixture's capture, where the tests count and read
 * them. Where QtPrinter and PdfFilePrinter must behave alike, one loop drives both through the
 * Printer interface.
 */
#include "platform/qt/qt_printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>

#include "tests/support/fatal_capture.h"

namespace quarvel::platform::qt {
namespace {

class QtPrinterTest : public ::testing::Test {
 protected:
  QtPrinterTest() { printer.Device().setOutputFormat(QPrinter::PdfFormat); }

  // Members are destroyed in reverse order, so the printer goes first, while the capture and the
  // folder it writes into still exist.
  QTemporaryDir dir;
  testing::FatalCapture capture;
  QtPrinter printer;
};

TEST_F(QtPrinterTest, OneDocumentIsOneJobWithAPageCanvas) {
  const QString path = dir.filePath("page.pdf");
  printer.Device().setOutputFileName(path);
  printer.SetOrientation(PrinterOrientation::Landscape);
  printer.SetTitle("QVL FFT Printout");
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(printer.BeginDoc());
  EXPECT_TRUE(printer.Printing());
  EXPECT_GT(printer.PageWidth(), printer.PageHeight()) << "landscape";
  EXPECT_GT(printer.PageHeight(), 1000) << "device pixels at the printer's resolution";
  Canvas& page = printer.PageCanvas();
  EXPECT_EQ(page.Width(), printer.PageWidth());
  EXPECT_EQ(page.Height(), printer.PageHeight());
  page.SetClipRect({100, 100, printer.PageWidth() - 100, printer.PageHeight() - 100});
  page.SetViewportOrigin(100, 100);
  page.MoveTo(0, 0);
  page.LineTo(500, 0);
  page.SetFont({.name = "Arial", .size = 14});
  // Points become device pixels at 72 to the inch, and adding 36 rounds to the nearest: at 96 dpi,
  // 14 * 96 + 36 = 1380, and 1380 / 72 gives 19, so the height is -19.
  EXPECT_EQ(page.FontHeight(), -(14 * printer.Device().logicalDpiY() + 36) / 72);
  page.TextOut(0, 20, "Quarvel Samplerate: 44100");
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(printer.Device().docName(), "QVL FFT Printout");
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_TRUE(capture.dialogs.shownMessages.empty());
}

TEST_F(QtPrinterTest, AJobThePrinterRefusesIsReported) {
  // The folder is never created, so neither printer can open its file.
  const QString path = dir.filePath("missing-folder/page.pdf");
  printer.Device().setOutputFileName(path);
  PdfFilePrinter file(path);
  for (Printer* p : std::initializer_list<Printer*>{&printer, &file}) {
    // Cleared for each printer, so that the count of one below belongs to this refusal alone.
    capture.dialogs.shownMessages.clear();
    EXPECT_FALSE(p->BeginDoc());
    EXPECT_FALSE(p->Printing());
    ASSERT_EQ(capture.dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(capture.dialogs.shownMessages[0].caption, "Print");
    p->PageCanvas().FillRect({0, 0, 10, 10});  // goes nowhere, harmlessly
    p->EndDoc();
  }
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(QtPrinterTest, APdfOutputWithoutAFileSaysWhatToDo) {
  printer.Device().setOutputFileName(QString());
  EXPECT_FALSE(printer.BeginDoc());
  EXPECT_FALSE(printer.Printing());
  ASSERT_EQ(capture.dialogs.shownMessages.size(), 1u);
  EXPECT_NE(capture.dialogs.shownMessages[0].text.find("PDF file"), std::string::npos);
  printer.EndDoc();
}

TEST_F(QtPrinterTest, TheFirstPrinterMadeIsTheProgramsWhileItLives) {
  EXPECT_EQ(QtPrinter::Program(), &printer);
  {
    // Neither making nor destroying a second printer may change the answer while the first one
    // lives.
    QtPrinter second;
    EXPECT_EQ(QtPrinter::Program(), &printer);
  }
  EXPECT_EQ(QtPrinter::Program(), &printer);
}

TEST_F(QtPrinterTest, PagesOfOneDocumentAndThePdfFilePrinterAtThePrintResolution) {
  const QString viaPrinter = dir.filePath("printer.pdf");
  printer.Device().setOutputFileName(viaPrinter);
  PdfFilePrinter file(dir.filePath("file.pdf"));
  for (Printer* p : std::initializer_list<Printer*>{&printer, &file}) {
    p->SetOrientation(PrinterOrientation::Landscape);
    p->SetTitle("QVL FFT Printout");
    ASSERT_TRUE(p->BeginDoc());
    ASSERT_TRUE(p->Printing());
    // A4 landscape at 300 dpi, inside the page's margins.
    EXPECT_GT(p->PageWidth(), 3000);
    // The upper bounds are the bare sheet, 297 mm / 25.4 * 300 = 3508 by 210 mm / 25.4 * 300 =
    // 2480, so staying below them shows that the margins were taken off.
    EXPECT_LT(p->PageWidth(), 3508);
    EXPECT_GT(p->PageHeight(), 2000);
    EXPECT_LT(p->PageHeight(), 2480);
    p->PageCanvas().TextOut(100, 100, "page one");
    p->NewPage();
    p->PageCanvas().TextOut(100, 100, "page two");
    p->EndDoc();
    EXPECT_FALSE(p->Printing());
  }
  for (const QString& pdf : {viaPrinter, dir.filePath("file.pdf")}) {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The character after "/Type /Page" is part of each pattern, so that the "/Type /Pages" tree
    // node is not counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
        << pdf.toStdString();
  }
  EXPECT_TRUE(capture.dialogs.shownMessages.empty());
}

}  // namespace
}  // namespace quarvel::platform::qt
