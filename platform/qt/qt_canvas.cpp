#include "platform/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>
#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/qt/qt_color.h"

namespace quarvel::platform::qt {
namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// GDI's MulDiv(points, dpi, 72): the em height in whole pixels, halves away from zero.
int PointsToPixels(int points, int dpi) { return (2 * points * dpi + 72) / 144; }

// Qt's raster fills can return with the upper halves of the AVX registers still in use; until
// they are cleared every SSE instruction of the caller is slow (a full-screen chart curve and
// its logarithms: 3.6 ms instead of 1.9 ms). Clear them on the way back where the CPU has AVX.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void ClearUpperHalves() { _mm256_zeroupper(); }

void AfterRaster() {
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) ClearUpperHalves();
}
#else
void AfterRaster() {}
#endif

}  // namespace

QString MapFontFamily(std::string_view name) {
  const QString family = ToQString(name);
  if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
      family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Sans");
  }
  return family;
}

QtCanvas::QtCanvas(QPaintDevice& device) : ownPainter_(std::in_place, &device), painter_(&*ownPainter_) {
  if (device.devType() == QInternal::Image) {
    auto* image = static_cast<QImage*>(&device);
    const QImage::Format format = image->format();
    // A pixel ratio other than 1 would scale the painter's pixels but not ours.
    if ((format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied) &&
        image->devicePixelRatio() == 1.0) {
      image_ = image;
    }
  }
  Init();
}

QtCanvas::QtCanvas(QPainter& painter) : painter_(&painter) { Init(); }

void QtCanvas::Init() {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  SetFont(font_);
  UpdateVisibleArea();
}

void QtCanvas::UpdateVisibleArea() {
  const QPaintDevice* device = painter_->device();
  const QTransform& transform = painter_->transform();
  direct_ = image_ != nullptr && painter_->isActive() && transform.type() <= QTransform::TxTranslate;
  origin_ = {static_cast<int>(transform.dx()), static_cast<int>(transform.dy())};
  QRectF area(0, 0, device->width(), device->height());
  if (painter_->hasClipping()) area &= transform.mapRect(painter_->clipBoundingRect());
  if (area.isEmpty()) {
    visible_ = {};
    return;
  }
  area = transform.inverted().mapRect(area);
  visible_ = {static_cast<long long>(std::floor(area.left())), static_cast<long long>(std::floor(area.top())),
              static_cast<long long>(std::ceil(area.right())), static_cast<long long>(std::ceil(area.bottom()))};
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
  // Cut first: the width of a far-reaching rectangle would not fit in an int.
  const Rect cut{static_cast<int>(std::max<long long>(rect.left, visible_.left)),
                 static_cast<int>(std::max<long long>(rect.top, visible_.top)),
                 static_cast<int>(std::min<long long>(rect.right, visible_.right)),
                 static_cast<int>(std::min<long long>(rect.bottom, visible_.bottom))};
  if (cut.right <= cut.left || cut.bottom <= cut.top) return;
  painter_->fillRect(ToQRect(cut), ToQColor(brushColor_));
  AfterRaster();
}

bool QtCanvas::MoveTo(int x, int y) {
  position_ = {x, y};
  return true;
}

void QtCanvas::LineTo(int x, int y) {
  const Point from = position_;
  position_ = {x, y};
  const QColor color = ToQColor(penColor_);
  // A copy of the image taken while drawing would make bits() detach from the painter's.
  const bool direct = direct_ && image_->isDetached();
  uchar* bits = direct ? image_->bits() : nullptr;
  const qsizetype stride = direct ? image_->bytesPerLine() : 0;
  const QRgb pixel = color.rgb();
  // The runs lie inside the device and the clip already.
  const auto fill = [&](const Rect& run) {
    if (!direct) {
      painter_->fillRect(ToQRect(run), color);
      return;
    }
    uchar* row = bits + (run.top + origin_.y) * stride;
    for (int r = run.top; r < run.bottom; ++r, row += stride) {
      auto* line = reinterpret_cast<QRgb*>(row) + origin_.x;
      std::fill(line + run.left, line + run.right, pixel);
    }
  };
  if (from.x == x && penStyle_ == PenStyle::Solid) {
    // A vertical line is one run: from its start towards its end, the end left out.
    const long long top = std::max<long long>(y > from.y ? from.y : y + 1LL, visible_.top);
    const long long bottom = std::min<long long>(y > from.y ? y : from.y + 1LL, visible_.bottom);
    if (x >= visible_.left && x < visible_.right && top < bottom) {
      fill(Rect{x, static_cast<int>(top), x + 1, static_cast<int>(bottom)});
    }
  } else {
    RasterLine(from, {x, y}, penStyle_, visible_, fill);
  }
  if (!direct) AfterRaster();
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
  AfterRaster();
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
  UpdateVisibleArea();
}

void QtCanvas::ClearClip() {
  painter_->setClipping(false);
  UpdateVisibleArea();
}

void QtCanvas::SetViewportOrigin(int x, int y) {
  painter_->setTransform(QTransform::fromTranslate(x, y));
  UpdateVisibleArea();
}

}  // namespace quarvel::platform::qt
