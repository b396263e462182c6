#pragma once

namespace quarvel::cli {

// Exit statuses of quarvel-cli, one meaning each, whatever the command.
constexpr int kExitSuccess = 0;
constexpr int kExitMeasurementFailed = 1;  // the devices, clipping, a level too low, no capture
constexpr int kExitBadArguments = 2;       // the command line itself
constexpr int kExitInputRefused = 3;       // a file to read is missing, unreadable or refused
constexpr int kExitOutputFailed = 4;       // a file to write cannot be written; nothing is replaced

// The line every help text ends with.
constexpr const char* kExitStatusText =
    "exit status: 0 success, 1 measurement failed, 2 bad arguments, 3 an input file cannot be\n"
    "read or used, 4 an output file cannot be written (no output is replaced then).\n";

}  // namespace quarvel::cli
