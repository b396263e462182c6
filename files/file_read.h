#pragma once

#include <optional>
#include <string>

namespace quarvel::files {

// What a reader gives: the file's contents, or the text that says why not.
template <typename T>
struct FileRead {
  std::optional<T> file;
  std::string error;  // when `file` is empty: the text to show
};

}  // namespace quarvel::files
