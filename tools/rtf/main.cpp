// rtf: reads and writes RTF texts through the framework's RTF reader and
// writer.
//
//   rtf text FILE          the text: paragraph ends as new lines, tabs as
//                          tabs, the ANSI characters as UTF-8
//   rtf tokens FILE        the token stream, one token a line
//   rtf fonts FILE         the font table
//   rtf colors FILE        the colour table
//   rtf pictures FILE DIR  each picture as a BMP file in DIR
//   rtf from-text FILE     a UTF-8 text file written as RTF
//
// FILE - reads standard input. Pictures are played only by "pictures"; the
// other commands pass over their data. On a terminal, inputs of 4 MB and
// more show a progress line on standard error unless --quiet is given.
//
// Exit codes: 0 done, 1 a file could not be read or written or is not RTF,
// 2 wrong usage.
#include "ansi.h"

#include <kozsys2.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void usage(FILE *out)
{
    std::fputs("Usage: rtf [--quiet] COMMAND FILE [DIR]\n"
               "Reads an RTF text, or writes one, through the framework's RTF reader and writer.\n"
               "\n"
               "Commands:\n"
               "  text FILE          print the text (paragraph ends as new lines, tabs as tabs, UTF-8)\n"
               "  tokens FILE        list the token stream: kind, value and text of each token\n"
               "  fonts FILE         list the font table: id, family and name\n"
               "  colors FILE        list the colour table: number, red, green and blue\n"
               "  pictures FILE DIR  write each picture as DIR/picture-N.bmp\n"
               "  from-text FILE     write a UTF-8 text file as RTF to standard output\n"
               "\n"
               "FILE may be - for standard input. Only the pictures command plays pictures.\n"
               "  --quiet            no progress line (shown on a terminal for inputs of 4 MB and more)\n"
               "\n"
               "Exit status: 0 done, 1 a file could not be read or written or is not RTF, 2 wrong usage.\n",
        out);
}

// Set by main before a command runs, because the Progress constructor reads it once and keeps the
// result in m_shown.
bool quiet = false;

// A progress line on standard error, only when it is a terminal, only for
// large inputs, at most ten times a second.
class Progress {
public:
    // The 4 MB minimum also guards the division in at(): whenever m_shown is true, m_total is
    // above zero.
    explicit Progress(long total)
        : m_total(total)
        , m_shown(!quiet && total >= (4L << 20) && isatty(STDERR_FILENO) != 0)
    {
    }
    // Returns to the start of the line and erases it, so that no remnant of the progress line
    // stays on the terminal. Nothing is sent if no line was ever drawn.
    ~Progress()
    {
        if (m_drawn)
            std::fputs("\r\033[K", stderr);
    }
    // A copy would have its own m_drawn flag and erase the line a second time.
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void at(long done)
    {
        if (!m_shown)
            return;
        auto now = std::chrono::steady_clock::now();
        // m_last holds a real time only once m_drawn is set, so the first call draws at once and
        // later ones wait out the 100 ms.
        if (m_drawn && now - m_last < std::chrono::milliseconds(100))
            return;
        m_last = now;
        m_drawn = true;
        std::fprintf(stderr, "\rrtf: %3ld%% (%ld of %ld MB)", done * 100 / m_total, done >> 20, m_total >> 20);
        std::fflush(stderr);
    }

private:
    long m_total;
    bool m_shown;
    bool m_drawn { false };
    std::chrono::steady_clock::time_point m_last;
};

// Appends the whole input to the block in pieces of up to 64 KB. Each failure prints its own
// message here, so callers only have to return exit code 1.
bool read_file(const char *path, TMEMBLOCK &block)
{
    bool from_stdin = std::strcmp(path, "-") == 0;
    FILE *f = from_stdin ? stdin : std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "rtf: cannot open %s: %s\n", path, std::strerror(errno));
        return false;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        long before = block.GETMEMLENGTH();
        block.APPEND(buffer, static_cast<long>(n));
        // The growth of the block is the test for a failed APPEND: if the length did not rise by
        // exactly n, the input is given up instead of being processed with a piece missing.
        if (block.GETMEMLENGTH() != before + static_cast<long>(n)) {
            std::fprintf(stderr, "rtf: %s is too large to read\n", path);
            if (!from_stdin)
                std::fclose(f);
            return false;
        }
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, and
    // has to be asked before the stream is closed.
    bool failed = std::ferror(f) != 0;
    if (!from_stdin)
        std::fclose(f);
    if (failed) {
        std::fprintf(stderr, "rtf: cannot read %s\n", path);
        return false;
    }
    return true;
}

