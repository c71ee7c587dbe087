// Tokenizes arbitrary text with the base tokenizer and checks every result
// against a small model of its rules: the code, the token, the position and
// what PUTBACKTOKEN, SETINDEX, IGNOREENDOFLINE and a shrunken text do.
//
// Input: byte 0 bit 0 sets ignore end of line; byte 1 (mod 17) is the number
// of operation bytes that follow, one used before each GETTOKEN in turn;
// the rest is the text.
#include <kozsys2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The tokenizer's rules, written out plainly.
struct Model {
    std::string text;
    std::int32_t length { 0 }; // cached length
    std::int32_t position { 0 };
    std::int32_t previous { 0 };
    std::int32_t start { 0 };
    bool ignore_end_of_line { false };
    int token_class { 0 };
    std::string token;

    unsigned char get()
    {
        previous = position;
        std::int32_t end = std::min(length, static_cast<std::int32_t>(text.size()));
        if (position < end)
            return static_cast<unsigned char>(text[static_cast<std::size_t>(position++)]);
        return 0;
    }
    bool white(unsigned char c) const { return c == ' ' || c == '\t' || c == '\n' || (ignore_end_of_line && c == '\r'); }
    static bool letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
    bool continues(unsigned char c) const { return token_class == 1 ? letter(c) || c == '\'' : token_class == 2 ? digit(c) : false; }

    long next()
    {
        token_class = 0;
        start = position;
        token.clear();
        unsigned char c = 0;
        do
            c = get();
        while (white(c));
        if (c == '\r')
            return 2;
        if (c == 0)
            return 3;
        if (c < 32)
            return 0;
        token_class = letter(c) ? 1 : digit(c) ? 2 : 3;
        do {
            token.push_back(static_cast<char>(c));
            c = get();
        } while (continues(c));
        position = previous;
        return 1;
    }
    void set_index(long index)
    {
        length = static_cast<std::int32_t>(text.size());
        if (index >= length)
            index = length - 1L;
        if (index < 0)
            index = 0;
        position = previous = start = static_cast<std::int32_t>(index);
        token_class = 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t op_count = std::min<std::size_t>(data[1] % 17, size - 2);
    const std::uint8_t *ops = data + 2;
    const char *bytes = reinterpret_cast<const char *>(data + 2 + op_count);
    std::size_t text_size = size - 2 - op_count;

    TMEMBLOCK text;
    text.APPEND(bytes, static_cast<long>(text_size));
    TPARSE parse(&text);
    Model model;
    model.text.assign(bytes, text_size);
    model.length = static_cast<std::int32_t>(text_size);
    parse.IGNOREENDOFLINE((data[0] & 1) != 0);
    model.ignore_end_of_line = (data[0] & 1) != 0;

    TMEMBLOCK out;
    bool shrunk = false;
    long limit = 4 * static_cast<long>(text_size) + 32;
    // Operations that keep moving back (SETINDEX, PUTBACKTOKEN) would read
    // the same long token again on every call; once the reading has not got
    // further for a while, everything there is to see has been seen.
    std::int32_t furthest = 0;
    int stalled = 0;
    for (long call = 0; call < limit && stalled < 64; ++call) {
        if (op_count > 0) {
            std::uint8_t op = ops[static_cast<std::size_t>(call) % op_count];
            switch (op & 3) {
            case 1:
                parse.PUTBACKTOKEN();
                model.position = model.start;
                break;
            case 2: {
                long index = static_cast<long>(op >> 2) - 8;
                parse.SETINDEX(index);
                model.set_index(index);
                break;
            }
            case 3:
                if ((op & 4) != 0 && !shrunk) {
                    // The caller cuts the text short behind the tokenizer's back.
                    long keep = static_cast<long>(op >> 3) % (static_cast<long>(text_size) + 1);
                    text.SETMEMLENGTH(keep);
                    model.text.resize(static_cast<std::size_t>(keep));
                    shrunk = true;
                } else {
                    bool ignore = (op & 8) != 0;
                    parse.IGNOREENDOFLINE(ignore);
                    model.ignore_end_of_line = ignore;
                }
                break;
            default: break;
            }
        }
        long code = parse.GETTOKEN(&out);
        long expected = model.next();
        if (code != expected || parse.GETINDEX() != model.position)
            __builtin_trap();
        if (code == 1
            && (out.GETMEMLENGTH() != static_cast<long>(model.token.size()) + 1
                || std::memcmp(out.PTR(0), model.token.c_str(), model.token.size() + 1) != 0))
            __builtin_trap();
        if (code == 3 && model.position >= std::min(model.length, static_cast<std::int32_t>(model.text.size())))
            break;
        if (model.position > furthest) {
            furthest = model.position;
            stalled = 0;
        } else {
            ++stalled;
        }
    }
    return 0;
}
