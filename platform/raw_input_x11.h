// The X input extension backend of raw input (see raw_input.h), on a display connection of its
// own. Without a display it lists no device and refuses registration.
#pragma once

#include "platform/raw_input.h"

#include <memory>

namespace platform {

std::unique_ptr<RawInputBackend> createX11RawInput();

} // namespace platform
