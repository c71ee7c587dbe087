// Feeds arbitrary tokens to the RTF writer: a few fonts and colours, then
// records of kind, value, tab stop, text and, for pictures, a bitmap built
// from the input. The finished text must be a zero-terminated RTF text
// that the reader accepts and reads to its end.
#include <kozsys2.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A cursor over the fuzz input. Reading past the end yields zeros rather than failing, so a record
// cut short by the end of the input is still completed and handed to the writer.
struct Input {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at { 0 };

    std::uint32_t take(int bytes)
    {
        // The first byte read is the lowest: 0x34 then 0x12 gives 0x1234 from take(2). More than
        // four bytes would not fit the result.
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint32_t>(at < size ? data[at++] : 0) << (8 * i);
        return v;
    }
    bool done() const { return at >= size; }
};

const std::int16_t kinds[] = { 0, 1, 2, 3, 4, 100, 101, 200, 201, 202, 203, 204, 205, 206, 207, 208, 300, 301, 302, 303, 304, 305, 306, 307,
    308, 309, 310, 311, 312, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 999 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in { data, size };
    TEXPORTRTF writer;
    std::uint32_t fonts = in.take(1) % 4;
    for (std::uint32_t i = 0; i < fonts; ++i) {
        // Seven letters are filled in; the eighth byte stays zero and ends the name.
        char name[8] = {};
        for (int k = 0; k < 7; ++k)
            name[k] = static_cast<char>('A' + in.take(1) % 26);
        writer.ADDFONT(static_cast<std::int32_t>(in.take(2)), "fswiss", name);
    }
    std::uint32_t colours = in.take(1) % 4;
    for (std::uint32_t i = 0; i < colours; ++i)
        writer.ADDCOLOR(in.take(1), in.take(1), in.take(1));
    // Font ids above run from 0 to 65535, but this one is narrowed to 16 signed bits, so 0xFFFF
    // becomes -1 and the default may match no font added.
    writer.DEFAULTFONTID(static_cast<std::int16_t>(in.take(2)));

    TMEMBLOCK output;
    writer.BEGIN(&output);
    // Lives outside the loop because token.picture points into it and must stay valid through the
    // TOKEN call.
    std::vector<std::uint8_t> picture;
    // Each pass takes at least the pick byte, so the loop ends.
    while (!in.done()) {
        TTOKEN token;
        std::uint32_t pick = in.take(1);
        // Picks below 200 choose from the table, 47 giving index 7 and so kind 200; the rest take
        // any 16-bit kind from the input.
        token.kind = pick < 200 ? kinds[pick % (sizeof kinds / sizeof *kinds)] : static_cast<std::int16_t>(in.take(2));
        token.value = static_cast<std::int32_t>(in.take(4));
        token.tab.position = static_cast<std::int32_t>(in.take(4));
        token.tab.alignment = static_cast<std::int16_t>(in.take(1) % 6);
        token.tab.leaderchar = static_cast<std::uint8_t>(in.take(1));
        // The remainder leaves room for the terminating zero.
        std::size_t length = in.take(2) % sizeof token.text;
        for (std::size_t i = 0; i < length; ++i)
            token.text[i] = static_cast<char>(in.take(1));
        token.text[length] = 0;
        if (token.kind == 208) {
            // A bitmap whose header describes the bytes that follow it.
            std::uint32_t image_size = in.take(2) % 2048;
            picture.assign(54 + image_size, 0);
            picture[0] = 'B';
            picture[1] = 'M';
            picture[10] = 54;
            picture[14] = 40;
            // Width, height, planes and bit depth come from the input, so they need not agree with
            // the image size.
            for (int i = 0; i < 12; ++i)
                picture[18 + i] = static_cast<std::uint8_t>(in.take(1));
            for (int i = 0; i < 4; ++i)
                picture[34 + i] = static_cast<std::uint8_t>(image_size >> (8 * i));
            for (std::uint32_t i = 0; i < image_size; ++i)
                picture[54 + i] = static_cast<std::uint8_t>(in.take(1));
            token.picture = picture.data();
        }
        writer.TOKEN(&token);
    }
    writer.END();

    long length = output.GETMEMLENGTH();
    // The length test comes first, keeping both indexes from going negative.
    if (length < 2 || output.PTR(0)[length - 1] != 0 || output.PTR(0)[length - 2] != '}')
        __builtin_trap();
    TIMPORTRTF reader;
    if (!reader.BEGIN(&output))
        __builtin_trap();
    TTOKEN token;
    // The bound turns an endless reading into a trap: for 100 bytes, calls may reach 416.
    for (long calls = 0; reader.TOKEN(&token); ++calls)
        if (calls > 4 * length + 16)
            __builtin_trap();
    return 0;
}
