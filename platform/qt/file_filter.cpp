/*
 * Translates filter strings of alternating descriptions and patterns, split at '|', into Qt's name
 * filters, and looks up a single filter's extension by its 1-based index.
 */
#include "platform/qt/file_filter.h"

#include <QString>

namespace quarvel::platform::qt {

QStringList ToQtNameFilters(std::string_view filter) {
  const QStringList parts =
      QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split(QLatin1Char('|'));
  QStringList filters;
  // Requiring i + 1 to exist drops an unpaired last description.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString pattern = parts[i + 1].trimmed();
    const QString shown = QLatin1Char('(') + pattern + QLatin1Char(')');
    // "Wave (*.wav)" with pattern "*.wav" is cut to "Wave " here, then trimmed and given its
    // pattern again below. The match is case-sensitive and uses the pattern before it is split.
    if (description.endsWith(shown)) description.chop(shown.size());
    QStringList patterns = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      // On the platform "*.*" matches every name, also those without a dot.
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    }
    filters << (description.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')).trimmed();
  }
  return filters;
}

int ClampFilterIndex(int index, int filterCount) { return index >= 1 && index <= filterCount ? index : 1; }

QString FilterExtension(std::string_view filter, int index) {
  const QStringList parts =
      QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split(QLatin1Char('|'));
  // Patterns sit at odd positions: filter 1 at part 1, filter 2 at part 3.
  const qsizetype at = 2 * static_cast<qsizetype>(index) - 1;
  if (index < 1 || at >= parts.size()) return {};
  const QString first = parts[at].split(QLatin1Char(';')).constFirst().trimmed();
  if (!first.startsWith(QLatin1String("*."))) return {};
  const QString extension = first.mid(2);
  // "*.tar.gz" yields "tar.gz", whose dot makes the result empty.
  const bool plain = !extension.isEmpty() && !extension.contains(QLatin1Char('*')) &&
                     !extension.contains(QLatin1Char('?')) && !extension.contains(QLatin1Char('.'));
  return plain ? extension : QString();
}

}  // namespace quarvel::platform::qt
