/*
 * Checks the clipboard functions and the text codec beneath them. An owner opens the clipboard,
 * empties it, puts data in or reads it, and closes it; no other owner gets in meanwhile, but the
 * data outlives the closing. With a system clipboard attached, closing after a change publishes
 * the formats under the display's names, and data offered by another program is read only when
 * asked for, with text turned between UTF-8 and code page 1252 and pictures between PNG and BMP.
 * FakeSystem plays the part of the display.
 */
#include "kozsys1/core/text_codec.h"
#include "kozsys1/draw/bmp_codec.h"
#include "kozsys1/draw/png_io.h"
#include "kozsys1/platform/clipboard.h"

#include <gtest/gtest.h>

#include <map>

namespace koz {
namespace {

// Each test leaves the clipboard closed and empty for the next.
struct ClipboardTest : ::testing::Test {
    // Only the addresses of these two count, as identities of owners; their values are not used.
    int owner_a = 0;
    int owner_b = 0;
    void TearDown() override
    {
        // Detached first: the attached function refers to a FakeSystem local to the test body,
        // which is gone by now, and the calls below must not reach it.
        attach_system_clipboard({});
        // Owner b may still hold the clipboard, which would keep owner a from opening and emptying
        // it; if b does not hold it, the call just fails.
        close_clipboard(&owner_b);
        if (open_clipboard(&owner_a)) {
            empty_clipboard(&owner_a);
            close_clipboard(&owner_a);
        }
    }
};

// The terminating zero is included, so the bytes of "hello" are 6 long.
Bytes bytes(const char *text) { return Bytes(text, text + std::char_traits<char>::length(text) + 1); }

TEST_F(ClipboardTest, OneOwnerAtATimeAndEveryOperationNeedsItOpen)
{
    // Nobody has opened it yet, so all three calls must fail.
    EXPECT_FALSE(put_clipboard_data(&owner_a, clipboard_text, bytes("x")));
    EXPECT_FALSE(empty_clipboard(&owner_a));
    EXPECT_FALSE(close_clipboard(&owner_a));
    ASSERT_TRUE(open_clipboard(&owner_a));
    EXPECT_TRUE(open_clipboard(&owner_a)) << "opening again for the same owner";
    EXPECT_FALSE(open_clipboard(&owner_b));
    EXPECT_TRUE(put_clipboard_data(&owner_a, clipboard_text, bytes("hello")));
    EXPECT_FALSE(get_clipboard_data(&owner_b, clipboard_text).has_value());
    EXPECT_EQ(clipboard_data_length(&owner_b, clipboard_text), 0);
    EXPECT_FALSE(close_clipboard(&owner_b));
    EXPECT_TRUE(close_clipboard(&owner_a));
    EXPECT_FALSE(get_clipboard_data(&owner_a, clipboard_text).has_value()) << "closed";

    ASSERT_TRUE(open_clipboard(&owner_b));
    EXPECT_EQ(clipboard_data_length(&owner_b, clipboard_text), 6);
    EXPECT_EQ(*get_clipboard_data(&owner_b, clipboard_text), bytes("hello"));
    EXPECT_EQ(clipboard_data_length(&owner_b, clipboard_bitmap), 0);
    EXPECT_FALSE(put_clipboard_data(&owner_b, 0, bytes("x"))) << "format 0 is none";
}

TEST_F(ClipboardTest, SeveralFormatsSideBySideUntilEmptied)
{
    std::uint16_t mine = register_clipboard_format("Kozsys Test Format");
    ASSERT_TRUE(open_clipboard(&owner_a));
    ASSERT_TRUE(put_clipboard_data(&owner_a, clipboard_text, bytes("text")));
    ASSERT_TRUE(put_clipboard_data(&owner_a, mine, Bytes { 1, 2, 3 }));
    ASSERT_TRUE(put_clipboard_data(&owner_a, clipboard_text, bytes("new"))) << "replaces";
    // Replacing the text keeps its place in the list instead of adding a second entry.
    EXPECT_EQ(clipboard_formats(&owner_a), (std::vector<std::uint16_t> { clipboard_text, mine }));
    EXPECT_EQ(*get_clipboard_data(&owner_a, clipboard_text), bytes("new"));
    EXPECT_EQ(*get_clipboard_data(&owner_a, mine), (Bytes { 1, 2, 3 }));
    ASSERT_TRUE(empty_clipboard(&owner_a));
    EXPECT_TRUE(clipboard_formats(&owner_a).empty());
    close_clipboard(&owner_a);
}

TEST_F(ClipboardTest, RegisteredFormatsAreStableAndIgnoreLetterCase)
{
    std::uint16_t a = register_clipboard_format("Rich Text Format");
    EXPECT_GE(a, first_registered_format);
    EXPECT_EQ(register_clipboard_format("RICH TEXT FORMAT"), a);
    EXPECT_EQ(register_clipboard_format("rich text format"), a);
    EXPECT_NE(register_clipboard_format("Rich Text Format 2"), a);
    // The first spelling registered is the one kept.
    EXPECT_EQ(clipboard_format_name(a), "Rich Text Format");
    // Built-in and unregistered formats have no registered name.
    EXPECT_EQ(clipboard_format_name(clipboard_text), "");
    EXPECT_EQ(clipboard_format_name(0xFFFF), "");
    EXPECT_EQ(register_clipboard_format(""), 0);
    EXPECT_EQ(register_clipboard_format(std::string(256, 'x')), 0) << "over 255 characters";
    EXPECT_NE(register_clipboard_format(std::string(255, 'x')), 0);
}

TEST_F(ClipboardTest, TextHelpersStopAtTheZeroAndRespectAnotherOwner)
{
    // The explicit length carries the inner zero in; the helpers open and close the clipboard
    // themselves.
    ASSERT_TRUE(set_clipboard_text(&owner_a, std::string_view("ab\0cd", 5)));
    EXPECT_EQ(clipboard_text_of(&owner_b), "ab");
    ASSERT_TRUE(open_clipboard(&owner_b));
    // Both calls fail because owner b holds the clipboard.
    EXPECT_FALSE(set_clipboard_text(&owner_a, "x"));
    EXPECT_FALSE(clipboard_text_of(&owner_a).has_value());
    EXPECT_TRUE(clipboard_open_for(&owner_b)) << "the holder's opening is left alone";
}

// A display's clipboard held by another program, offering these targets.
struct FakeSystem : SystemClipboard {
    // A sorted map, so targets are listed by name and not by the order they were added.
    std::map<std::string, Bytes> offered;
    std::vector<Offer> published;
    // Set by publishing and never cleared, so after it the fake goes on reporting that the content
    // is ours.
    bool ours { false };
    // Counts each attempt, found or not, to show when data is really read.
    int fetches { 0 };
    bool publish(std::vector<Offer> offers) override
    {
        published = std::move(offers);
        ours = true;
        return true;
    }
    bool owned() override { return ours; }
    std::vector<std::string> targets() override
    {
        std::vector<std::string> out;
        for (const auto &o : offered)
            out.push_back(o.first);
        return out;
    }
    std::optional<Bytes> fetch(const std::string &target) override
    {
        ++fetches;
        auto it = offered.find(target);
        if (it == offered.end())
            return std::nullopt;
        return it->second;
    }
};

TEST_F(ClipboardTest, ClosingAfterAChangeOffersEveryFormatToTheDisplay)
{
    FakeSystem system;
    // The function returns a pointer to a local, so system has to live for as long as the test
    // uses the clipboard.
    attach_system_clipboard([&] { return &system; });
    std::uint16_t mine = register_clipboard_format("Kozsys Cells");
    Bitmap picture(3, 2, 32);
    picture.fill(rgb(10, 20, 30));
    ASSERT_TRUE(open_clipboard(&owner_a));
    // In code page 1252 E9 is e acute and 80 the euro sign; they go out as UTF-8, with CR LF as a
    // single LF and the final zero dropped.
    put_clipboard_data(&owner_a, clipboard_text, bytes("Caf\xE9 \x80\r\nline"));
    put_clipboard_data(&owner_a, clipboard_bitmap, write_bmp(picture));
    put_clipboard_data(&owner_a, mine, Bytes { 7 });
    close_clipboard(&owner_a);

    std::map<std::string, Bytes> got;
    for (auto &o : system.published)
        got[o.target] = o.data;
    EXPECT_EQ(std::string(got["UTF8_STRING"].begin(), got["UTF8_STRING"].end()), "Caf\xC3\xA9 \xE2\x82\xAC\nline");
    EXPECT_EQ(got["text/plain;charset=utf-8"], got["UTF8_STRING"]);
    Bitmap back;
    ASSERT_TRUE(decode_png(got["image/png"].data(), got["image/png"].size(), back));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.pixel(2, 1), rgb(10, 20, 30));
    ASSERT_TRUE(read_bmp(got["image/bmp"].data(), got["image/bmp"].size(), back));
    EXPECT_EQ(back.pixel(0, 0), rgb(10, 20, 30));
    EXPECT_EQ(got["application/x-kozsys-Kozsys Cells"], Bytes { 7 });

