// Registers keywords and symbols taken from the input's first bytes, then
// tokenizes the rest, checking that every call makes progress and that the
// accessors stay within their blocks.
//
// Input: byte 0: low 3 bits keyword count, next 3 bits symbol count, bit 6
// extended backslash; then for each entry a length byte (up to 130, so that
// overlong entries are tried) and that many text bytes; the rest is the text.
#include <kozsys2.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    TCOMMANDPARSE parse;
    parse.EXTENDEDBACKSLASH((data[0] & 0x40) != 0);
    int keywords = data[0] & 7;
    int symbols = (data[0] >> 3) & 7;
    std::size_t at = 1;
    for (int i = 0; i < keywords + symbols && at < size; ++i) {
        std::size_t length = data[at++] % 131;
        if (length > size - at)
            length = size - at;
        std::string text(reinterpret_cast<const char *>(data + at), length);
        at += length;
        if (i < keywords)
            parse.ADDKEYWORD(text.c_str(), i);
        else
            parse.ADDSYMBOL(text.c_str(), i);
    }
    TMEMBLOCK text;
    text.APPEND(data + at, static_cast<long>(size - at));
    parse.SETTEXT(&text);
    TMEMBLOCK out;
    TMEMBLOCK string;
    long calls = 0;
    for (;;) {
        long before = parse.GETINDEX();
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
