/*
 * Exercises TCLIPBOARD as a session: opening, adding and closing return 1 on success and 0 on
 * refusal, and data can be added or read only between OPENCLIPBOARD and CLOSECLIPBOARD. The
 * contents belong to no single object: they outlive the session that stored them and are seen by
 * the next owner to open. Adds within one session accumulate, while the first successful add of a
 * later session throws the earlier contents out. Text, a registered format, pictures and palettes
 * all go through this cycle and are compared on the way back.
 */
#include "kozsys1/picture/palette.h"
#include "kozsys1/picture/picture.h"
#include "system/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lets string literals go to parameters declared as plain char *. This holds only while the callee
// just reads, since writing to a literal is undefined.
char *text(const char *s) { return const_cast<char *>(s); }

// A 3 x 2 picture of 8 bits with a four-colour palette of its own.
TPICTURE make_indexed_picture()
{
    TPOINT size(3, 2);
    TPICTURE picture(size, PICTURE256COLORS);
    auto *palette = new TPALETTE;
    palette->set_colours({ 0x000000, 0xFF0000, 0x00FF00, 0x0000FF });
    picture.SETPALETTE(palette);
    // The indices (x + y) % 4 give the rows 0 1 2 and 1 2 3. All four palette entries occur and
    // the rows differ, so swapped rows or a lost colour would show in a comparison.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.bitmap().row(y)[x] = static_cast<std::uint8_t>((x + y) % 4);
    return picture;
}

TEST(Clipboard, SeveralFormatsOfOneItemStayTogetherAndTheNextOpeningReplacesThem)
{
    TCLIPBOARD clipboard(nullptr);
    unsigned short mine = clipboard.REGISTERFORMAT(text("Kozsys Test Cards"));
    // Registered formats are numbered from 0xC000 up, as in Windows, which keeps them apart from
    // small predefined numbers such as 1 for text.
    ASSERT_GE(mine, 0xC000);
    EXPECT_EQ(clipboard.REGISTERFORMAT(text("kozsys test cards")), mine) << "names compare without case";

    ASSERT_EQ(clipboard.OPENCLIPBOARD(), 1);
    EXPECT_EQ(clipboard.OPENCLIPBOARD(), 1) << "opening again while open succeeds at once";
    EXPECT_EQ(clipboard.ADDTEXTTOCLIPBOARD(text("card 7")), 1);
    // The three bytes are 7, 0 and 1, so the length has to come from the argument and not from a
    // search for a zero. The final 0 means that no terminating zero is appended.
    EXPECT_EQ(clipboard.ADDTOCLIPBOARD(mine, text("\x07\x00\x01"), 3, 0), 1);
    EXPECT_EQ(clipboard.GETLENGTHFROMCLIPBOARD(1), 7);
    // A number from 0xC000 up turns negative in a short, 0xC000 itself into -16384, and must still
    // find the entry stored under the unsigned number.
    EXPECT_EQ(clipboard.GETLENGTHFROMCLIPBOARD(static_cast<short>(mine)), 3) << "the second add kept the first";
    EXPECT_EQ(clipboard.CLOSECLIPBOARD(), 1);

    ASSERT_EQ(clipboard.OPENCLIPBOARD(), 1);
    EXPECT_EQ(clipboard.GETLENGTHFROMCLIPBOARD(1), 7) << "opening alone changes nothing";
    EXPECT_EQ(clipboard.ADDTOCLIPBOARD(mine, text("xy"), 2, 1), 1);
    EXPECT_EQ(clipboard.GETLENGTHFROMCLIPBOARD(1), 0) << "the first add of an opening empties the clipboard";
    EXPECT_EQ(clipboard.GETLENGTHFROMCLIPBOARD(static_cast<short>(mine)), 3) << "two bytes and the terminating zero";
    char buffer[8] = {};
    // Reading gives 2 where the length query gave 3: the terminating zero takes up room in the
    // entry but is not counted as data here.
    EXPECT_EQ(clipboard.GETFROMCLIPBOARD(static_cast<short>(mine), buffer), 2);
    EXPECT_STREQ(buffer, "xy");
    EXPECT_EQ(clipboard.CLOSECLIPBOARD(), 1);
    EXPECT_EQ(clipboard.CLOSECLIPBOARD(), 0) << "closing a closed clipboard";
}

