/*
 * Answers message requests through one process-wide handler, with a fallback on standard error.
 * show_message_box packs its arguments into a request and passes it to the installed handler. With
 * none installed, the answer comes from a table that maps a button index to a MessageAnswer.
 */
#include "kozsys1/platform/message_box.h"

#include <array>
#include <cstdio>
#include <span>
#include <utility>

namespace koz {

namespace {

// Being a function-local static, the handler is built on first use, so other static initialisers
// can already install one.
MessageBoxHandler &current_handler()
{
    static MessageBoxHandler handler;
    return handler;
}

// The arrays are static because the returned span only points at them. Their order is the button
// order that indexes refer to.
std::span<const MessageAnswer> answers_of(MessageButtons buttons)
{
    static constexpr std::array ok { MessageAnswer::ok };
    static constexpr std::array ok_cancel { MessageAnswer::ok, MessageAnswer::cancel };
    static constexpr std::array yes_no { MessageAnswer::yes, MessageAnswer::no };
    static constexpr std::array yes_no_cancel { MessageAnswer::yes, MessageAnswer::no, MessageAnswer::cancel };
    static constexpr std::array retry_cancel { MessageAnswer::retry, MessageAnswer::cancel };
    static constexpr std::array abort_retry_ignore { MessageAnswer::abort, MessageAnswer::retry, MessageAnswer::ignore };
    switch (buttons) {
    case MessageButtons::ok_cancel: return ok_cancel;
    case MessageButtons::yes_no: return yes_no;
    case MessageButtons::yes_no_cancel: return yes_no_cancel;
    case MessageButtons::retry_cancel: return retry_cancel;
    case MessageButtons::abort_retry_ignore: return abort_retry_ignore;
    case MessageButtons::ok: break;
    }
    return ok;
}

} // namespace

MessageBoxHandler set_message_box_handler(MessageBoxHandler handler) { return std::exchange(current_handler(), std::move(handler)); }

// An index outside the set becomes 0: for yes_no, 1 gives no, while 2 or -1 gives yes.
MessageAnswer button_answer(MessageButtons buttons, int index)
{
    auto answers = answers_of(buttons);
    if (index < 0 || static_cast<std::size_t>(index) >= answers.size())
        index = 0;
    return answers[static_cast<std::size_t>(index)];
}

MessageAnswer show_message_box(const char *text, const char *caption, MessageButtons buttons, MessageIcon icon, int default_button)
{
    MessageBoxRequest request { text ? text : "", caption ? caption : "", buttons, icon, default_button };
    if (const auto &handler = current_handler())
        return handler(request);
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return button_answer(buttons, default_button);
}

void message_beep() { }

} // namespace koz
