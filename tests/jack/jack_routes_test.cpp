/*
 * Checks the text form of a route, "port=peer", first for a single route and then for the
 * newline-separated list kept in the settings. The list test counts on the same rules to drop
 * lines that are not routes.
 */
#include "platform/jack/jack_routes.h"

#include <gtest/gtest.h>

namespace quarvel::platform::jack {
namespace {

TEST(JackRoutesTest, ARouteIsOneOfOurPortsAndAFullPeerName) {
  struct Case {
    const char* text;
    std::optional<JackRoute> expected;
  };
  // The peer needs text on both sides of its first colon; later colons belong to it, so "a:b:c"
  // passes while "dut:" fails.
  const Case cases[] = {
      {"out=dut:in", JackRoute{"out", "dut:in"}},
      {"in_right=dut:out", JackRoute{"in_right", "dut:out"}},
      {"in_left=Quarvel:out", JackRoute{"in_left", "Quarvel:out"}},
      {"in_left=a:b:c", JackRoute{"in_left", "a:b:c"}},
      {"out=dut", std::nullopt},
      {"out=:in", std::nullopt},
      {"out=dut:", std::nullopt},
      {"in=dut:out", std::nullopt},
      {"=dut:out", std::nullopt},
      {"out", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRoute(c.text), c.expected);
  }
}

TEST(JackRoutesTest, TheSettingsValueKeepsEveryRouteInOrderAndSkipsDamagedLines) {
  const std::vector<JackRoute> routes = {{"out", "system:playback_1"}, {"out", "dut:in"}, {"in_right", "dut:out"}};
  EXPECT_EQ(EncodeRoutes(routes), "out=system:playback_1\nout=dut:in\nin_right=dut:out\n");
  EXPECT_EQ(DecodeRoutes(EncodeRoutes(routes)), routes);
  // Five lines go in: "garbage", the empty line and the unknown port in_x drop out, and the last
  // route counts without a closing newline.
  EXPECT_EQ(DecodeRoutes("out=dut:in\ngarbage\n\nin_x=a:b\nin_left=system:capture_1"),
            (std::vector<JackRoute>{{"out", "dut:in"}, {"in_left", "system:capture_1"}}));
  EXPECT_TRUE(DecodeRoutes("").empty());
  EXPECT_TRUE(EncodeRoutes({}).empty());
}

}  // namespace
}  // namespace quarvel::platform::jack
