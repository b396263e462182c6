/*
 * Builds the about box with fixed pixel geometry instead of a layout, and paints its small picture
 * in code, so no image file is needed. The constructor does all the work: colours and position
 * first, then picture, title, button and tooltip. The dialog is the parent of its child widgets
 * and deletes them, so the stored pointers own nothing.
 */
#include "mainwindow/ui/about_box.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>

#include "platform/versions/program_version.h"

namespace quarvel::mainwindow {
namespace {

constexpr int kPictureWidth = 34;
constexpr int kPictureHeight = 36;

// A loudspeaker above the impulse it answers with.
QPixmap Picture() {
  QPixmap pixmap(kPictureWidth, kPictureHeight);
  // A new pixmap has undefined content; the transparent fill also lets the dialog's background
  // colour show around the drawing.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1.2));
  painter.setBrush(QColor(70, 70, 90));
  painter.drawRect(QRectF(3.5, 6.5, 6, 9));
  QPainterPath cone;
  cone.moveTo(9.5, 6.5);
  cone.lineTo(17.5, 1.5);
  cone.lineTo(17.5, 20.5);
  cone.lineTo(9.5, 15.5);
  cone.closeSubpath();
  painter.setBrush(QColor(120, 120, 150));
  painter.drawPath(cone);
  // drawPath fills even an open path with the current brush, so without this the impulse below
  // would become a filled shape.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0, 120, 200), 1.4));
  for (const double radius : {4.0, 8.0, 12.0}) {
    // Qt counts arc angles in sixteenths of a degree: from -40 degrees over 80, so each arc lies
    // evenly about the horizontal. The centre (17.5, 11) is the middle of the cone's mouth, which
    // runs from 1.5 to 20.5.
    painter.drawArc(QRectF(17.5 - radius, 11.0 - radius, 2 * radius, 2 * radius), -40 * 16, 80 * 16);
  }
  // The impulse response: a sharp peak that rings down.
  QPainterPath impulse;
  // y grows downwards, so 22 is a peak 8 above the baseline of 30; the swings after it shrink to
  // 5, 3, 2 and 1.
  impulse.moveTo(1, 30);
  impulse.lineTo(8, 30);
  impulse.lineTo(10, 22);
  impulse.lineTo(12, 35);
  impulse.lineTo(15, 27);
  impulse.lineTo(18, 32);
  impulse.lineTo(21, 29);
  impulse.lineTo(24, 31);
  impulse.lineTo(33, 30);
  painter.setPen(QPen(QColor(200, 0, 0), 1.2));
  painter.drawPath(impulse);
  return pixmap;
}

}  // namespace

TForm3::TForm3(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Form3"));
  setFixedSize(249, 104);
  // An explicit position also keeps QDialog from centring itself over its owner when shown.
  move(200, 108);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
  setPalette(palette);
  setAutoFillBackground(true);

  image_ = new QLabel(this);
  image_->setObjectName(QStringLiteral("Image1"));
  image_->setGeometry(8, 8, kPictureWidth, kPictureHeight);
  image_->setPixmap(Picture());

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("Label1"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  font.setBold(true);
  title_->setFont(font);
  QPalette text = title_->palette();
  text.setColor(QPalette::WindowText, Qt::black);
  title_->setPalette(text);
  title_->move(46, 7);
  // The version is the project's text, not a number: it keeps its point under every locale.
  title_->setText(QStringLiteral("QUARVEL V") + QString::fromLatin1(platform::versions::kProgramVersion));
  // No layout sizes this label, so it must be fitted after both font and text are set, or the
  // title could be cut off.
  title_->adjustSize();

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("BitBtn1"));
  ok_->setGeometry(190, 76, 51, 22);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  setToolTip(QStringLiteral("Quarvel %1\nFree software under the GNU General Public License, version 3 or later "
                            "(GPL-3.0-or-later), without any warranty.")
                 .arg(QString::fromLatin1(platform::versions::kProgramVersion)));
}

}  // namespace quarvel::mainwindow
