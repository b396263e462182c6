#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::cli {

// `quarvel-cli sweep [options]`: one swept-sine measurement with its harmonic distortion.
// The rig's options are those of `measure`, parsed by its parser. Returns the exit status.
int RunSweep(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace quarvel::cli
