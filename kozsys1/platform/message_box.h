// The message box service. The framework shows its own messages (and the
// message dialogs that callers ask for) through show_message_box; whoever
// owns the display installs a handler that puts the box on screen. Until a
// handler is installed, a box is written as one line "caption: text" to
// standard error and answered with its default button, so programs without
// a display never block on a question.
#pragma once

#include <functional>
#include <string>

namespace koz {

enum class MessageButtons { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel, abort_retry_ignore };
enum class MessageIcon { none, information, question, warning, error };
enum class MessageAnswer { ok, cancel, yes, no, retry, abort, ignore };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageButtons buttons { MessageButtons::ok };
    MessageIcon icon { MessageIcon::none };
    int default_button { 0 }; // index into the buttons, 0 = the first
};

using MessageBoxHandler = std::function<MessageAnswer(const MessageBoxRequest &)>;

// Installs a handler and returns the previous one; an empty handler restores
// the standard-error fallback.
MessageBoxHandler set_message_box_handler(MessageBoxHandler handler);

MessageAnswer show_message_box(const char *text, const char *caption, MessageButtons buttons = MessageButtons::ok,
    MessageIcon icon = MessageIcon::none, int default_button = 0);

// The answer of the button at index in a button set (clamped to the set).
MessageAnswer button_answer(MessageButtons buttons, int index);

// A short audible warning; without a display it does nothing.
void message_beep();

} // namespace koz