TEST(Clipboard, TextLengthsCountTheTerminatingZeroOnlyWithoutABuffer)
{
    TCLIPBOARD clipboard(nullptr);
    ASSERT_EQ(clipboard.OPENCLIPBOARD(), 1);
    ASSERT_EQ(clipboard.ADDTEXTTOCLIPBOARD(text("It was the best of times")), 1);
    EXPECT_EQ(clipboard.GETTEXTFROMCLIPBOARD(nullptr), 25);
    // Filled with 'x' so that the comparison below can succeed only if the call itself writes the
    // zero at index 24, the last byte of the 25 that the query asked for.
    std::vector<char> buffer(25, 'x');
    EXPECT_EQ(clipboard.GETTEXTFROMCLIPBOARD(buffer.data()), 24);
    EXPECT_STREQ(buffer.data(), "It was the best of times");
}

TEST(Clipboard, EveryOperationOfAClosedClipboardGivesZero)
{
    // Text is stored and the session closed first, so that the refused calls below have something
    // they could damage.
    TCLIPBOARD owner(nullptr);
    ASSERT_EQ(owner.OPENCLIPBOARD(), 1);
    ASSERT_EQ(owner.ADDTEXTTOCLIPBOARD(text("kept")), 1);
    ASSERT_EQ(owner.CLOSECLIPBOARD(), 1);

    TCLIPBOARD closed(nullptr);
    TPICTURE picture = make_indexed_picture();
    TPALETTE palette;
    char buffer[16] = {};
    // The arguments from here to the last getter are usable ones, which leaves the closed state as
    // the reason for each zero.
    EXPECT_EQ(closed.ADDTOCLIPBOARD(1, text("x"), 1, 1), 0);
    EXPECT_EQ(closed.ADDTEXTTOCLIPBOARD(text("x")), 0);
    EXPECT_EQ(closed.ADDPICTURETOCLIPBOARD(&picture), 0);
    EXPECT_EQ(closed.ADDPALETTETOCLIPBOARD(picture.GETPALETTE()), 0);
    EXPECT_EQ(closed.GETLENGTHFROMCLIPBOARD(1), 0);
    EXPECT_EQ(closed.GETFROMCLIPBOARD(1, buffer), 0);
    EXPECT_EQ(closed.GETTEXTFROMCLIPBOARD(buffer), 0);
    EXPECT_EQ(closed.GETPICTUREFROMCLIPBOARD(&picture, 1), 0);
    EXPECT_EQ(closed.GETPALETTEFROMCLIPBOARD(&palette), 0);
    EXPECT_EQ(closed.CLOSECLIPBOARD(), 0);

    ASSERT_EQ(owner.OPENCLIPBOARD(), 1);
    EXPECT_EQ(owner.GETTEXTFROMCLIPBOARD(buffer), 4) << "nothing above changed the clipboard";
}

TEST(Clipboard, BadArgumentsAreRefusedBeforeTheClipboardIsEmptied)
{
    TCLIPBOARD clipboard(nullptr);
    ASSERT_EQ(clipboard.OPENCLIPBOARD(), 1);
    ASSERT_EQ(clipboard.ADDTEXTTOCLIPBOARD(text("first")), 1);
    ASSERT_EQ(clipboard.CLOSECLIPBOARD(), 1);

    // A second session is needed because its emptying is still to come: a refused add must not
    // count as the first add. The five characters of "first" and their zero then still measure 6.
    ASSERT_EQ(clipboard.OPENCLIPBOARD(), 1);
    EXPECT_EQ(clipboard.ADDTOCLIPBOARD(1, nullptr, 4, 0), 0);
    EXPECT_EQ(clipboard.ADDTOCLIPBOARD(1, text("abc"), -1, 0), 0);
    EXPECT_EQ(clipboard.ADDTEXTTOCLIPBOARD(nullptr), 0);
    EXPECT_EQ(clipboard.ADDPICTURETOCLIPBOARD(nullptr), 0);
    EXPECT_EQ(clipboard.ADDPALETTETOCLIPBOARD(nullptr), 0);
    EXPECT_EQ(clipboard.GETTEXTFROMCLIPBOARD(nullptr), 6) << "the old text is still there";
    EXPECT_EQ(clipboard.GETPICTUREFROMCLIPBOARD(nullptr, 1), 0);
    EXPECT_EQ(clipboard.GETPALETTEFROMCLIPBOARD(nullptr), 0);
}