std::string utf8(const char *ansi)
{
    std::string out;
    for (const char *p = ansi; *p != 0; ++p)
        rtf_tool::append_utf8(out, static_cast<std::uint8_t>(*p));
    return out;
}

// The tokens of a whole text; the callback sees each one.
template <typename Each> int read_rtf(const char *path, TIMPORTRTF &reader, bool play_pictures, Each each)
{
    // The block belongs to this function while the reader belongs to the caller, which can
    // therefore still query its font and colour tables after the return. END is called while the
    // block still exists.
    TMEMBLOCK source;
    if (!read_file(path, source))
        return 1;
    const char *name = std::strcmp(path, "-") == 0 ? "the standard input" : path;
    if (!reader.BEGIN(&source)) {
        std::fprintf(stderr, "rtf: %s is not an RTF text (it does not begin with {\\rtf)\n", name);
        return 1;
    }
    reader.set_picture_playing(play_pictures);
    Progress progress(source.GETMEMLENGTH());
    TTOKEN token;
    // The same token object is filled again on each turn, so a callback must copy whatever it
    // wants to keep. Progress is looked at on calls 0, 4096, 8192 and so on, which keeps the clock
    // out of most turns.
    for (long calls = 0; reader.TOKEN(&token); ++calls) {
        each(token);
        if ((calls & 4095) == 0)
            progress.at(reader.position());
    }
    reader.END();
    return 0;
}

int print_text(const char *path)
{
    TIMPORTRTF reader;
    std::string out;
    int rc = read_rtf(path, reader, false, [&out](const TTOKEN &token) {
        if (token.kind == koz::token::text)
            out += utf8(token.text);
        else if (token.kind == koz::token::paragraph_end)
            out += '\n';
        else if (token.kind == koz::token::tab_character)
            out += '\t';
        // Output is collected and written in pieces of a little over 64 KB, so a long text is not
        // held in memory a second time. The rest goes out after the reader has finished.
        if (out.size() > 65536) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    });
    std::fwrite(out.data(), 1, out.size(), stdout);
    return rc;
}

int print_tokens(const char *path)
{
    TIMPORTRTF reader;
    return read_rtf(path, reader, false, [](const TTOKEN &token) {
        // For a tab stop the details are in token.tab, so its line shows those fields in place of
        // the text.
        if (token.kind == koz::token::tab_stop)
            std::printf("%d\t%ld\ttab %ld align %d decimal %d leader %d\n", token.kind, static_cast<long>(token.value),
                static_cast<long>(token.tab.position), token.tab.alignment, token.tab.decimalchar, token.tab.leaderchar);
        else
            std::printf("%d\t%ld\t%s\n", token.kind, static_cast<long>(token.value), utf8(token.text).c_str());
    });
}

int print_fonts(const char *path)
{
    TIMPORTRTF reader;
    // The tokens themselves are ignored; the pass is made so that the reader has gone through the
    // whole text before GETFONT is asked. The loop then ends at the first index for which GETFONT
    // returns false.
    int rc = read_rtf(path, reader, false, [](const TTOKEN &) {});
    long id = 0;
    char family[256];
    char name[256];
    for (long i = 0; reader.GETFONT(i, &id, family, name); ++i)
        std::printf("%ld\t%s\t%s\n", id, family, utf8(name).c_str());
    return rc;
}

int print_colors(const char *path)
{
    TIMPORTRTF reader;
    // As with the fonts, the text is read to its end first and the table is listed afterwards. The
    // number printed is the index passed to GETCOLOR, starting at 0.
    int rc = read_rtf(path, reader, false, [](const TTOKEN &) {});
    long red = 0;
    long green = 0;
    long blue = 0;
    for (long i = 0; reader.GETCOLOR(i, &red, &green, &blue); ++i)
        std::printf("%ld\t%ld\t%ld\t%ld\n", i, red, green, blue);
    return rc;
}

