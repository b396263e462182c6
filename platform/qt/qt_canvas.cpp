#include "platform/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>
#include <algorithm>

#include "platform/qt/line_raster.h"
#include "platform/qt/qt_color.h"

namespace quarvel::platform::qt {
namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// GDI's MulDiv(points, dpi, 72): the em height in whole pixels, halves away from zero.
int PointsToPixels(int points, int dpi) { return (2 * points * dpi + 72) / 144; }

}  // namespace

QString MapFontFamily(std::string_view name) {
  const QString family = ToQString(name);
  if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
      family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Sans");
  }
  return family;
}

QtCanvas::QtCanvas(QPaintDevice& device) : ownPainter_(std::in_place, &device), painter_(&*ownPainter_) { Init(); }

QtCanvas::QtCanvas(QPainter& painter) : painter_(&painter) { Init(); }

void QtCanvas::Init() {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  SetFont(font_);
}

int QtCanvas::Width() const { return painter_->device()->width(); }

int QtCanvas::Height() const { return painter_->device()->height(); }

void QtCanvas::SetFont(const Font& font) {
  font_ = font;
  QFont f(MapFontFamily(font.name));
  f.setStyleHint(QFont::SansSerif);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 1, 1000)));
  const QPaintDevice* device = painter_->device();
  if (font.sizeInPixels) {
    // A pixel size is GDI's cell height (ascent plus descent): take the largest em size
    // whose cell fits in it.
    const int cell = std::max(font.size, 1);
    int em = cell;
    for (; em > 1; --em) {
      f.setPixelSize(em);
      if (QFontMetrics(f, device).height() <= cell) break;
    }
    f.setPixelSize(em);
    fontHeight_ = cell;
  } else {
    const int em = std::max(PointsToPixels(font.size, device->logicalDpiY()), 1);
    f.setPixelSize(em);
    fontHeight_ = -em;
  }
  qfont_ = f;
}

void QtCanvas::FillRect(const Rect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  painter_->fillRect(ToQRect(rect), ToQColor(brushColor_));
}

bool QtCanvas::MoveTo(int x, int y) {
  position_ = {x, y};
  return true;
}

void QtCanvas::LineTo(int x, int y) {
  const QColor color = ToQColor(penColor_);
  RasterLine(position_, {x, y}, penStyle_, [&](const Rect& run) { painter_->fillRect(ToQRect(run), color); });
  position_ = {x, y};
}

void QtCanvas::TextOut(int x, int y, std::string_view text) {
  const QString s = ToQString(text);
  const QFontMetrics metrics(qfont_, painter_->device());
  painter_->save();
  painter_->translate(x, y);
  // Escapement turns counter-clockwise; with Y down that is a negative angle for Qt.
  if (font_.escapement != 0) painter_->rotate(-font_.escapement / 10.0);
  painter_->fillRect(QRect(0, 0, metrics.horizontalAdvance(s), metrics.height()), ToQColor(brushColor_));
  painter_->setPen(ToQColor(font_.color));
  painter_->setFont(qfont_);
  painter_->drawText(QPoint(0, metrics.ascent()), s);
  painter_->restore();
}

Size QtCanvas::TextExtent(std::string_view text) const {
  const QFontMetrics metrics(qfont_, painter_->device());
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void QtCanvas::SetClipRect(const Rect& rect) {
  // Qt maps a clip through the current transform; GDI's clip is in device pixels.
  const QTransform transform = painter_->transform();
  painter_->resetTransform();
  painter_->setClipRect(ToQRect(rect));
  painter_->setTransform(transform);
}

void QtCanvas::ClearClip() { painter_->setClipping(false); }

void QtCanvas::SetViewportOrigin(int x, int y) { painter_->setTransform(QTransform::fromTranslate(x, y)); }

}  // namespace quarvel::platform::qt
