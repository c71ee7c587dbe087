#include "kozsys1/core/ascii.h"
#include "kozsys1/core/byte_order.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>

namespace {

// The classes match the C library's in the "C" locale for every byte below
// 0x80, and no byte from 0x80 up belongs to any of them, whatever the locale.
TEST(AsciiClasses, MatchTheCLocaleBelow0x80AndExcludeEveryHighByte)
{
    std::setlocale(LC_ALL, "C");
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<unsigned char>(c);
        bool low = c < 0x80;
        EXPECT_EQ(koz::is_ascii_letter(b), low && std::isalpha(c) != 0) << c;
        EXPECT_EQ(koz::is_ascii_upper(b), low && std::isupper(c) != 0) << c;
        EXPECT_EQ(koz::is_ascii_lower(b), low && std::islower(c) != 0) << c;
        EXPECT_EQ(koz::is_ascii_digit(b), low && std::isdigit(c) != 0) << c;
        EXPECT_EQ(koz::is_ascii_alphanumeric(b), low && std::isalnum(c) != 0) << c;
        EXPECT_EQ(koz::ascii_hex_value(b) >= 0, low && std::isxdigit(c) != 0) << c;
        EXPECT_EQ(koz::ascii_to_upper(b), low ? std::toupper(c) : c) << c;
        EXPECT_EQ(koz::ascii_to_lower(b), low ? std::tolower(c) : c) << c;
        EXPECT_EQ(koz::fold_ascii(b), koz::ascii_to_lower(b)) << c;
        // The char overloads agree with the byte ones, also for bytes that are
        // negative as a signed char.
        EXPECT_EQ(static_cast<unsigned char>(koz::ascii_to_upper(static_cast<char>(c))), koz::ascii_to_upper(b)) << c;
        EXPECT_EQ(static_cast<unsigned char>(koz::ascii_to_lower(static_cast<char>(c))), koz::ascii_to_lower(b)) << c;
    }
    EXPECT_EQ(koz::ascii_hex_value('0'), 0);
    EXPECT_EQ(koz::ascii_hex_value('9'), 9);
    EXPECT_EQ(koz::ascii_hex_value('a'), 10);
    EXPECT_EQ(koz::ascii_hex_value('F'), 15);
    EXPECT_EQ(koz::ascii_hex_value('g'), -1);
}

TEST(ByteOrder, NumbersAreStoredLowByteFirstAndReadBackWithTheirSign)
{
    std::uint8_t bytes[4] = {};
    koz::store_le32(bytes, 0x80FF0102u);
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_EQ(koz::le32(bytes), 0x80FF0102u);
    EXPECT_EQ(koz::le32_signed(bytes), static_cast<std::int32_t>(0x80FF0102u));
    EXPECT_EQ(koz::le16(bytes + 2), 0x80FF);
    EXPECT_EQ(koz::le16_signed(bytes + 2), -32513);
    // A 16-bit store writes two bytes and leaves the rest.
    koz::store_le16(bytes, 0x12345678u);
    EXPECT_EQ(koz::le32(bytes), 0x80FF5678u);
}

} // namespace
