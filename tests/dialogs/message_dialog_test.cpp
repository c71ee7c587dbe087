/*
 * Puts a table of message dialog calls through a handler that stands in for the message box. Going
 * out, each row checks the icon, button set, text and caption of the request; coming back, it
 * checks that the handler's answer turns into the right response.
 */
#include "dialogs/message_dialog.h"
#include "kozsys1/platform/message_box.h"

#include <gtest/gtest.h>

namespace {

// The dialog methods take char *, so literals need this cast; nothing may write through the
// result.
char *text(const char *s) { return const_cast<char *>(s); }

TEST(MessageDialog, SignsButtonSetsAndAnswersMapAsTheyShould)
{
    using koz::MessageAnswer;
    using koz::MessageButtons;
    using koz::MessageIcon;
    using Call = TMESSAGEDIALOGRESPONSE (TMESSAGEDIALOG::*)(char *, char *, TMESSAGEDIALOGTYPE);
    struct Case {
        Call call;
        TMESSAGEDIALOGTYPE type;
        MessageAnswer answer;
        MessageIcon icon;
        MessageButtons buttons;
        TMESSAGEDIALOGRESPONSE response;
    };
    // The last two rows leave the usual pairs: a raw type of 9 must still give a box with ok
    // alone, and retry, an answer the ok set does not offer, must come back as RESPONSECANCEL.
    const Case cases[] = {
        { &TMESSAGEDIALOG::QUESTION, MESSAGEYESNOCANCEL, MessageAnswer::yes, MessageIcon::question, MessageButtons::yes_no_cancel,
            RESPONSEYES },
        { &TMESSAGEDIALOG::QUESTION, MESSAGEYESNOCANCEL, MessageAnswer::no, MessageIcon::question, MessageButtons::yes_no_cancel,
            RESPONSENO },
        { &TMESSAGEDIALOG::QUESTION, MESSAGEYESNOCANCEL, MessageAnswer::cancel, MessageIcon::question, MessageButtons::yes_no_cancel,
            RESPONSECANCEL },
        { &TMESSAGEDIALOG::ERROR, MESSAGEOK, MessageAnswer::ok, MessageIcon::error, MessageButtons::ok, RESPONSEOK },
        { &TMESSAGEDIALOG::WARNING, MESSAGEOKCANCEL, MessageAnswer::cancel, MessageIcon::warning, MessageButtons::ok_cancel,
            RESPONSECANCEL },
        { &TMESSAGEDIALOG::INFORMATION, MESSAGEYESNO, MessageAnswer::no, MessageIcon::information, MessageButtons::yes_no, RESPONSENO },
        { &TMESSAGEDIALOG::INFORMATION, static_cast<TMESSAGEDIALOGTYPE>(9), MessageAnswer::ok, MessageIcon::information, MessageButtons::ok,
            RESPONSEOK },
        { &TMESSAGEDIALOG::WARNING, MESSAGEOK, MessageAnswer::retry, MessageIcon::warning, MessageButtons::ok, RESPONSECANCEL },
    };
    for (const Case &c : cases) {
        koz::MessageBoxRequest seen;
        // The lambda holds seen and c by reference, so it must not outlive this pass; the earlier
        // handler goes back before the checks.
        auto before = koz::set_message_box_handler([&](const koz::MessageBoxRequest &r) {
            seen = r;
            return c.answer;
        });
        TMESSAGEDIALOG dialog(nullptr);
        TMESSAGEDIALOGRESPONSE response = (dialog.*c.call)(text("The story has changed."), text("Editor"), c.type);
        koz::set_message_box_handler(before);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.text, "The story has changed.");
        EXPECT_EQ(seen.caption, "Editor");
    }
}

} // namespace
