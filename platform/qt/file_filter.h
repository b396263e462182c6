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

}  // namespace quarvel::platform::qt
