#include "windows/list_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ListLine, SplitsAtTheFirstAndTheLastComma)
{
    struct Case {
        std::string line, first, name;
        long number;
    };
    const Case cases[] = {
        { "23,Letters,17", "23", "Letters", 17 }, { "2,My, Folder,12", "2", "My, Folder", 12 }, // a name with a comma of its own
        { ",All,0", "", "All", 0 }, { "3,Old,-5", "3", "Old", -5 }, { "Letter,Smith,42", "Letter", "Smith", 42 },
        { "nocomma", "nocomma", "", 0 }, { "a,,5", "a", "", 5 }, // the rest's first character is not searched
        { "a,b", "a", "", 0 }, { "a,b,12x", "a", "b", 192 }, // every character counts as a digit: x is 72
        { "a,b,4294967297", "a", "b", 1 }, // wraps at 32 bits
    };
    for (const Case &c : cases) {
        char first[koz::list_part_size];
        char name[koz::list_part_size];
        long number = -99;
        koz::split_list_line(c.line.c_str(), first, name, &number);
        EXPECT_EQ(first, c.first) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(number, c.number) << c.line;
    }
    // Outputs may be null; a line is read to 255 characters at most.
    long number = 0;
    koz::split_list_line("1,x,7", nullptr, nullptr, &number);
    EXPECT_EQ(number, 7);
    std::string long_line = "1," + std::string(300, 'n') + ",7";
    char name[koz::list_part_size];
    koz::split_list_line(long_line.c_str(), nullptr, name, &number);
    EXPECT_EQ(std::string(name), "") << "the cut line has no second comma";
    koz::split_list_line(nullptr, nullptr, name, nullptr);
    EXPECT_EQ(std::string(name), "");
}

} // namespace
