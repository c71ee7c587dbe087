// Helpers of the RTF tests: reading a whole text into a list of tokens.
#pragma once

#include <kozsys2.h>

#include <string>
#include <utility>
#include <vector>

namespace rtf_test {

struct Tok {
    int kind;
    long value;
    std::string text;
    TTABSTOP tab;
    bool has_picture;
};

// Reads the RTF text through TIMPORTRTF until TOKEN returns false (at most
// a generous number of calls, so a reader that loops fails the test instead
// of hanging it). With keep_nothing false the tokens of kind 2 are dropped.
inline std::vector<Tok> read_all(TIMPORTRTF &reader, const std::string &rtf, bool keep_nothing = true, bool *began = nullptr)
{
    TMEMBLOCK source;
    source.APPEND(rtf.data(), static_cast<long>(rtf.size()));
    std::vector<Tok> out;
    bool ok = reader.BEGIN(&source);
    if (began != nullptr)
        *began = ok;
    if (!ok)
        return out;
    TTOKEN token;
    for (std::size_t calls = 0; calls < 100000 + rtf.size() && reader.TOKEN(&token); ++calls) {
        if (token.kind == koz::token::nothing && !keep_nothing)
            continue;
        out.push_back({ token.kind, static_cast<long>(token.value), token.text, token.tab, token.picture != nullptr });
    }
    reader.END();
    return out;
}

inline std::vector<Tok> read_all(const std::string &rtf, bool keep_nothing = true)
{
    TIMPORTRTF reader;
    return read_all(reader, rtf, keep_nothing);
}

// The text tokens joined, paragraph ends as new lines and tabs as tabs.
inline std::string plain_text(const std::vector<Tok> &tokens)
{
    std::string s;
    for (const Tok &t : tokens) {
        if (t.kind == koz::token::text)
            s += t.text;
        else if (t.kind == koz::token::paragraph_end)
            s += '\n';
        else if (t.kind == koz::token::tab_character)
            s += '\t';
    }
    return s;
}

// The name of a token kind, as koz::token spells it (the number for a kind
// of no name).
inline std::string kind_name(int kind)
{
    static const std::pair<int, const char *> names[] = {
        { koz::token::document_start, "document_start" },
        { koz::token::line_break, "line_break" },
        { koz::token::nothing, "nothing" },
        { koz::token::group_start, "group_start" },
        { koz::token::group_end, "group_end" },
        { koz::token::default_tab_width, "default_tab_width" },
        { koz::token::text, "text" },
        { koz::token::paragraph_end, "paragraph_end" },
        { koz::token::optional_hyphen, "optional_hyphen" },
        { koz::token::tab_character, "tab_character" },
        { koz::token::page_number, "page_number" },
        { koz::token::date, "date" },
        { koz::token::date_second_form, "date_second_form" },
        { koz::token::time, "time" },
        { koz::token::picture, "picture" },
        { koz::token::plain, "plain" },
        { koz::token::font, "font" },
        { koz::token::font_size, "font_size" },
        { koz::token::bold, "bold" },
        { koz::token::italic, "italic" },
        { koz::token::underline, "underline" },
        { koz::token::strike, "strike" },
        { koz::token::hidden, "hidden" },
        { koz::token::text_colour, "text_colour" },
        { koz::token::background_colour, "background_colour" },
        { koz::token::vertical_offset, "vertical_offset" },
        { koz::token::shadow, "shadow" },
        { koz::token::expand, "expand" },
        { koz::token::paragraph_plain, "paragraph_plain" },
        { koz::token::left_indent, "left_indent" },
        { koz::token::right_indent, "right_indent" },
        { koz::token::first_indent, "first_indent" },
        { koz::token::alignment, "alignment" },
        { koz::token::line_spacing, "line_spacing" },
        { koz::token::space_before, "space_before" },
        { koz::token::space_after, "space_after" },
        { koz::token::border, "border" },
        { koz::token::tab_stop, "tab_stop" },
    };
    for (const auto &[number, name] : names)
        if (number == kind)
            return name;
    return std::to_string(kind);
}

// The tokens as kind names, each with =value when the value is not 0 and
// 'text' when there is text: "bold=1 text'x' group_end ".
inline std::string describe(const std::vector<Tok> &tokens)
{
    std::string s;
    for (const Tok &t : tokens) {
        s += kind_name(t.kind);
        if (t.value != 0)
            s += "=" + std::to_string(t.value);
        if (!t.text.empty())
            s += "'" + t.text + "'";
        s += ' ';
    }
    return s;
}

} // namespace rtf_test
