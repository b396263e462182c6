/*
 * Checks routes and converts them between structs and settings text; encoding and decoding use one
 * newline-ended line per route.
 */
#include "platform/jack/jack_routes.h"

namespace quarvel::platform::jack {

bool IsOurPort(std::string_view port) {
  return port == kOutPort || port == kInLeftPort || port == kInRightPort;
}

// Splits at the first '=', so a peer name may contain more of them. "out=system:playback_1"
// parses; "out=:x" and "out=system:" fail because a side of the colon is empty.
std::optional<JackRoute> ParseRoute(std::string_view text) {
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view port = text.substr(0, eq);
  const std::string_view peer = text.substr(eq + 1);
  const auto colon = peer.find(':');
  if (!IsOurPort(port) || colon == 0 || colon == std::string_view::npos || colon + 1 == peer.size()) {
    return std::nullopt;
  }
  return JackRoute{std::string(port), std::string(peer)};
}

std::string EncodeRoutes(const std::vector<JackRoute>& routes) {
  std::string text;
  for (const JackRoute& route : routes) text += route.port + "=" + route.peer + "\n";
  return text;
}

std::vector<JackRoute> DecodeRoutes(std::string_view text) {
  std::vector<JackRoute> routes;
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (auto route = ParseRoute(text.substr(0, end))) routes.push_back(std::move(*route));
    // A last line without a newline has been parsed by now, so the loop can end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return routes;
}

}  // namespace quarvel::platform::jack
