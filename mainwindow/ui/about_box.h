#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quarvel::mainwindow {

// The about box: borderless, in the tooltip colour, with a small picture, the title
// "QUARVEL V" and the version, and OK; its tooltip names the licence. Owned by the main
// window; shown modally.
class TForm3 : public QDialog {
 public:
  explicit TForm3(QWidget* owner);

  QLabel& Image1() const { return *image_; }
  QLabel& Label1() const { return *title_; }
  QPushButton& BitBtn1() const { return *ok_; }

 private:
  QLabel* image_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace quarvel::mainwindow
