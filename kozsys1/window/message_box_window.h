// Message boxes on the virtual screen: when a display backend runs, the
// screen installs a handler for koz::show_message_box that shows the box as
// a centred modal dialog with the text, a sign for the icon and a row of
// buttons. A click on a button answers it; Return answers with the default
// button, Escape with the cancel-like button (the last one), and closing
// the dialog counts as Escape.
#pragma once

#include "kozsys1/platform/message_box.h"

namespace koz {

MessageAnswer run_message_box_window(const MessageBoxRequest &request);
// Installs run_message_box_window as the message box handler.
void install_screen_message_boxes();

} // namespace koz
