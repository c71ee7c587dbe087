// TTOKEN: one element of formatted text as it passes between an
// application and the RTF reader and writer: a run of text, a paragraph
// end, a change of font, size, colour or attribute, a paragraph setting, a
// tab stop or a picture.
//
// Kinds that neither the reader nor the writer knows (for instance 101) are
// left to applications: the writer ignores them and the reader never makes
// them, so an application may use such numbers for tokens of its own.
#pragma once

#include "kozsys1/core/types.h"

#include <cstdint>

// A tab stop: its position in twips, its alignment (1 left, 2 centre,
// 3 right, 4 decimal), the character a decimal tab aligns on and the leader
// drawn before it (0 none, or a full stop, hyphen or underscore).
struct TTABSTOP : public TKOZLIBSTRUCT {
    std::int32_t position { 0 };
    std::int16_t alignment { 1 };
    std::uint8_t decimalchar { 0 };
    std::uint8_t leaderchar { 0 };
};

struct TTOKEN : public TKOZLIBSTRUCT {
    std::int16_t kind { 2 };
    char text[512] {};
    std::int32_t value { 0 };
    // For a picture: a packed device-independent bitmap laid out as a bitmap
    // file in memory. It belongs to whoever made the token.
    std::uint8_t *picture { nullptr };
    TTABSTOP tab;
};

namespace koz::token {

// The kinds of token, by the numbers that applications store.
constexpr std::int16_t document_start = 0;
constexpr std::int16_t line_break = 1;
constexpr std::int16_t nothing = 2;
constexpr std::int16_t group_start = 3;
constexpr std::int16_t group_end = 4;
constexpr std::int16_t default_tab_width = 100;
constexpr std::int16_t text = 200;
constexpr std::int16_t paragraph_end = 201;
constexpr std::int16_t optional_hyphen = 202;
constexpr std::int16_t tab_character = 203;
constexpr std::int16_t page_number = 204;
constexpr std::int16_t date = 205;
constexpr std::int16_t date_second_form = 206;
constexpr std::int16_t time = 207;
constexpr std::int16_t picture = 208;
constexpr std::int16_t plain = 300;
constexpr std::int16_t font = 301;
constexpr std::int16_t font_size = 302;
constexpr std::int16_t bold = 303;
constexpr std::int16_t italic = 304;
constexpr std::int16_t underline = 305;
constexpr std::int16_t strike = 306;
constexpr std::int16_t hidden = 307;
constexpr std::int16_t text_colour = 308;
constexpr std::int16_t background_colour = 309;
constexpr std::int16_t vertical_offset = 310;
constexpr std::int16_t shadow = 311;
constexpr std::int16_t expand = 312;
constexpr std::int16_t paragraph_plain = 400;
constexpr std::int16_t left_indent = 401;
constexpr std::int16_t right_indent = 402;
constexpr std::int16_t first_indent = 403;
constexpr std::int16_t alignment = 404;
constexpr std::int16_t line_spacing = 405;
constexpr std::int16_t space_before = 406;
constexpr std::int16_t space_after = 407;
constexpr std::int16_t border = 408;
constexpr std::int16_t tab_stop = 409;

// Offset of the pixel bits in the pictures that the reader makes: two bytes
// behind the end of a 256-entry colour table.
constexpr std::uint32_t picture_bits_offset = 1080;

// Resets a token to kind 2 with empty text, value 0, no picture and a
// left-aligned tab stop at 0.
void clear(TTOKEN &token);

} // namespace koz::token
