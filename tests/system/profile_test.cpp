/*
 * Checks the parsing and editing of INI text held in memory, without a file or drive. One part
 * looks entries up, one compares the whole text after a single change, and one reads numbers from
 * the start of a value.
 */
#include "system/profile.h"

#include <gtest/gtest.h>

namespace {

TEST(Profile, ReadsSectionsAndEntries)
{
    koz::ProfileText profile("top=0\n[A]\nx=1\nx=2\n;y=3\n [ b ] trailing\nY = 4 \n[a]\nz=5\nbroken line\n");
    std::string value;
    EXPECT_FALSE(profile.find("", "top", value)) << "lines before the first section belong to none";
    EXPECT_TRUE(profile.find("a", "X", value));
    EXPECT_EQ(value, "1") << "the first of two counts";
    EXPECT_FALSE(profile.find("A", "y", value)) << "comments carry no entry";
    EXPECT_TRUE(profile.find("B", "y", value));
    EXPECT_EQ(value, "4");
    EXPECT_TRUE(profile.find("A", "z", value)) << "a section may come twice";
    EXPECT_EQ(value, "5");
}

TEST(Profile, WritesTouchOnlyTheirLine)
{
    struct Case {
        const char *before;
        const char *key;
        const char *value;
        const char *after;
    };
    // A null value removes the line. An added line copies nothing from its neighbours, but a last
    // line without a newline gets one first, and a new section is set off by a blank line unless
    // the text is empty.
    const Case cases[] = {
        { "", "k", "v", "[S]\nk=v\n" },
        { "; c", "k", "v", "; c\n\n[S]\nk=v\n" },
        { "[S]\r\nk=1\r\n", "K", "2", "[S]\r\nk=2\r\n" },
        { "[S]\nk=1\n\n[T]\n", "new", "3", "[S]\nk=1\nnew=3\n\n[T]\n" },
        { "[S]\nk=1", "new", "3", "[S]\nk=1\nnew=3\n" },
        { "[S]\nk=1\nm=2\n", "k", nullptr, "[S]\nm=2\n" },
        { "[T]\nk=1\n", "k", "2", "[T]\nk=1\n\n[S]\nk=2\n" },
    };
    for (const Case &c : cases) {
        koz::ProfileText profile(c.before);
        profile.set("S", c.key, c.value);
        EXPECT_EQ(profile.text(), c.after) << c.before;
    }
}

TEST(Profile, LeadingNumbers)
{
    struct Case {
        const char *text;
        long value;
    };
    // 4294967297 is 2^32 + 1, so the result keeps only the low 32 bits.
    const Case cases[] = { { "12", 12 }, { " 7 apples", 7 }, { "-3", -3 }, { "+4", 4 }, { "x1", 0 }, { "", 0 }, { "4294967297", 1 } };
    for (const Case &c : cases)
        EXPECT_EQ(koz::leading_number(c.text), c.value) << c.text;
}

} // namespace
