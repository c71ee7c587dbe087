/*
 * Shows a message box with a chosen sign and button set and turns the answer into a response
 * value. The four public calls differ only in the sign bits they pass on; MESSAGEDIALOG adds the
 * button bits to make one style word. That word is then split again by buttons_of and icon_of into
 * the values the message box service takes, and response_of maps the answer back.
 */
#include "dialogs/message_dialog.h"

#include "kozsys1/platform/message_box.h"

namespace {

// The old platform's style bits: the sign in bits 4 to 6, the buttons in
// bits 0 to 3.
constexpr unsigned long style_stop = 0x10;
constexpr unsigned long style_question = 0x20;
constexpr unsigned long style_exclamation = 0x30;
constexpr unsigned long style_information = 0x40;
constexpr unsigned long style_ok_cancel = 0x1;
constexpr unsigned long style_yes_no_cancel = 0x3;
constexpr unsigned long style_yes_no = 0x4;

// The default covers MESSAGEOK, whose style bits are 0, and gives a value outside the enumeration
// the same plain OK button.
unsigned long button_bits(TMESSAGEDIALOGTYPE type)
{
    switch (type) {
    case MESSAGEOKCANCEL: return style_ok_cancel;
    case MESSAGEYESNO: return style_yes_no;
    case MESSAGEYESNOCANCEL: return style_yes_no_cancel;
    default: return 0;
    }
}

// Looks at the low four bits only, so the sign cannot disturb the choice. A yes/no question has
// the style 0x20 | 0x4 = 0x24: here 0x24 & 0xF is 0x4, yes_no, and in icon_of 0x24 & 0xF0 is 0x20,
// question.
koz::MessageButtons buttons_of(unsigned long style)
{
    switch (style & 0xF) {
    case style_ok_cancel: return koz::MessageButtons::ok_cancel;
    case style_yes_no: return koz::MessageButtons::yes_no;
    case style_yes_no_cancel: return koz::MessageButtons::yes_no_cancel;
    default: return koz::MessageButtons::ok;
    }
}

koz::MessageIcon icon_of(unsigned long style)
{
    switch (style & 0xF0) {
    case style_stop: return koz::MessageIcon::error;
    case style_question: return koz::MessageIcon::question;
    case style_exclamation: return koz::MessageIcon::warning;
    case style_information: return koz::MessageIcon::information;
    default: return koz::MessageIcon::none;
    }
}

// An answer other than ok, yes or no counts as cancel.
TMESSAGEDIALOGRESPONSE response_of(koz::MessageAnswer answer)
{
    switch (answer) {
    case koz::MessageAnswer::ok: return RESPONSEOK;
    case koz::MessageAnswer::yes: return RESPONSEYES;
    case koz::MessageAnswer::no: return RESPONSENO;
    default: return RESPONSECANCEL;
    }
}

} // namespace

TMESSAGEDIALOG::TMESSAGEDIALOG(TWINDOW *owner)
    : m_owner(owner)
{
}

TMESSAGEDIALOG::~TMESSAGEDIALOG() = default;

TMESSAGEDIALOGRESPONSE TMESSAGEDIALOG::QUESTION(char *text, char *caption, TMESSAGEDIALOGTYPE type)
{
    return MESSAGEDIALOG(style_question, text, caption, type);
}
TMESSAGEDIALOGRESPONSE TMESSAGEDIALOG::INFORMATION(char *text, char *caption, TMESSAGEDIALOGTYPE type)
{
    return MESSAGEDIALOG(style_information, text, caption, type);
}
TMESSAGEDIALOGRESPONSE TMESSAGEDIALOG::WARNING(char *text, char *caption, TMESSAGEDIALOGTYPE type)
{
    return MESSAGEDIALOG(style_exclamation, text, caption, type);
}
TMESSAGEDIALOGRESPONSE TMESSAGEDIALOG::ERROR(char *text, char *caption, TMESSAGEDIALOGTYPE type)
{
    return MESSAGEDIALOG(style_stop, text, caption, type);
}

TMESSAGEDIALOGRESPONSE TMESSAGEDIALOG::MESSAGEDIALOG(unsigned long style, char *text, char *caption, TMESSAGEDIALOGTYPE type)
{
    unsigned long full = (style | button_bits(type)) & 0xFFFF;
    // A null text or caption is shown as an empty string.
    return response_of(koz::show_message_box(text ? text : "", caption ? caption : "", buttons_of(full), icon_of(full)));
}
