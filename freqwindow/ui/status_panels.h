#pragma once

#include <array>
#include <span>
#include <vector>

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace quarvel::freqwindow::ui {

// Where the eight panels stand in a status bar `width` pixels wide, each at least as wide as
// `minimumWidths` says, 2 pixels apart: in one row when they fit, else panels 0–3 in the first
// row and 4–7 in the second. The overlay panel (1) and the last panel of a second row (7) take
// their row's spare width. The rows share `height` evenly.
struct TPanelPlacement {
  std::vector<QRect> panels;
  int rows = 1;
};
TPanelPlacement PlaceStatusPanels(int width, std::span<const int, 8> minimumWidths, int height);

// The frequency window's status panels. Each panel is at least as wide as designed and as the
// widest text it may show, and the panels take two rows where one would be too narrow for
// them, so that every readout stays whole at the window's default width. The overlay and
// sensitivity panels cut a text longer than their place in the middle ("…") and show the
// whole text as their tooltip. UI thread only.
class StatusPanels : public QWidget {
 public:
  static constexpr int kCount = 8;
  explicit StatusPanels(QWidget* parent);

  // The widest texts panel `index` shows (its designed width holds at least); the panel is
  // laid out again.
  void SetWidestTexts(int index, const QStringList& texts);
  // A panel whose content is a widget of its own (the value editor): at least `width`.
  void SetContentWidth(int index, int width);
  void SetText(int index, const QString& text);
  // The whole text, also where the panel shows it cut.
  QString Text(int index) const { return texts_.at(static_cast<std::size_t>(index)); }
  void SetToolTip(int index, const QString& tip);
  QLabel& Panel(int index) const { return *panels_.at(static_cast<std::size_t>(index)); }
  // 1 or 2.
  int Rows() const { return rows_; }
  // As tall as its rows of panels; as wide as it is given, since the panels never hold the
  // window wider. The status bar takes its height from here, row by row.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  void ShowText(std::size_t index);

  std::array<QLabel*, kCount> panels_{};
  std::array<QString, kCount> texts_;
  std::array<QString, kCount> tips_;
  std::array<int, kCount> minimumWidths_{};
  int rows_ = 1;
};

}  // namespace quarvel::freqwindow::ui
