/*
 * Runs tables of DOS names through the helpers that split a name, match it against a wildcard
 * pattern and copy it into a fixed buffer. The cases need no mapped drive and no file on disk.
 */
#include <kozsys1.h>

#include "kozsys1/platform/dos_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DosName, SplitsAfterTheDirectoryRule)
{
    struct Case {
        const char *text;
        const char *drive, *directory, *name, *extension;
    };
    const Case cases[] = {
        { "C:\\WORK", "C:", "\\WORK\\", "", "" },
        { "C:\\WORK\\A.TXT", "C:", "\\WORK\\", "A", ".TXT" },
        { "C:/work/a.b.txt", "C:", "\\work\\", "a.b", ".txt" },
        { "SUB", "", "SUB\\", "", "" },
        { "X.TXT", "", "", "X", ".TXT" },
        { "\\", "", "\\", "", "" },
        { "D:", "D:", "\\", "", "" },
    };
    for (const Case &c : cases) {
        koz::DosNameParts parts = koz::split_dos_name(koz::apply_directory_rule(c.text));
        EXPECT_EQ(parts.drive, c.drive) << c.text;
        EXPECT_EQ(parts.directory, c.directory) << c.text;
        EXPECT_EQ(parts.name, c.name) << c.text;
        EXPECT_EQ(parts.extension, c.extension) << c.text;
    }
}

TEST(DosName, PatternsOfTheOldCommandLine)
{
    struct Case {
        const char *name, *pattern;
        bool match;
    };
    // The closing dot of *. demands a name without extension, yet *.* also takes notes, which has
    // no dot. For *abd the star must be able to stretch past the first ab of abcabd.
    const Case cases[] = {
        { "spell.plg", "*.plg", true },
        { "SPELL.PLG", "*.plg", true },
        { "spell.plgx", "*.plg", false },
        { "spell", "*.", true },
        { "spell.d", "*.", false },
        { "notes", "*.*", true },
        { "notes.txt", "*.*", true },
        { "a1.txt", "a?.txt", true },
        { "a12.txt", "a?.txt", false },
        { "abc", "*", true },
        { "", "*", true },
        { "abcabd", "*abd", true },
        { "readme", "READ*.", true },
        { "**", "*", true }, // a star in the name is no reason to stop being a wildcard
        { "a*b", "a*c", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(koz::matches_dos_pattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(DosName, BoundedCopyCutsAndTerminates)
{
    // Starts without any zero, so the copy itself has to end the text: three characters and the
    // zero fill the four bytes.
    char out[4] = { 'x', 'x', 'x', 'x' };
    koz::copy_bounded(out, sizeof out, "ABCDEFG");
    EXPECT_STREQ(out, "ABC");
    koz::copy_bounded(out, sizeof out, "");
    EXPECT_STREQ(out, "");
}

} // namespace