TEST(Clipboard, OneOwnerAtATimeAndTheDestructorCloses)
{
    // Held by a pointer so that it can be destroyed in the middle of the test while it is still
    // open.
    auto first = std::make_unique<TCLIPBOARD>(nullptr);
    TCLIPBOARD second(nullptr);
    ASSERT_EQ(first->OPENCLIPBOARD(), 1);
    EXPECT_EQ(second.OPENCLIPBOARD(), 0) << "another owner has it open";
    first.reset();
    EXPECT_EQ(second.OPENCLIPBOARD(), 1) << "destroying the first closed it";
}

TEST(Clipboard, PicturesAndPalettesComeBackWhole)
{
    TPICTURE picture = make_indexed_picture();
    TCLIPBOARD clipboard(nullptr);
    ASSERT_EQ(clipboard.OPENCLIPBOARD(), 1);
    ASSERT_EQ(clipboard.ADDPICTURETOCLIPBOARD(&picture), 1);
    EXPECT_EQ(clipboard.GETLENGTHFROMCLIPBOARD(2), 4) << "a bitmap is a handle";
    EXPECT_EQ(clipboard.GETLENGTHFROMCLIPBOARD(9), 4) << "the picture's palette went along as a handle";
    EXPECT_EQ(clipboard.GETFROMCLIPBOARD(2, nullptr), 0) << "handles are not data blocks";

    TPALETTE palette;
    ASSERT_EQ(clipboard.GETPALETTEFROMCLIPBOARD(&palette), 1);
    EXPECT_EQ(palette.colours(), picture.GETPALETTE()->colours());

    struct Case {
        TBOOLEAN independent;
        const char *what;
    };
    for (Case c : { Case { 0, "a copy of the bitmap" }, Case { 1, "a device-independent picture" } }) {
        // A fresh picture is filled in each round, so its size and pixels come from the form under
        // test and not from the round before.
        TPICTURE back;
        ASSERT_EQ(clipboard.GETPICTUREFROMCLIPBOARD(&back, c.independent), 1) << c.what;
        ASSERT_EQ(back.GETWIDTH(), 3) << c.what;
        ASSERT_EQ(back.GETHEIGHT(), 2) << c.what;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(back.bitmap().pixel(x, y), picture.bitmap().pixel(x, y)) << c.what << " at " << x << "," << y;
    }
}

TEST(Clipboard, APictureWithoutAPaletteTakesTheActiveOne)
{
    TPOINT size(2, 2);
    TPICTURE picture(size, PICTURETRUECOLOR);
    picture.bitmap().set_pixel(1, 1, 0x123456);
    TPALETTE active;
    active.set_colours({ 0x010203, 0x040506 });
    // Must come before the picture is added: the picture has no palette of its own, so the add
    // stores the palette that is active at that moment.
    ASSERT_EQ(active.ACTIVATE(), 1);

    TCLIPBOARD clipboard(nullptr);
    ASSERT_EQ(clipboard.OPENCLIPBOARD(), 1);
    ASSERT_EQ(clipboard.ADDPICTURETOCLIPBOARD(&picture), 1);
    TPALETTE back;
    ASSERT_EQ(clipboard.GETPALETTEFROMCLIPBOARD(&back), 1);
    EXPECT_EQ(back.colours(), active.colours());
}

} // namespace
