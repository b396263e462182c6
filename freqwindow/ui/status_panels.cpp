/*
 * Shows eight sunken labels as a status bar that breaks into two rows when one row gets too
 * narrow. The width setters store a minimum per panel and lay out again; PlaceStatusPanels() turns
 * the minimums into rectangles and LayOut() applies them. Texts and tips are kept whole beside the
 * labels, because two panels show shortened text that must be cut afresh for each new width.
 */
#include "freqwindow/ui/status_panels.h"

#include <algorithm>
#include <numeric>

#include <QFontMetrics>
#include <QLabel>

namespace quarvel::freqwindow::ui {
namespace {

// Lower limits of the panel widths. They add up to 580, and with seven gaps of 2 one row needs
// 594.
constexpr std::array<int, StatusPanels::kCount> kDesignedWidths{60, 100, 120, 50, 50, 50, 100, 50};
constexpr int kPanelGap = 2;
constexpr std::size_t kOverlayPanel = 1;
constexpr std::size_t kSecondRowFirst = 4;
constexpr std::size_t kLastPanel = 7;

bool Elides(std::size_t index) { return index == kOverlayPanel || index == kLastPanel; }

// The width `panel` needs for `text`, by the panel's own measure: its frame, its indent, the glyphs.
int NeededWidth(const QLabel& panel, const QString& text) {
  // Measures with a throwaway label, so the text of the real panel is not touched.
  QLabel probe(text);
  probe.setFont(panel.font());
  probe.setFrameShape(panel.frameShape());
  probe.setFrameShadow(panel.frameShadow());
  return probe.sizeHint().width();
}

// Panels first … last in one row at `top`; `stretch` takes the spare width.
void PlaceRow(std::vector<QRect>& panels, std::span<const int, 8> widths, std::size_t first, std::size_t last,
              std::size_t stretch, int width, int top, int height) {
  int used = kPanelGap * static_cast<int>(last - first);
  for (std::size_t i = first; i <= last; ++i) used += widths[i];
  // Never negative: in a row that is too narrow the panels keep their widths and run past the
  // right edge.
  const int spare = std::max(width - used, 0);
  int x = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const int w = widths[i] + (i == stretch ? spare : 0);
    panels[i] = QRect(x, top, w, height);
    x += w + kPanelGap;
  }
}

}  // namespace

TPanelPlacement PlaceStatusPanels(int width, std::span<const int, 8> minimumWidths, int height) {
  TPanelPlacement placement{std::vector<QRect>(minimumWidths.size()), 1};
  const int oneRow = std::accumulate(minimumWidths.begin(), minimumWidths.end(),
                                     kPanelGap * (static_cast<int>(minimumWidths.size()) - 1));
  if (oneRow <= width) {
    PlaceRow(placement.panels, minimumWidths, 0, kLastPanel, kOverlayPanel, width, 0, height);
    return placement;
  }
  placement.rows = 2;
  const int rowHeight = height / 2;
  PlaceRow(placement.panels, minimumWidths, 0, kSecondRowFirst - 1, kOverlayPanel, width, 0, rowHeight);
  // Placed from the bottom, so an odd height leaves its spare pixel between the rows: a height of
  // 41 gives two rows of 20, the second at 21.
  PlaceRow(placement.panels, minimumWidths, kSecondRowFirst, kLastPanel, kLastPanel, width, height - rowHeight,
           rowHeight);
  return placement;
}

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panels_[i] = panel;
    minimumWidths_[i] = kDesignedWidths[i];
  }
  LayOut();
}

// Width 0 asks for no room, and the height follows the current number of rows.
QSize StatusPanels::sizeHint() const { return {0, rows_ * panels_[0]->sizeHint().height()}; }

void StatusPanels::SetWidestTexts(int index, const QStringList& texts) {
  const auto i = static_cast<std::size_t>(index);
  // Starting from the designed width means an empty list resets the panel to it.
  int widest = kDesignedWidths[i];
  for (const QString& text : texts) widest = std::max(widest, NeededWidth(*panels_[i], text));
  minimumWidths_[i] = widest;
  LayOut();
}

void StatusPanels::SetContentWidth(int index, int width) {
  const auto i = static_cast<std::size_t>(index);
  minimumWidths_[i] = std::max(kDesignedWidths[i], width + 2 * panels_[i]->frameWidth());
  LayOut();
}

void StatusPanels::SetText(int index, const QString& text) {
  const auto i = static_cast<std::size_t>(index);
  texts_.at(i) = text;
  ShowText(i);
}

void StatusPanels::SetToolTip(int index, const QString& tip) {
  const auto i = static_cast<std::size_t>(index);
  tips_.at(i) = tip;
  ShowText(i);
}

void StatusPanels::ShowText(std::size_t index) {
  QLabel& panel = *panels_[index];
  if (!Elides(index)) {
    panel.setText(texts_[index]);
    panel.setToolTip(tips_[index]);
    return;
  }
  // What the panel leaves for text: its width less what it needs around an empty text.
  const int room = panel.width() - NeededWidth(panel, QString());
  const QString shown = panel.fontMetrics().elidedText(texts_[index], Qt::ElideMiddle, std::max(room, 0));
  panel.setText(shown);
  // A cut text appears whole in the tool tip, with the panel's own tip on the line below.
  const bool cut = shown != texts_[index];
  panel.setToolTip(cut ? (tips_[index].isEmpty() ? texts_[index] : texts_[index] + QLatin1Char('\n') + tips_[index])
                       : tips_[index]);
}

void StatusPanels::resizeEvent(QResizeEvent* /*event*/) { LayOut(); }

void StatusPanels::LayOut() {
  const TPanelPlacement placement = PlaceStatusPanels(width(), minimumWidths_, height());
  for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->setGeometry(placement.panels[i]);
  // A second loop, because ShowText() measures the panel's width and needs the new geometry.
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (Elides(i)) ShowText(i);
  }
  // The size hint depends on the row count, so the parent layout is notified only when that
  // changes, and after rows_ is stored.
  if (placement.rows != rows_) {
    rows_ = placement.rows;
    updateGeometry();
  }
}

}  // namespace quarvel::freqwindow::ui
