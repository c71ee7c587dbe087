/*
 * Builds small program and icon files byte by byte and checks BINDWITHEXECUTABLE, which writes the
 * program, then the data file, then a trailer of six bytes into a new file. The trailer is JM and
 * the program's length, and GETPOSINTOEXECUTABLE uses it to tell where the data starts, or gives 0
 * when there is none. The program's bytes stay as they were, except that a segmented program's
 * icon can be overwritten with an image of fitting size. The last test runs a bound ELF program,
 * which prints the data bound to it.
 */
#include "temp_drive.h"

#include <cstdio>
#include <filesystem>

namespace {

using Binding = TempDrive;

// Stores the low 16 bits with the low byte first, whatever the host's own order, so 0x8003 becomes
// 03 80. The index is not checked: at + 1 must lie inside the string.
void put16(std::string &bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string &bytes, std::size_t at, unsigned value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// A segmented program of 1536 bytes whose resource table holds a cursor
// type and then an icon at offset (icon_units << 4).
std::string segmented_program(unsigned icon_units)
{
    // The filler 0x90 differs from the 'I' of the icon images, so a replaced icon stands out in
    // the result.
    std::string bytes(1536, '\x90');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put16(bytes, 24, 0x40);
    put16(bytes, 60, 0x80);
    bytes[0x80] = 'N';
    bytes[0x81] = 'E';
    put16(bytes, 0x80 + 36, 0x40);
    // The header at 0x80 gives the resource table's offset counted from itself, so the table lies
    // at 0x80 + 0x40 = 0xC0.
    std::size_t table = 0xC0;
    // The table opens with a shift for the offsets in it: 4 means units of 16 bytes, so 0x20 units
    // place the icon at byte 512.
    put16(bytes, table, 4);
    std::size_t at = table + 2;
    put16(bytes, at, 0x8001); // a cursor: one entry, skipped
    put16(bytes, at + 2, 1);
    put32(bytes, at + 4, 0);
    put16(bytes, at + 8, 0x10);
    // A type block has 8 bytes of header and 12 for each entry, and the entry's first word is its
    // offset. This step passes the cursor's single entry.
    at += 8 + 12;
    put16(bytes, at, 0x8003);
    put16(bytes, at + 2, 1);
    put32(bytes, at + 4, 0);
    put16(bytes, at + 8, icon_units);
    at += 8 + 12;
    // A type of 0 ends the table.
    put16(bytes, at, 0);
    return bytes;
}

// An icon file whose first image has the given size and is filled with 'I'.
std::string icon_file(unsigned image_size)
{
    // Six header bytes and one entry of 16 make 22, which is where the image starts. The entry
    // holds the image's size at its byte 8 and its offset at byte 12.
    std::string bytes(22, '\0');
    put16(bytes, 2, 1);
    put16(bytes, 4, 1);
    put32(bytes, 6 + 8, image_size);
    put32(bytes, 6 + 12, 22);
    return bytes + std::string(image_size, 'I');
}

TEST_F(Binding, BoundDataIsFoundAgain)
{
    write_host("prog.exe", segmented_program(0x20));
    write_host("data.res", "RESOURCES");
    TFILE data("data.res", nullptr, nullptr, OPENEXISTING);
    EXPECT_TRUE(data.BINDWITHEXECUTABLE("PROG.EXE", nullptr, nullptr, "out.exe", nullptr, nullptr, nullptr, nullptr, nullptr));
    std::string out = read_host("out.exe");
    ASSERT_EQ(out.size(), 1536U + 9 + 6);
    EXPECT_EQ(out.substr(0, 1536), segmented_program(0x20)) << "no icon: the program keeps its bytes";
    EXPECT_EQ(out.substr(1536, 9), "RESOURCES");
    // After JM come the bytes 00 06 00 00, which is 0x600 = 1536 with the low byte first. The
    // length 6 must be given, because the text contains zeros.
    EXPECT_EQ(out.substr(1545), std::string("JM\x00\x06\x00\x00", 6));

    TFILE bound("OUT.EXE", nullptr, nullptr, OPENEXISTING);
    EXPECT_EQ(bound.GETPOSINTOEXECUTABLE(), 1536);
    TFILE plain("prog.exe", nullptr, nullptr, OPENEXISTING);
    EXPECT_EQ(plain.GETPOSINTOEXECUTABLE(), 0) << "no trailer";
    std::filesystem::copy_file(host("out.exe"), host("out.bin"));
    TFILE other("out.bin", nullptr, nullptr, OPENEXISTING);
    EXPECT_EQ(other.GETPOSINTOEXECUTABLE(), 0) << "neither .exe nor ELF";
    // The trailer names offset 255 in a file of eight bytes.
    write_host("fake.exe", std::string("xxJM\xFF\x00\x00\x00", 8));
    TFILE fake("fake.exe", nullptr, nullptr, OPENEXISTING);
    EXPECT_EQ(fake.GETPOSINTOEXECUTABLE(), 0) << "an offset past the data is no trailer";

    ASSERT_TRUE(data.SECURE());
    EXPECT_TRUE(data.BINDWITHEXECUTABLE("prog.exe", nullptr, nullptr, "out3.exe", nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(data.UNSECURE()) << "a file secured by the caller stays secured";
    EXPECT_EQ(read_host("out3.exe"), out);

    EXPECT_FALSE(data.BINDWITHEXECUTABLE("none.exe", nullptr, nullptr, "out2.exe", nullptr, nullptr, nullptr, nullptr, nullptr));
    // The output name differs only in case but finds the same file, so comparing the two names as
    // given would not be enough.
    EXPECT_FALSE(data.BINDWITHEXECUTABLE("prog.exe", nullptr, nullptr, "PROG.EXE", nullptr, nullptr, nullptr, nullptr, nullptr))
        << "the output may not be the program";
    EXPECT_EQ(read_host("prog.exe"), segmented_program(0x20));
}

TEST_F(Binding, IconIsReplacedOnlyWhenItsImageFits)
{
    struct Case {
        const char *what;
        unsigned icon_units; // where the program's icon lies, in 16-byte units
        unsigned image_size; // the icon file's first image
        bool replaced;
    };
    // The image must have exactly 744 bytes and the icon must lie wholly inside the program. At
    // 0x20 units it covers bytes 512 to 1255; at 0x5C it starts at 1472 and would end at 2216,
    // past the program's 1536.
    const Case cases[] = {
        { "a 744-byte image replaces the icon", 0x20, 744, true },
        { "another size leaves it", 0x20, 745, false },
        { "an icon running past the program is left", 0x5C, 744, false },
    };
    for (const Case &c : cases) {
        std::string program = segmented_program(c.icon_units);
        write_host("prog.exe", program);
        write_host("Icons/app.ico", icon_file(c.image_size));
        write_host("data.res", "DATA");
        TPATH icons("\\ICONS\\");
        TPATH root("\\");
        ASSERT_TRUE(root.MOUNT()) << "the icon's folder was left current by the last case";
        TFILE data("data.res", nullptr, nullptr, OPENEXISTING);
        ASSERT_TRUE(data.BINDWITHEXECUTABLE("prog.exe", nullptr, nullptr, "out.exe", nullptr, nullptr, "app.ico", &icons, nullptr));
        std::string out = read_host("out.exe");
        std::string expected = program;
        if (c.replaced)
            expected.replace(c.icon_units << 4, 744, std::string(744, 'I'));
        EXPECT_EQ(out.substr(0, 1536), expected) << c.what;
        EXPECT_EQ(out.substr(1536), std::string("DATA") + std::string("JM\x00\x06\x00\x00", 6)) << c.what;
    }
}

TEST_F(Binding, BoundElfProgramStillRuns)
{
    std::filesystem::copy_file(KOZ_BOUND_PROBE, host("probe.elf"));
    write_host("data.txt", "bound greeting");
    write_host("app.ico", icon_file(744));
    TFILE data("data.txt", nullptr, nullptr, OPENEXISTING);
    ASSERT_TRUE(data.BINDWITHEXECUTABLE("probe.elf", nullptr, nullptr, "bound.run", nullptr, nullptr, "app.ico", nullptr, nullptr));
    std::string program = read_host("probe.elf");
    std::string bound = read_host("bound.run");
    ASSERT_GT(bound.size(), program.size());
    EXPECT_EQ(bound.substr(0, program.size()), program) << "an ELF program keeps its bytes";

    TFILE found("bound.run", nullptr, nullptr, OPENEXISTING);
    EXPECT_EQ(found.GETPOSINTOEXECUTABLE(), static_cast<long>(program.size())) << "found by the ELF magic";

    // Error output goes into the same pipe, so a complaint from the program would show up in the
    // text compared below.
    std::string command = host("bound.run").string() + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = "";
    std::size_t got = std::fread(line, 1, sizeof line - 1, pipe);
    int status = pclose(pipe);
    EXPECT_EQ(std::string(line, got), "bound greeting");
    EXPECT_EQ(status, 0);
}

} // namespace
