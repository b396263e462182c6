#pragma once

#include <QStringList>
#include <string_view>

namespace quarvel::platform::qt {

// A platform filter "description|pattern|description|pattern…" (patterns separated by ';')
// as Qt name filters "description (pattern pattern)". A description that already ends with
// its pattern in parentheses is not given it twice; an unpaired last description is dropped; "*.*" becomes "*".
QStringList ToQtNameFilters(std::string_view filter);

// The 1-based filter index the dialog opens with: out-of-range indexes choose the first.
int ClampFilterIndex(int index, int filterCount);

// The extension of filter `index` (1-based) when its first pattern names one ("*.WAV" gives
// "WAV"); empty for a pattern such as "*.*" or "*" and for an index without a filter.
QString FilterExtension(std::string_view filter, int index);

}  // namespace quarvel::platform::qt
