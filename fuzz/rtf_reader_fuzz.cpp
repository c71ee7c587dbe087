// Reads arbitrary bytes as RTF: BEGIN, then TOKEN until it returns false,
// then the font and colour tables. Pictures are played by the real
// metafile player at the sizes the text asks for (up to the reader's
// limits), and the picture tokens reach the writer too, which writes every
// token read. What the writer makes of them must be an RTF
// text that the reader accepts and reads to its end, with the same text
// (but for line ends, which the writer passes on as they are and a reader
// skips).
#include <kozsys2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void add_text(std::string &all, const char *text)
{
    for (; *text != 0; ++text)
        if (*text != '\r' && *text != '\n')
            all.push_back(*text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The block holds the input as it is, without a zero byte behind it.
    TMEMBLOCK source;
    source.APPEND(data, static_cast<long>(size));
    TIMPORTRTF reader;
    if (!reader.BEGIN(&source))
        return 0;
    TEXPORTRTF writer;
    TMEMBLOCK output;
    writer.BEGIN(&output);
    TTOKEN token;
    // Every call consumes input or ends the reading; far more calls than
    // bytes means the reader loops.
    std::size_t calls = 0;
    std::string text;
    while (reader.TOKEN(&token)) {
        if (token.kind == 200)
            add_text(text, token.text);
        if (++calls > 4 * size + 16)
            __builtin_trap();
        if (token.kind == 200 && token.text[255] != 0)
            __builtin_trap();
        // Large pictures are read and played but not written: their hex
        // text would only make the second reading long.
        if (token.kind == 208 && (token.value & 0xFFFF) * ((token.value >> 16) & 0xFFFF) > 256 * 256)
            token.picture = nullptr;
        writer.TOKEN(&token);
    }
    reader.END();
    writer.END();
    long written = output.GETMEMLENGTH();
    if (written < 2 || output.PTR(0)[written - 1] != 0 || output.PTR(0)[written - 2] != '}')
        __builtin_trap();
    TIMPORTRTF again;
    if (!again.BEGIN(&output))
        __builtin_trap();
    std::string text_again;
    for (long n = 0; again.TOKEN(&token); ++n) {
        if (n > 4 * written + 16)
            __builtin_trap();
        if (token.kind == 200)
            add_text(text_again, token.text);
    }
    if (text_again != text)
        __builtin_trap();
    long id = 0;
    char family[256];
    char name[256];
    for (long i = 0; reader.GETFONT(i, &id, family, name); ++i)
        writer.ADDFONT(id, family, name);
    long red = 0;
    long green = 0;
    long blue = 0;
    for (long i = 0; reader.GETCOLOR(i, &red, &green, &blue); ++i)
        writer.ADDCOLOR(red, green, blue);
    if (reader.NUMBEROFCOLORS() < 0 || reader.NUMBEROFFONTS() < 0)
        __builtin_trap();
    return 0;
}