int write_pictures(const char *path, const char *dir)
{
    TIMPORTRTF reader;
    int count = 0;
    bool failed = false;
    int rc = read_rtf(path, reader, true, [&](const TTOKEN &token) {
        // After the first failure the remaining tokens are still read, but no further picture is
        // written.
        if (token.kind != koz::token::picture || token.picture == nullptr || failed)
            return;
        const std::uint8_t *p = token.picture;
        // A BMP file holds its own size in bytes 2 to 5, lowest byte first: 36 10 0E 00 gives
        // 0x000E1036, or 921654 bytes. The last byte is made unsigned before the shift because a
        // value of 0x80 or more would not fit a signed int.
        std::uint32_t size = p[2] | (p[3] << 8) | (p[4] << 16) | (static_cast<std::uint32_t>(p[5]) << 24);
        std::string name = std::string(dir) + "/picture-" + std::to_string(++count) + ".bmp";
        FILE *f = std::fopen(name.c_str(), "wb");
        if (f == nullptr || std::fwrite(p, 1, size, f) != size) {
            std::fprintf(stderr, "rtf: cannot write %s: %s\n", name.c_str(), std::strerror(errno));
            failed = true;
        } else {
            // The value packs two 16-bit numbers, the first one printed in the low half:
            // 0x00F00140 prints as 320 x 240.
            std::printf("%s\t%d x %d\n", name.c_str(), token.value & 0xFFFF, (token.value >> 16) & 0xFFFF);
        }
        if (f != nullptr && std::fclose(f) != 0)
            failed = true;
    });
    // Finding no picture is not an error: the message goes to standard output and the exit code
    // stays 0.
    if (rc == 0 && !failed && count == 0)
        std::printf("no pictures that could be played\n");
    return rc != 0 || failed ? 1 : 0;
}

int from_text(const char *path)
{
    TMEMBLOCK input;
    if (!read_file(path, input))
        return 1;
    std::string text = rtf_tool::utf8_to_ansi(std::string(input.PTR(0), static_cast<std::size_t>(input.GETMEMLENGTH())));
    TEXPORTRTF writer;
    writer.ADDFONT(0, "fswiss", "Arial");
    writer.DEFAULTFONTID(0);
    TMEMBLOCK output;
    writer.BEGIN(&output);
    TTOKEN token;
    token.kind = koz::token::document_start;
    writer.TOKEN(&token);
    // Runs of characters go out as text tokens of up to 255 bytes; the
    // writer escapes braces and backslashes.
    std::string run;
    // Sends the collected run as one text token and empties it. An empty run sends nothing, so
    // callers need not check. The run must not exceed 255 bytes, as the terminating zero is put
    // right behind it.
    auto flush = [&] {
        if (run.empty())
            return;
        koz::token::clear(token);
        token.kind = koz::token::text;
        std::memcpy(token.text, run.data(), run.size());
        token.text[run.size()] = 0;
        writer.TOKEN(&token);
        run.clear();
    };
    auto single = [&](std::int16_t kind) {
        // The characters collected so far come before this token in the text, so they have to
        // reach the writer first.
        flush();
        koz::token::clear(token);
        token.kind = kind;
        writer.TOKEN(&token);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The carriage return of a CR LF pair is passed over and the line feed then ends the
        // paragraph, so the pair counts once. A lone CR or a lone LF also ends a paragraph.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r') {
            single(koz::token::paragraph_end);
        } else if (c == '\t') {
            single(koz::token::tab_character);
        } else if (c != 0) {
            // Zero bytes are left out, since a text token ends at its first zero and the rest of
            // the run would be lost.
            run += c;
            if (run.size() == 255)
                flush();
        }
    }
    // Input that does not end in a line break or tab can leave a run waiting, and it must go out
    // before END.
    flush();
    writer.END();
    // END leaves the terminating zero in the block; the file stops before it.
    auto length = static_cast<std::size_t>(output.GETMEMLENGTH() - 1);
    // Standard output is buffered, so a full disk may show only when the buffer is written out;
    // the flush brings that error up in time for the exit code.
    if (std::fwrite(output.PTR(0), 1, length, stdout) != length || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "rtf: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Shifting argc and argv by one lets the code below find the command at argv[1] with or
    // without the option. The option is recognised only in front of the command.
    if (argc >= 2 && !std::strcmp(argv[1], "--quiet")) {
        quiet = true;
        --argc;
        ++argv;
    }
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        usage(stdout);
        return 0;
    }
    if (argc < 3) {
        usage(stderr);
        return 2;
    }
    std::string command = argv[1];
    // Tested ahead of the others because it alone takes a directory too; past this block exactly
    // one FILE argument is required.
    if (command == "pictures") {
        if (argc != 4) {
            usage(stderr);
            return 2;
        }
        return write_pictures(argv[2], argv[3]);
    }
    if (argc != 3) {
        usage(stderr);
        return 2;
    }
    if (command == "text")
        return print_text(argv[2]);
    if (command == "tokens")
        return print_tokens(argv[2]);
    if (command == "fonts")
        return print_fonts(argv[2]);
    if (command == "colors")
        return print_colors(argv[2]);
    if (command == "from-text")
        return from_text(argv[2]);
    std::fprintf(stderr, "rtf: unknown command '%s'\n", command.c_str());
    usage(stderr);
    return 2;
}
