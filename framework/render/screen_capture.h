// Screen capture: writes what the current GL viewport shows to a PNG file (opaque, top row
// first). Used by tests to keep a picture of a failing frame.
#pragma once

#include <string>

namespace fw {
namespace utils {

// False (and a log line) without a GL context or when the file cannot be written.
bool captureScreen(const std::string& filename);

} // namespace utils
} // namespace fw
