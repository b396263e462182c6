#include "platform/qt/qt_printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/fatal_capture.h"

namespace quarvel::platform::qt {
namespace {

class QtPrinterTest : public ::testing::Test {
 protected:
  QtPrinterTest() { printer.Device().setOutputFormat(QPrinter::PdfFormat); }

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
  printer.BeginDoc();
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
  printer.Device().setOutputFileName(dir.filePath("missing-folder/page.pdf"));
  printer.BeginDoc();
  EXPECT_FALSE(printer.Printing());
  ASSERT_EQ(capture.dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(capture.dialogs.shownMessages[0].caption, "Print");
  printer.PageCanvas().FillRect({0, 0, 10, 10});  // goes nowhere, harmlessly
  printer.EndDoc();
  EXPECT_FALSE(QFile::exists(dir.filePath("missing-folder/page.pdf")));
}

}  // namespace
}  // namespace quarvel::platform::qt
