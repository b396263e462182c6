#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::platform::jack {

// Our client's port names.
inline constexpr std::string_view kOutPort = "out";         // plays the MLS
inline constexpr std::string_view kInLeftPort = "in_left";  // the timing reference
inline constexpr std::string_view kInRightPort = "in_right";  // the measurement

// One connection of one of our ports: `port` is our port's short name, `peer` the full name
// of the port at the other end ("system:playback_1"). For `out` the peer receives, for the
// inputs it sends.
struct JackRoute {
  std::string port;
  std::string peer;
  bool operator==(const JackRoute&) const = default;
};

bool IsOurPort(std::string_view port);

// "PORT=PEER" with PORT one of our ports and PEER "client:port"; nullopt otherwise.
std::optional<JackRoute> ParseRoute(std::string_view text);

// The routes as one settings value: one "PORT=PEER" line each. Decoding skips lines that do
// not parse, so a damaged value loses those routes only.
std::string EncodeRoutes(const std::vector<JackRoute>& routes);
std::vector<JackRoute> DecodeRoutes(std::string_view text);

}  // namespace quarvel::platform::jack
