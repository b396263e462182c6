#pragma once

#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <optional>
#include <utility>

#include "common/fatal.h"
#include "platform/canvas.h"
#include "platform/printer.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::platform::qt {

// The document a printer paints between BeginDoc and EndDoc, on a printer or a PDF writer.
class PrinterDocument {
 public:
  explicit PrinterDocument(QPagedPaintDevice& device) : device_(device) {}

  // Opens the document unless one is open. A device that is not `ready` or refuses it gets
  // the notice `refusal`, and false; the page canvas then sends the drawing nowhere.
  bool Begin(bool ready, const common::BoxMessage& refusal);
  void NewPage();
  void End();
  bool Painting() const { return painter_ && painter_->isActive(); }
  Canvas& PageCanvas() { return *canvas_; }

 private:
  QPagedPaintDevice& device_;
  std::optional<QPainter> painter_;
  QImage nowhere_;
  std::optional<QtCanvas> canvas_;
};

// What a printer over one of Qt's paged devices does alike whatever the device: the page,
// and the document between BeginDoc and EndDoc. UI thread only.
template <typename Device>
class PagedPrinter : public Printer {
 public:
  void SetOrientation(PrinterOrientation orientation) override {
    device_.setPageOrientation(orientation == PrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
  }
  bool Printing() const override { return document_.Painting(); }
  void NewPage() override { document_.NewPage(); }
  void EndDoc() override { document_.End(); }
  int PageWidth() const override { return device_.width(); }
  int PageHeight() const override { return device_.height(); }
  Canvas& PageCanvas() override { return document_.PageCanvas(); }

 protected:
  template <typename... Args>
  explicit PagedPrinter(Args&&... deviceArgs) : device_(std::forward<Args>(deviceArgs)...) {}

  Device device_;
  PrinterDocument document_{device_};
};

}  // namespace quarvel::platform::qt
