// Registers keywords and symbols taken from the input's first bytes, then
// tokenizes the rest, checking that every call makes progress, that the
// accessors stay within their blocks, and that numbers, keyword ids and
// symbol ids are those that the token's text calls for.
//
// Input: byte 0: low 3 bits keyword count, next 3 bits symbol count, bit 6
// extended backslash; then for each entry a length byte (up to 130, so that
// overlong entries are tried) and that many text bytes; the rest is the text.
#include "kozsys1/core/ascii.h"

#include <kozsys2.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string text;
    long id;
};

bool same_ignoring_case(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (koz::ascii_to_lower(a[i]) != koz::ascii_to_lower(b[i]))
            return false;
    return true;
}

// The value of a number token, accumulated the way the parser is meant to:
// multiply then add, the fraction's weight shrinking by 0.1 a digit.
double number_of(const std::string &token)
{
    double number = 0.0;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        for (std::size_t i = 2; i < token.size(); ++i) {
            char c = token[i];
            int v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            number = number * 16.0 + v;
        }
        return number;
    }
    std::size_t i = 0;
    for (; i < token.size() && token[i] != '.'; ++i)
        number = number * 10.0 + (token[i] - '0');
    double scale = 0.1;
    for (++i; i < token.size(); ++i) {
        number = number + (token[i] - '0') * scale;
        scale = 0.1 * scale;
    }
    return number;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    TCOMMANDPARSE parse;
    parse.EXTENDEDBACKSLASH((data[0] & 0x40) != 0);
    int keywords = data[0] & 7;
    int symbols = (data[0] >> 3) & 7;
    std::size_t at = 1;
    std::vector<Entry> keyword_list;
    std::vector<Entry> symbol_list;
    for (int i = 0; i < keywords + symbols && at < size; ++i) {
        std::size_t length = data[at++] % 131;
        if (length > size - at)
            length = size - at;
        std::string text(reinterpret_cast<const char *>(data + at), length);
        at += length;
        // The parser sees the text up to its first zero byte and keeps no
        // entry of more than 126 characters.
        std::string stored(text.c_str());
        if (i < keywords)
            parse.ADDKEYWORD(text.c_str(), i);
        else
            parse.ADDSYMBOL(text.c_str(), i);
        if (stored.size() <= 126)
            (i < keywords ? keyword_list : symbol_list).push_back({ stored, i });
    }
    TMEMBLOCK text;
    text.APPEND(data + at, static_cast<long>(size - at));
    parse.SETTEXT(&text);
    TMEMBLOCK out;
    TMEMBLOCK string;
    long calls = 0;
    for (;;) {
        long before = parse.GETINDEX();
        out.SETMEMLENGTH(0);
        long code = parse.GETTOKEN(&out);
        long after = parse.GETINDEX();
        if (code < 0 || code > 6 || after < 0 || after > text.GETMEMLENGTH())
            __builtin_trap();
        if (code == 6 && after == text.GETMEMLENGTH())
            break;
        // Every token but the end of the text consumes at least one byte.
        if (after <= before || ++calls > text.GETMEMLENGTH() + 1)
            __builtin_trap();
        parse.GETSTRING(&string);
        // The output block holds the token's text whenever one was read.
        std::string token = out.GETMEMLENGTH() > 0 ? std::string(out.PTR(0)) : std::string();
        if (code == 4 && !(parse.GETNUMBER() == number_of(token)))
            __builtin_trap();
        if (!token.empty() && (code == 0 || code == 1)
            && ((token[0] >= 'a' && token[0] <= 'z') || (token[0] >= 'A' && token[0] <= 'Z') || token[0] == '_')) {
            const Entry *keyword = nullptr;
            for (const Entry &entry : keyword_list)
                if (keyword == nullptr && same_ignoring_case(entry.text, token))
                    keyword = &entry;
            if ((keyword != nullptr) != (code == 1) || (keyword != nullptr && parse.GETKEYWORDID() != keyword->id))
                __builtin_trap();
        }
        if (code == 2) {
            const Entry *symbol = nullptr;
            for (const Entry &entry : symbol_list)
                if (symbol == nullptr && entry.text == token)
                    symbol = &entry;
            if (symbol == nullptr || parse.GETSYMBOLID() != symbol->id)
                __builtin_trap();
        }
        if (code == 1 && (parse.GETKEYWORDID() < 0 || parse.GETKEYWORDID() >= keywords))
            __builtin_trap();
        if (code == 2 && (parse.GETSYMBOLID() < keywords || parse.GETSYMBOLID() >= keywords + symbols))
            __builtin_trap();
        if ((calls & 7) == 0) {
            parse.PUTBACKTOKEN();
            if (parse.GETINDEX() != before)
                __builtin_trap();
            parse.GETTOKEN(nullptr);
        }
    }
    parse.SETINDEX(static_cast<long>(data[0]));
    parse.GETTOKEN(nullptr);
    return 0;
}
