// The system clipboard of an X11 display: the CLIPBOARD selection, served
// and read through XCB on a connection of its own.
//
// A selection is only there while its owner answers requests, so the
// clipboard runs one thread of its own that owns the connection, answers
// other programs' requests from a copy of what was published (large blocks
// in INCR pieces) and reads what they offer when the program asks. The rest
// of the framework never sees the thread: publish, targets and fetch hand
// it a job and wait (up to two seconds) for its answer.
#pragma once

#include "kozsys1/platform/clipboard.h"

#include <memory>

namespace koz {

// The clipboard of the display that DISPLAY names, or null when there is
// none or it cannot be reached.
std::unique_ptr<SystemClipboard> make_x11_clipboard();

} // namespace koz
