#pragma once

#include <QLocale>

class QTranslator;

namespace quarvel::platform::qt {

// Installs Qt's own translations for `locale` (the standard buttons "Yes", "No", "Cancel" and
// the texts of Qt's dialogs), as native programs show them. Returns the installed translator,
// owned by the application, or null when Qt has none for that language (English stays).
// Needs the QCoreApplication.
QTranslator* InstallQtTranslations(const QLocale& locale);

}  // namespace quarvel::platform::qt
