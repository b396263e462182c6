#pragma once

#include <QApplication>

namespace quarvel::testing {

// The one QApplication of a Qt suite, made on first use (gtest_main owns main()). It is
// never destroyed: Qt's own statics (QTest's keyboard among them) outlive any static of ours.
inline QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "quarvel-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace quarvel::testing
