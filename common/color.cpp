/*
 * Converts the display colours to and from their stored bytes, lowest byte first.
 */
#include "common/color.h"

namespace quarvel::common {

std::array<std::uint8_t, kColorTableBytes> EncodeColorTable(const TDisplayColors& colors) {
  std::array<std::uint8_t, kColorTableBytes> out{};
  for (std::size_t i = 0; i < colors.slot.size(); ++i) {
    // For example, 0x00FF8040 is stored as 40 80 FF 00.
    for (std::size_t b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(colors.slot[i] >> (8 * b));
  }
  return out;
}

TDisplayColors DecodeColorTable(std::span<const std::uint8_t, kColorTableBytes> bytes) {
  TDisplayColors colors;
  for (std::size_t i = 0; i < colors.slot.size(); ++i) {
    TColor c = 0;
    // Runs from the highest byte down, undoing the encoder's order.
    for (std::size_t b = 4; b-- > 0;) c = (c << 8) | bytes[4 * i + b];
    colors.slot[i] = c;
  }
  return colors;
}

}  // namespace quarvel::common