    // Opening without a change publishes nothing again.
    system.published.clear();
    ASSERT_TRUE(open_clipboard(&owner_a));
    close_clipboard(&owner_a);
    EXPECT_TRUE(system.published.empty());
}

TEST_F(ClipboardTest, WhatAnotherProgramOffersIsReadWhenAskedFor)
{
    FakeSystem system;
    attach_system_clipboard([&] { return &system; });
    Bitmap picture(2, 2, 32);
    picture.fill(rgb(200, 0, 0));
    std::string utf8 = "na\xC3\xAFve \xE2\x82\xAC \xE2\x98\x83!\nend"; // the snowman has no byte
    system.offered["UTF8_STRING"] = Bytes(utf8.begin(), utf8.end());
    system.offered["image/png"] = encode_png(picture);
    system.offered["application/x-kozsys-Kozsys Offered"] = Bytes { 4, 5 };
    // This target has no clipboard format here, so it must not show up in the list.
    system.offered["text/html"] = Bytes { '<' };
    ASSERT_TRUE(open_clipboard(&owner_a));
    EXPECT_EQ(system.fetches, 0) << "nothing read before it is asked for";
    // Registering in capitals gives the number of the offered Kozsys Offered, as letter case is
    // ignored.
    std::uint16_t offered = register_clipboard_format("KOZSYS OFFERED");
    EXPECT_EQ(clipboard_formats(&owner_a), (std::vector<std::uint16_t> { clipboard_text, clipboard_bitmap, offered }));
    // On the way in LF becomes CR LF, the snowman is dropped and a final zero is added.
    EXPECT_EQ(*get_clipboard_data(&owner_a, clipboard_text), bytes("na\xEFve \x80 !\r\nend"));
    std::optional<Bytes> bmp = get_clipboard_data(&owner_a, clipboard_bitmap);
    ASSERT_TRUE(bmp);
    Bitmap back;
    ASSERT_TRUE(read_bmp(bmp->data(), bmp->size(), back));
    EXPECT_EQ(back.pixel(1, 1), rgb(200, 0, 0));
    EXPECT_EQ(*get_clipboard_data(&owner_a, offered), (Bytes { 4, 5 }));
    close_clipboard(&owner_a);

    // A block that cannot be read any more is gone, not empty.
    system.offered["image/png"] = Bytes { 1, 2, 3 };
    ASSERT_TRUE(open_clipboard(&owner_a));
    // Three bytes that are no PNG cannot become a bitmap, so the format leaves the list, which
    // falls from three to two.
    EXPECT_EQ(clipboard_data_length(&owner_a, clipboard_bitmap), 0);
    EXPECT_EQ(clipboard_formats(&owner_a).size(), 2U);
    close_clipboard(&owner_a);
}

TEST(TextCodec, WindowsCodePageAndUtf8)
{
    struct Case {
        const char *utf8;
        const char *cp1252; // null: refused
    };
    const Case cases[] = {
        { "plain", "plain" }, { "\xC3\xA9\xC3\xBF\xC2\xA0", "\xE9\xFF\xA0" }, // Latin-1 letters and the no-break space
        { "\xE2\x82\xAC\xE2\x80\x9C\xC5\x92\xE2\x84\xA2", "\x80\x93\x8C\x99" }, // euro, quote, OE, trade mark
        { "\xE2\x98\x83", nullptr }, // outside the code page
        { "\xC2\x81", nullptr }, // a C1 control the code page lacks
        { "\xC0\xAF", nullptr }, // overlong
        { "\xED\xA0\x80", nullptr }, // surrogate
        { "\xE2\x82", nullptr }, // truncated
        { "\x80", nullptr }, // stray continuation byte
    };
    for (const Case &c : cases) {
        std::optional<std::string> got = utf8_to_cp1252(c.utf8);
        if (!c.cp1252) {
            EXPECT_FALSE(got.has_value()) << c.utf8;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.utf8;
        EXPECT_EQ(*got, c.cp1252);
        // What was accepted must also come back as the same UTF-8.
        EXPECT_EQ(cp1252_to_utf8(*got), c.utf8);
    }
    std::size_t refused = 0;
    // The literal is split because b is a hex digit and would be read as part of the escape before
    // it. The snowman and the byte FF are refused, one count each.
    EXPECT_EQ(utf8_to_cp1252_lenient("a\xE2\x98\x83"
                                     "b\xFF",
                  &refused),
        "ab");
    EXPECT_EQ(refused, 2U);
    // Every byte of the code page goes there and back; the five unused
    // ones come out as the replacement character.
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        std::string utf8 = cp1252_to_utf8(one);
        // A zero here marks one of the bytes the code page leaves unused.
        if (cp1252_to_unicode(static_cast<unsigned char>(b)) == 0)
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
        else
            EXPECT_EQ(utf8_to_cp1252(utf8), one) << b;
    }
}

} // namespace
} // namespace koz
