#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <string>

#include "platform/help_viewer.h"

class QAction;
class QTextBrowser;

namespace quarvel::platform::qt {

// The QAction property that carries a menu item's help context (int). An item without one
// takes its menu's.
inline constexpr char kHelpContextProperty[] = "helpContext";

// The bundled document of a help file: "QVL.HLP" the German, "QVLE.HLP" the English one,
// in any case and with or without a folder; empty for any other name.
QString HelpDocumentFor(std::string_view helpFile);

// The help window: a text browser on the bundled documents, opened at their contents (the
// anchor "contents") or at the anchor of a context number (one without an anchor shows the
// top of the document). While it
// exists, F1 on a highlighted menu item opens the context-help file at the item's context.
// A help file without a document is reported with a notice box. UI thread only; create it
// after the QApplication.
class QtHelpViewer : public QObject, public HelpViewer {
 public:
  QtHelpViewer();
  ~QtHelpViewer() override;

  void ShowContents(std::string_view helpFile) override;
  void ShowContext(std::string_view helpFile, int context) override;
  void SetContextHelpFile(std::string_view helpFile) override { contextHelpFile_ = helpFile; }

  // The document and anchor shown last; empty before the first.
  QUrl ShownSource() const;
  bool WindowVisible() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(std::string_view helpFile, const QString& anchor);

  std::unique_ptr<QTextBrowser> browser_;
  std::string contextHelpFile_;
};

}  // namespace quarvel::platform::qt
