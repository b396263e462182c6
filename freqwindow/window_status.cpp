/*
 * Converts the window's status record to and from its fixed 400-byte form and supplies the
 * defaults and checks around it. Encoding and decoding share one table of offsets and mirror each
 * other field by field, so a change to one needs the same change in the other. Names travel as
 * whole slots, and their length byte is interpreted only when a name is read out or set.
 */
#include "freqwindow/window_status.h"

#include <algorithm>

namespace quarvel::freqwindow {
namespace {

// The offsets follow from the field sizes: a name slot takes 151 bytes, so the names at 80 and 231
// end at 382, where the flags begin.
constexpr std::size_t kPrintoutColorsAt = 0;
constexpr std::size_t kDisplayColorsAt = 40;
constexpr std::size_t kReservedNameAt = 80;
constexpr std::size_t kOverlayNameAt = 231;
constexpr std::size_t kUseCalAt = 382;
constexpr std::size_t kShowOverlayAt = 383;
constexpr std::size_t kInvertOverlayAt = 384;
constexpr std::size_t kReserved385At = 385;
constexpr std::size_t kPhaseResponseAt = 386;
constexpr std::size_t kPad387At = 387;
constexpr std::size_t kLowerBinAt = 388;
constexpr std::size_t kUpperBinAt = 390;
constexpr std::size_t kLeftAt = 392;
constexpr std::size_t kTopAt = 394;
constexpr std::size_t kWidthAt = 396;
constexpr std::size_t kHeightAt = 398;

using Bytes = std::array<std::uint8_t, kWindowStatusBytes>;

// Low byte first, whatever the machine's own order: 492 (0x01EC) is stored as EC 01.
void Put16(Bytes& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
std::uint16_t Get16(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

void PutColors(Bytes& out, std::size_t at, const common::TDisplayColors& colors) {
  const auto table = common::EncodeColorTable(colors);
  std::copy(table.begin(), table.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}
common::TDisplayColors GetColors(std::span<const std::uint8_t> in, std::size_t at) {
  return common::DecodeColorTable(in.subspan(at).first<common::kColorTableBytes>());
}

void PutName(Bytes& out, std::size_t at, const TWindowStatus::NameSlot& slot) {
  std::copy(slot.begin(), slot.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}
TWindowStatus::NameSlot GetName(std::span<const std::uint8_t> in, std::size_t at) {
  TWindowStatus::NameSlot slot;
  std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(at), slot.size(), slot.begin());
  return slot;
}

// The slot is zeroed first because SetName leaves the bytes past the name alone; they would
// otherwise reach the stored record undefined.
TWindowStatus::NameSlot NixName() {
  TWindowStatus::NameSlot slot{};
  SetName(slot, "nix");
  return slot;
}

}  // namespace

TWindowStatus DefaultWindowStatus(std::int32_t halfSize) {
  TWindowStatus status;
  status.ReservedName = NixName();
  status.OverlayName = NixName();
  // The cast keeps the low 16 bits only, so halfSize has to lie in 0 … 65535 to survive it.
  status.UpperBin = static_cast<std::uint16_t>(halfSize);
  return status;
}

std::array<std::uint8_t, kWindowStatusBytes> EncodeWindowStatus(const TWindowStatus& status) {
  Bytes out{};
  PutColors(out, kPrintoutColorsAt, status.PrintoutColors);
  PutColors(out, kDisplayColorsAt, status.DisplayColors);
  PutName(out, kReservedNameAt, status.ReservedName);
  PutName(out, kOverlayNameAt, status.OverlayName);
  // Flags are normalised to 0 or 1: a stored 2 reads as true and is written back as 1. The bytes
  // at 385 and 387 are copied raw and keep any value.
  out[kUseCalAt] = status.UseCal ? 1 : 0;
  out[kShowOverlayAt] = status.ShowOverlay ? 1 : 0;
  out[kInvertOverlayAt] = status.InvertOverlay ? 1 : 0;
  out[kReserved385At] = status.Reserved385;
  out[kPhaseResponseAt] = status.PhaseResponse ? 1 : 0;
  out[kPad387At] = status.Pad387;
  Put16(out, kLowerBinAt, status.LowerBin);
  Put16(out, kUpperBinAt, status.UpperBin);
  Put16(out, kLeftAt, status.Left);
  Put16(out, kTopAt, status.Top);
  Put16(out, kWidthAt, status.Width);
  Put16(out, kHeightAt, status.Height);
  return out;
}

std::optional<TWindowStatus> DecodeWindowStatus(std::span<const std::uint8_t> bytes) {
  // This check carries all the reads below, none of which tests its offset; the last one touches
  // byte 399.
  if (bytes.size() != kWindowStatusBytes) return std::nullopt;
  TWindowStatus status;
  status.PrintoutColors = GetColors(bytes, kPrintoutColorsAt);
  status.DisplayColors = GetColors(bytes, kDisplayColorsAt);
  status.ReservedName = GetName(bytes, kReservedNameAt);
  status.OverlayName = GetName(bytes, kOverlayNameAt);
  status.UseCal = bytes[kUseCalAt] != 0;
  status.ShowOverlay = bytes[kShowOverlayAt] != 0;
  status.InvertOverlay = bytes[kInvertOverlayAt] != 0;
  status.Reserved385 = bytes[kReserved385At];
  status.PhaseResponse = bytes[kPhaseResponseAt] != 0;
  status.Pad387 = bytes[kPad387At];
  status.LowerBin = Get16(bytes, kLowerBinAt);
  status.UpperBin = Get16(bytes, kUpperBinAt);
  status.Left = Get16(bytes, kLeftAt);
  status.Top = Get16(bytes, kTopAt);
  status.Width = Get16(bytes, kWidthAt);
  status.Height = Get16(bytes, kHeightAt);
  return status;
}

TWindowSize UsableWindowSize(const TWindowStatus& status, TWindowSize desktop) {
  // Both limits are inclusive, and one bad side discards both: 1000 × 100 gives 492 × 319, not
  // 1000 × 319, since the height is below 120.
  const bool usable = status.Width >= kMinWindowSize.width && status.Height >= kMinWindowSize.height &&
                      status.Width <= desktop.width && status.Height <= desktop.height;
  if (usable) return {status.Width, status.Height};
  const TWindowStatus defaults;
  return {defaults.Width, defaults.Height};
}

std::string NameOf(const TWindowStatus::NameSlot& slot) {
  // The length byte can hold up to 255 in a stored record; the limit of 150 keeps the copy inside
  // the slot.
  const std::size_t length = std::min<std::size_t>(slot[0], TWindowStatus::kNameChars);
  return std::string(slot.begin() + 1, slot.begin() + 1 + static_cast<std::ptrdiff_t>(length));
}

void SetName(TWindowStatus::NameSlot& slot, const std::string& name) {
  // When the name is cut, name[length] is the first byte dropped; while it continues a character,
  // the cut moves back. With 149 ASCII letters and a two-byte character, the cut at 150 falls on
  // the second byte, so 149 bytes are kept. A name that fits skips the loop.
  std::size_t length = std::min(name.size(), TWindowStatus::kNameChars);
  // Never inside a UTF-8 character: a byte 10xxxxxx continues the one before it.
  while (length < name.size() && length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  slot[0] = static_cast<std::uint8_t>(length);
  std::copy_n(name.begin(), length, slot.begin() + 1);
}

// The length counts bytes, not characters. The default "nix" has 3 and so never names a file,
// while "a.txt" with 5 does.
bool NamesOverlayFile(const TWindowStatus::NameSlot& slot) { return NameOf(slot).size() > 4; }

}  // namespace quarvel::freqwindow
