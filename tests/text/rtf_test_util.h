// Helpers of the RTF tests: reading a whole text into a list of tokens.
#pragma once

#include <kozsys2.h>

#include <string>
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
        if (token.kind == 2 && !keep_nothing)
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
        if (t.kind == 200)
            s += t.text;
        else if (t.kind == 201)
            s += '\n';
        else if (t.kind == 203)
            s += '\t';
    }
    return s;
}

inline std::string describe(const std::vector<Tok> &tokens)
{
    std::string s;
    for (const Tok &t : tokens) {
        s += std::to_string(t.kind);
        if (t.value != 0)
            s += "=" + std::to_string(t.value);
        if (!t.text.empty())
            s += "'" + t.text + "'";
        s += ' ';
    }
    return s;
}

} // namespace rtf_test
