/*
 * Checks how a message box is answered without a user: by an installed handler, or with none by
 * the button at the default index, after one line on standard error. The handler outlives a single
 * call, so the tests that set one put the previous one back. The last test checks the millisecond
 * clock.
 */
#include <kozsys1.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace koz;

TEST(MessageBox, HandlerRecordsTheBoxAndScriptsTheAnswer)
{
    std::vector<MessageBoxRequest> seen;
    auto previous = set_message_box_handler([&](const MessageBoxRequest &request) {
        seen.push_back(request);
        return MessageAnswer::no;
    });
    EXPECT_EQ(show_message_box("Replace it?", "Spelling", MessageButtons::yes_no, MessageIcon::question, 0), MessageAnswer::no);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].text, "Replace it?");
    EXPECT_EQ(seen[0].caption, "Spelling");
    EXPECT_EQ(seen[0].buttons, MessageButtons::yes_no);
    EXPECT_EQ(seen[0].icon, MessageIcon::question);
    // The handler refers to the local vector seen, so it must be gone before the test returns.
    set_message_box_handler(previous);
}

TEST(MessageBox, WithoutHandlerWritesOneLineAndAnswersTheDefault)
{
    auto previous = set_message_box_handler({});
    testing::internal::CaptureStderr();
    MessageAnswer answer = show_message_box("Still Trying", "Resource", MessageButtons::retry_cancel, MessageIcon::warning, 1);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, MessageAnswer::cancel);
    EXPECT_EQ(written, "Resource: Still Trying\n");
    set_message_box_handler(previous);
}

TEST(MessageBox, ButtonAnswers)
{
    EXPECT_EQ(button_answer(MessageButtons::yes_no_cancel, 2), MessageAnswer::cancel);
    EXPECT_EQ(button_answer(MessageButtons::abort_retry_ignore, 0), MessageAnswer::abort);
    EXPECT_EQ(button_answer(MessageButtons::ok, 3), MessageAnswer::ok) << "an index outside the set takes the first";
}

TEST(Clock, MillisecondsAdvance)
{
    std::uint32_t a = milliseconds_since_start();
    timespec pause { 0, 3000000 };
    nanosleep(&pause, nullptr);
    std::uint32_t b = milliseconds_since_start();
    // The unsigned difference stays right even if the counter wraps between the readings; 2 leaves
    // some slack in the 3 milliseconds of the pause.
    EXPECT_GE(static_cast<std::uint32_t>(b - a), 2U);
}

} // namespace
