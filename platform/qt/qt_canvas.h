#pragma once

#include <QFont>
#include <QPainter>
#include <optional>

#include "platform/canvas.h"
#include "platform/qt/line_raster.h"

class QPaintDevice;

namespace quarvel::platform::qt {

// The face a platform font name stands for here: "Arial" becomes the metric-compatible
// "Liberation Sans", "MS Sans Serif" a sans face of the same family; other names stay.
QString MapFontFamily(std::string_view name);

// A Canvas over QPainter with GDI's pixel rules: lines are 1 pixel wide and leave out their
// end point, fills leave out the right and bottom edge, text boxes are opaque, and the clip
// rectangle is in device pixels whatever the viewport origin. Coordinates may lie anywhere in
// the int range: a line costs what it has inside the device and the clip. UI thread only.
class QtCanvas : public Canvas {
 public:
  // Paints on `device` (a QImage, a widget in its paint event, a printer) until destroyed;
  // the device must outlive the canvas. On a QImage every call has reached the pixels when
  // it returns.
  explicit QtCanvas(QPaintDevice& device);
  // Paints through an active painter that the caller keeps (the printer's page).
  explicit QtCanvas(QPainter& painter);
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  int Width() const override;
  int Height() const override;

  void SetPenColor(TColor color) override { penColor_ = color; }
  void SetPenStyle(PenStyle style) override { penStyle_ = style; }
  void SetBrushColor(TColor color) override { brushColor_ = color; }
  TColor BrushColor() const override { return brushColor_; }
  void SetFont(const Font& font) override;
  const Font& CurrentFont() const override { return font_; }

  void FillRect(const Rect& rect) override;
  bool MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, std::string_view text) override;
  Size TextExtent(std::string_view text) const override;
  int FontHeight() const override { return fontHeight_; }

  void SetClipRect(const Rect& rect) override;
  void ClearClip() override;
  void SetViewportOrigin(int x, int y) override;

  // The Qt font that the current Font resolved to on this device.
  const QFont& ResolvedFont() const { return qfont_; }

 private:
  void Init();
  // Recomputes visible_ after the clip or the viewport changed.
  void UpdateVisibleArea();

  std::optional<QPainter> ownPainter_;
  QPainter* painter_;
  // A 32-bit image of pixel ratio 1, painted on without any transform but a translation:
  // lines are written into its pixels directly, a fraction of a painter call per run. Else null.
  QImage* image_ = nullptr;
  bool direct_ = false;
  Point origin_;  // the translation, device pixels of canvas point (0, 0)
  Font font_;
  QFont qfont_;
  int fontHeight_ = 0;
  TColor penColor_ = common::kBlack;
  PenStyle penStyle_ = PenStyle::Solid;
  TColor brushColor_ = common::kWhite;
  Point position_;
  // The device pixels inside the clip, in canvas coordinates: lines and fills are cut to
  // them before they reach the painter, so far-off coordinates cost nothing.
  PixelArea visible_;
};

}  // namespace quarvel::platform::qt
