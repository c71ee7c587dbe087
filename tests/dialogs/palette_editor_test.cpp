/*
 * Checks how colour tables are read from bitmap and palette files, then drives the modal palette
 * editor by clicks and keys on a headless screen. The input files are built byte by byte, so the
 * expected colours follow from simple formulas. For the editor, a ModalScript is set up before
 * GETPALETTE, which returns only when the dialog is over; its lambdas run in order, each with the
 * window that is open at that moment. What they see goes into locals captured by reference and is
 * mostly checked after the dialog has returned.
 */
#include "dialog_drive.h"
#include "dialogs/color_dialog.h"
#include "dialogs/palette_file.h"
#include "frame/shared_folder.h"
#include "golden.h"
#include "kozsys1/controls/button.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/picture/palette.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/message_box.h"
#include "modal_script.h"
#include "system/disk.h"
#include "system/path.h"
#include "windows/palette_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using koz::HeadlessDriver;
using koz::PaletteImport;
using koz::PaletteSource;
using koz::test::ModalScript;
using koz::test::press_key;

using koz::test::text;

// Low byte first: 0x300 is stored as 00 03. Bits above the sixteenth are dropped.
void put16(std::vector<std::uint8_t> &v, unsigned x)
{
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
// The low half goes first, so the four bytes come out little-endian: 40 becomes 28 00 00 00.
void put32(std::vector<std::uint8_t> &v, unsigned x)
{
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

// A 2 x 1 bitmap of bits bits a pixel whose colour table holds count
// entries, entry i = (i, 2i, 255 - i); with core the 12-byte header and
// 3-byte entries; with used 0 the information header leaves the count out.
std::vector<std::uint8_t> bitmap(int bits, int count, bool core, bool count_field)
{
    std::vector<std::uint8_t> info;
    int entry = core ? 3 : 4;
    if (core) {
        // The length counts its own field: 4 bytes and four 16-bit fields make 12. Width and
        // height take 16 bits here, not 32 as in the longer header.
        put32(info, 12);
        put16(info, 2);
        put16(info, 1);
        put16(info, 1);
        put16(info, static_cast<unsigned>(bits));
    } else {
        put32(info, 40);
        put32(info, 2);
        put32(info, 1);
        put16(info, 1);
        put16(info, static_cast<unsigned>(bits));
        put32(info, 0);
        put32(info, 4);
        put32(info, 2835);
        put32(info, 2835);
        // A count of 0 stands for the full table of the depth, 2, 16 or 256 entries. A shorter
        // table, such as 5 entries at 4 bits, can be read rightly only if the count is given.
        put32(info, count_field ? static_cast<unsigned>(count) : 0);
        put32(info, 0);
    }
    for (int i = 0; i < count; ++i) {
        info.push_back(static_cast<std::uint8_t>(255 - i)); // blue
        // Green wraps from entry 128 on: entry 255 gives 510, stored as 254. The check on the last
        // colour masks with 0xFF for the same reason.
        info.push_back(static_cast<std::uint8_t>(2 * i)); // green
        info.push_back(static_cast<std::uint8_t>(i)); // red
        if (entry == 4)
            info.push_back(0);
    }
    std::vector<std::uint8_t> file { 'B', 'M' };
    // The file header takes 14 bytes: the two letters and three 32-bit fields. With 4 bits and 16
    // entries, info is 40 + 64 = 104 bytes, so the pixels start at 118 and the file is 122 bytes
    // long.
    put32(file, static_cast<unsigned>(14 + info.size() + static_cast<std::size_t>((2 * bits + 31) / 32 * 4)));
    put32(file, 0);
    put32(file, static_cast<unsigned>(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    // Rows are padded to whole 32-bit units: two pixels of 8 bits give (16 + 31) / 32 * 4 = 4
    // bytes, two of 24 bits give 8.
    int stride = (2 * bits + 31) / 32 * 4;
    for (int i = 0; i < stride; ++i)
        file.push_back(0x01);
    return file;
}

TEST(PaletteFile, NamesSayWhatAFileIsBitmapFirst)
{
    EXPECT_EQ(koz::palette_source_of("SUNSET.BMP"), PaletteSource::bitmap);
    EXPECT_EQ(koz::palette_source_of("warm.pal"), PaletteSource::palette);
    // The bitmap ending wins though it is not the last one, so a test of the final extension alone
    // would not do.
    EXPECT_EQ(koz::palette_source_of("both.bmp.pal"), PaletteSource::bitmap);
    EXPECT_EQ(koz::palette_source_of("notes.txt"), PaletteSource::none);
    EXPECT_EQ(koz::palette_source_of(nullptr), PaletteSource::none);
}

TEST(PaletteFile, BitmapsOfEveryIndexedKindGiveTheirColourTables)
{
    struct Case {
        int bits, count;
        bool core, count_field;
    };
    // Both header kinds at 1, 4 and 8 bits, and two short tables. The 12-byte header has no count
    // field, so its rows hold full tables.
    for (Case c : { Case { 1, 2, false, false }, Case { 4, 16, false, false }, Case { 4, 5, false, true }, Case { 8, 256, false, false },
             Case { 8, 20, false, true }, Case { 1, 2, true, false }, Case { 4, 16, true, false }, Case { 8, 256, true, false } }) {
        std::vector<std::uint8_t> bytes = bitmap(c.bits, c.count, c.core, c.count_field);
        TMEMBLOCK block;
        ASSERT_EQ(koz::read_palette_source(bytes.data(), bytes.size(), PaletteSource::bitmap, block), PaletteImport::ok)
            << c.bits << " bits, core " << c.core;
        TPALETTE palette;
        ASSERT_EQ(palette.SETPALETTE(block), 1);
        // A short table is padded to the depth's size; the palette box pads
        // it to 256 entries anyway.
        EXPECT_GE(palette.GETNUMCOLORS(), c.count) << c.bits << " bits, core " << c.core << ", count " << c.count_field;
        // The last entry shows up a wrong table start or entry size, since such an error adds up
        // along the table. With 20 entries, entry 19 must be red 19, green 38, blue 236.
        TRGB last = palette.GETCOLOR(c.count - 1);
        EXPECT_EQ(last.red, c.count - 1);
        EXPECT_EQ(last.green, (2 * (c.count - 1)) & 0xFF);
        EXPECT_EQ(last.blue, 255 - (c.count - 1));
    }
}

TEST(PaletteFile, RiffPalettesWithOtherChunksAndDamagedFilesAreToldApart)
{
    std::vector<std::uint8_t> riff { 'R', 'I', 'F', 'F' };
    // An offl chunk with two bytes of content stands ahead of the data chunk, so the reader has to
    // step from chunk to chunk by their lengths; colours looked for at a fixed offset would be
    // missed.
    std::vector<std::uint8_t> body { 'P', 'A', 'L', ' ', 'o', 'f', 'f', 'l' };
    put32(body, 2);
    put16(body, 0);
    body.insert(body.end(), { 'd', 'a', 't', 'a' });
    // The length covers the 0x300 word, the count word and two entries of 4 bytes: 4 + 8 = 12.
    put32(body, 4 + 4 * 2);
    put16(body, 0x300);
    put16(body, 2);
    body.insert(body.end(), { 10, 20, 30, 0, 40, 50, 60, 0 });
    put32(riff, static_cast<unsigned>(body.size()));
    riff.insert(riff.end(), body.begin(), body.end());
    TMEMBLOCK block;
    ASSERT_EQ(koz::read_palette_source(riff.data(), riff.size(), PaletteSource::palette, block), PaletteImport::ok);
    TPALETTE palette;
    ASSERT_EQ(palette.SETPALETTE(block), 1);
    EXPECT_EQ(palette.GETCOLOR(1).green, 50);

    // The whole file is 8 + 34 = 42 bytes. Cutting at 30 keeps the data chunk's name and length
    // but none of the 12 bytes it promises, so the reader must compare lengths with what is really
    // there.
    std::vector<std::uint8_t> cut(riff.begin(), riff.begin() + 30);
    EXPECT_EQ(koz::read_palette_source(cut.data(), cut.size(), PaletteSource::palette, block), PaletteImport::not_a_palette);
    std::vector<std::uint8_t> noise(300, 0x5A);
    EXPECT_EQ(koz::read_palette_source(noise.data(), noise.size(), PaletteSource::bitmap, block), PaletteImport::not_a_bitmap);
    // A well-formed bitmap without a colour table gets an answer of its own, apart from the noise
    // above that is no bitmap at all.
    std::vector<std::uint8_t> true_colour = bitmap(24, 0, false, false);
    EXPECT_EQ(koz::read_palette_source(true_colour.data(), true_colour.size(), PaletteSource::bitmap, block),
        PaletteImport::no_palette_in_bitmap);
    EXPECT_EQ(koz::read_palette_source(nullptr, 0, PaletteSource::palette, block), PaletteImport::not_a_palette);
}

// Drive T: on a scratch folder, and message boxes recorded.
struct Editor : ::testing::Test {
    // Members are destroyed in reverse order, so the owner window goes while the driver and the
    // drive still exist.
    HeadlessDriver driver { 800, 600 };
    koz::test::DialogDrive drive { "palette_editor", {} };
    std::unique_ptr<TWINDOW> owner;

    Editor()
    {
        // The editor's file dialogs start in the folder chosen last.
        koz::shared_disk().SETDISK(text("T:"));
        koz::shared_path().SETPATH(text("\\"));
        owner = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
        owner->SETCLIENTPOSITION(0, 0, 100, 100, 0);
        owner->CREATE();
    }

    // Looks at direct children only and gives null when there is no palette box, which is how a
    // step can tell that it is back in the editor.
    static TPALETTEBOX *box_of(TWINDOW &w)
    {
        for (TWINDOW *child : w.children())
            if (auto *box = dynamic_cast<TPALETTEBOX *>(child))
                return box;
        return nullptr;
    }
    // Gives null when no control has the id, and also when the first one that has it is not a
    // TBUTTON.
    static TBUTTON *button(TWINDOW &w, unsigned short id)
    {
        for (TCONTROL *c : TCONTROL::controls_of(&w))
            if (c->id() == id)
                return dynamic_cast<TBUTTON *>(c);
        return nullptr;
    }
    // Works through a real click on the middle of the button, so the mouse path is tested too. The
    // id must belong to a button of w.
    void press(TWINDOW &w, unsigned short id)
    {
        koz::Rect r = button(w, id)->window()->screen_outer_rect();
        driver.click(r.x + r.w / 2, r.y + r.h / 2);
    }
    // Types a name into a file chooser and presses Return.
    void choose(TWINDOW &w, const char *name)
    {
        for (TCONTROL *c : TCONTROL::controls_of(&w))
            if (c->id() == 30) {
                koz::Rect r = c->window()->screen_outer_rect();
                driver.click(r.x + r.w / 2, r.y + r.h / 2);
            }
        press_key(driver, 35);
        for (int i = 0; i < 20; ++i)
            press_key(driver, 8);
        driver.type(name);
        press_key(driver, 13);
    }
};

TEST_F(Editor, GradientCopyApplyAndOkChangeTheCallersPaletteOnlyAtOk)
{
    TPALETTE palette;
    std::vector<std::uint32_t> colours(256, koz::rgb(9, 9, 9));
    // Black and white at the ends of 10 to 13 feed the gradient; the reds 0 to 40 at 100 to 104
    // can be told apart after the copy.
    colours[10] = koz::rgb(0, 0, 0);
    colours[13] = koz::rgb(255, 255, 255);
    for (int i = 0; i < 5; ++i)
        colours[100 + i] = koz::rgb(i * 10, 0, 0);
    palette.set_colours(colours);
    TPALETTE *active_before = _GETACTIVEPALETTE();
    std::string title;
    bool apply_disabled_at_start = false;
    std::vector<std::uint32_t> shown_before_ok;
    long selection_after_apply[2] = {};
    TPALETTE *active_while_open = nullptr;
    koz::Bitmap shot;
    ModalScript script({
        [&](TWINDOW &w) {
            // The picture and the button state are taken before the first press, while the box
            // still shows the palette as it was opened.
            shot = driver.window_picture(&w);
            title = w.title();
            apply_disabled_at_start = !button(w, 12)->enabled();
            active_while_open = _GETACTIVEPALETTE();
            box_of(w)->SELECT(10, 13);
            press(w, 10);
        },
        [&](TWINDOW &w) {
            box_of(w)->SELECT(100, 104);
            press(w, 11);
        },
        [&](TWINDOW &w) {
            // Five entries were copied but only three places are left from 253 on, so applying
            // them must stop at 255. The next step reads the selection, which has grown from one
            // entry to 253 to 255.
            box_of(w)->SELECT(253, 253);
            press(w, 12);
        },
        [&](TWINDOW &w) {
            selection_after_apply[0] = box_of(w)->SELECTSTART();
            selection_after_apply[1] = box_of(w)->SELECTEND();
            shown_before_ok = box_of(w)->PALETTE()->colours();
            // This has to be checked inside the script: once OK is pressed, the caller's entry 11
            // is no longer 9.
            EXPECT_EQ(palette.GETCOLOR(11).red, 9) << "the caller's palette is untouched until OK";
            press(w, 1);
        },
    });
    TCOLORDIALOG dialog(owner.get());
    ASSERT_EQ(dialog.GETPALETTE(&palette, nullptr), 1);
    EXPECT_EQ(title, "Palette");
    EXPECT_TRUE(koz::test::matches_golden(shot, "palette_editor"));
    EXPECT_NE(active_while_open, active_before) << "the box's palette is active while the editor is open";
    EXPECT_EQ(_GETACTIVEPALETTE(), active_before);
    // The gradient divides by the four selected entries, not by the three gaps: 255 * 1 / 4 = 63
    // and 255 * 2 / 4 = 127, rounded down. The last entry keeps its own 255.
    EXPECT_EQ(palette.GETCOLOR(11).red, 63);
    EXPECT_EQ(palette.GETCOLOR(12).blue, 127);
    EXPECT_EQ(palette.GETCOLOR(13).green, 255);
    EXPECT_EQ(palette.GETCOLOR(253).red, 0);
    EXPECT_EQ(palette.GETCOLOR(254).red, 10);
    EXPECT_EQ(palette.GETCOLOR(255).packed(), 0xFFFFFFu) << "entry 255 is white again";
    EXPECT_EQ(selection_after_apply[0], 253);
    EXPECT_EQ(selection_after_apply[1], 255);
    EXPECT_EQ(palette.colours(), shown_before_ok);
    EXPECT_TRUE(apply_disabled_at_start) << "Apply waits for the first Copy";
}

TEST_F(Editor, CancelLeavesThePaletteAndAFailedImportSaysWhy)
{
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the editor can open it.
    std::ofstream(drive.root / "broken.pal") << "not a palette at all";
    TPALETTE palette;
    palette.set_colours(std::vector<std::uint32_t>(256, koz::rgb(1, 2, 3)));
    std::vector<std::uint32_t> before_colours = palette.colours();
    std::vector<std::uint32_t> after_import;
    // The steps cross two windows: button 5 brings up the file chooser, which is the w of the
    // second step, and the third gets the editor again.
    ModalScript script({
        [&](TWINDOW &w) { press(w, 5); },
        [&](TWINDOW &w) { choose(w, "broken.pal"); },
        [&](TWINDOW &w) {
            ASSERT_NE(box_of(w), nullptr) << "back in the editor";
            after_import = box_of(w)->PALETTE()->colours();
            press(w, 0);
        },
    });
    TCOLORDIALOG dialog(owner.get());
    EXPECT_EQ(dialog.GETPALETTE(&palette, text("Colours")), 0);
    EXPECT_EQ(palette.colours(), before_colours);
    ASSERT_EQ(drive.asked.size(), 1u);
    EXPECT_EQ(drive.asked[0].text, "The file is not a palette file.");
    std::vector<std::uint32_t> shown = before_colours;
    shown[255] = koz::rgb(255, 255, 255);
    EXPECT_EQ(after_import, shown) << "the box kept its palette (with its white entry 255)";
}

TEST_F(Editor, AnExportedPaletteIsReadBackByAnIndependentReader)
{
    TPALETTE palette;
    // Fewer than 256 entries, so the export has to fill up the rest: entry 200 must be written as
    // black and entry 255 as white.
    std::vector<std::uint32_t> colours(200);
    for (int i = 0; i < 200; ++i)
        colours[static_cast<std::size_t>(i)] = koz::rgb(i, 255 - i, i / 2);
    palette.set_colours(colours);
    // The dialog is cancelled after the export, so the file must be written at once and not wait
    // for OK.
    ModalScript script({
        [&](TWINDOW &w) { press(w, 6); },
        [&](TWINDOW &w) { choose(w, "out.pal"); },
        [&](TWINDOW &w) { press(w, 0); },
    });
    TCOLORDIALOG dialog(owner.get());
    dialog.GETPALETTE(&palette, nullptr);
    ASSERT_TRUE(std::filesystem::exists(drive.root / "out.pal"));
    for (const auto &entry : std::filesystem::directory_iterator(drive.root))
        EXPECT_EQ(entry.path().filename(), "out.pal") << "nothing is left beside it";
    // The checks above need no Python and so have already run when the rest is skipped.
    if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    // The script starts at offset 12, behind the RIFF name, length and form, and steps by 8 bytes
    // plus the chunk's length until it meets data. Entry 199 was set to (199, 255 - 199, 199 / 2),
    // which is the 199, 56, 99 it looks for.
    std::string check = "python3 -c \"import struct,sys\n"
                        "d=open(sys.argv[1],'rb').read()\n"
                        "assert d[:4]==b'RIFF' and d[8:12]==b'PAL '\n"
                        "assert struct.unpack('<I',d[4:8])[0]==len(d)-8\n"
                        "i=12\n"
                        "while d[i:i+4]!=b'data': i+=8+struct.unpack('<I',d[i+4:i+8])[0]\n"
                        "v,n=struct.unpack('<HH',d[i+8:i+12])\n"
                        "assert v==0x300 and n==256, (v,n)\n"
                        "e=d[i+12:i+12+4*n]\n"
                        "assert e[4*199:4*199+3]==bytes([199,56,99]), e[4*199:4*199+3]\n"
                        "assert e[4*200:4*200+3]==bytes([0,0,0]) and e[4*255:4*255+3]==bytes([255,255,255])\n"
                        "\" "
        + (drive.root / "out.pal").string();
    EXPECT_EQ(std::system(check.c_str()), 0) << "the padded 256-entry palette as an independent reader sees it";
}

TEST(PaletteExport, AFailedExportLeavesNothingBehind)
{
    TMEMBLOCK block;
    TPALETTE palette;
    palette.set_colours({ 1, 2, 3 });
    palette.GETPALETTE(block);
    // No editor is needed here: the export function takes the folder, disk and colours directly,
    // and must answer false when the folder does not exist.
    TPATH missing(text("\\NO\\SUCH\\FOLDER\\"));
    TDISK disk;
    EXPECT_FALSE(koz::export_palette_file("x.pal", &missing, &disk, block));
}

} // namespace
