/*
 * Writes a small document as RTF from a list of tokens, reads it back, and compares text, colour
 * and tables with what went in. The same reader then takes two hand-written samples with
 * constructs that other writers produce. Writer and reader are both used as BEGIN, then TOKEN
 * repeatedly, with END closing the first round trip; each BEGIN on the reader starts a new
 * document.
 */
#include "tour.h"

#include <kozsys2.h>

#include <cstring>
#include <string>

namespace {

TTOKEN token_of(std::int16_t kind, long value = 0, const char *text = "")
{
    TTOKEN t;
    t.kind = kind;
    t.value = static_cast<std::int32_t>(value);
    // A text longer than the token's buffer is cut, leaving its last byte untouched.
    std::strncpy(t.text, text, sizeof t.text - 1);
    return t;
}

// The framework's texts are ANSI; the terminal wants UTF-8. The letters
// of this stop are all in the Latin-1 range, which converts directly.
std::string utf8(const std::string &ansi)
{
    std::string out;
    for (char c : ansi) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Splits the byte into two: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, the
            // UTF-8 form of é.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

} // namespace

void tour_rtf(Tour &tour)
{
    namespace kind = koz::token;
    TEXPORTRTF writer;
    writer.ADDFONT(0, "fswiss", "Arial");
    writer.ADDFONT(1, "froman", "Times New Roman");
    writer.ADDCOLOR(0, 0, 0);
    // This is the red that the token value 0x0000C0 asks for below, with red in the low byte: 0xC0
    // is 192.
    writer.ADDCOLOR(192, 0, 0);
    writer.DEFAULTFONTID(1);

    TTOKEN tab = token_of(kind::tab_stop);
    tab.tab.position = 2880;
    tab.tab.alignment = 3;
    tab.tab.leaderchar = '.';
    // The braces are passed as plain text on purpose: they delimit groups in RTF, so the writer
    // has to escape them for the reader to return them.
    TTOKEN document[] = { token_of(kind::document_start), token_of(kind::alignment, 1), token_of(kind::font, 0, "Arial"),
        token_of(kind::font_size, 280), token_of(kind::bold, 1), token_of(kind::text, 0, "Tour of the RTF interchange"),
        token_of(kind::bold, 0), token_of(kind::paragraph_end), token_of(kind::paragraph_plain), tab, token_of(kind::plain),
        token_of(kind::text, 0, "Price"), token_of(kind::tab_character), token_of(kind::text_colour, 0x0000C0),
        token_of(kind::text, 0, "12.50"), token_of(kind::text_colour, 0), token_of(kind::paragraph_end), token_of(kind::text, 0, "Braces "),
        token_of(kind::text, 0, "{"), token_of(kind::text, 0, "and"), token_of(kind::text, 0, "}"), token_of(kind::text, 0, " caf\xe9"),
        token_of(kind::paragraph_end) };
    TMEMBLOCK rtf;
    writer.BEGIN(&rtf);
    for (TTOKEN &t : document)
        writer.TOKEN(&t);
    writer.END();
    // One byte is taken off for the null that ends the block, which also lets PTR(0) be read as a
    // C string below.
    tour.say(
        "TEXPORTRTF wrote %zu tokens as %ld bytes of RTF; the body reads:", sizeof document / sizeof *document, rtf.GETMEMLENGTH() - 1);
    std::string text(rtf.PTR(0));
    // What comes before \sectd is the header. The search must succeed, since substr throws when
    // given npos.
    std::size_t body = text.find("\\sectd");
    tour.say("%s", utf8(text.substr(body)).c_str());

    TIMPORTRTF reader;
    tour.check(reader.BEGIN(&rtf), "the writer's output begins like RTF");
    TTOKEN token;
    std::string plain;
    int formatting = 0;
    bool red_price = false;
    // -1 matches no colour, so the price cannot count as red before a colour token has been seen.
    long colour = -1;
    while (reader.TOKEN(&token)) {
        if (token.kind == kind::text) {
            plain += token.text;
            // colour holds the value of the latest colour token, so this tests the colour in force
            // when the price arrives. Once true, the flag stays true.
            red_price = red_price || (colour == 0x0000C0 && !std::strcmp(token.text, "12.50"));
        } else if (token.kind == kind::paragraph_end) {
            plain += " / ";
        } else if (token.kind == kind::tab_character) {
            plain += " <tab> ";
        } else if (token.kind >= kind::plain) {
            ++formatting;
        }
        if (token.kind == kind::text_colour)
            colour = token.value;
    }
    reader.END();
    tour.say("TIMPORTRTF read it back: \"%s\" and %d formatting tokens", utf8(plain).c_str(), formatting);
    // The comparison is made on the ANSI text; only the printed copy is converted to UTF-8.
    tour.check(plain == "Tour of the RTF interchange / Price <tab> 12.50 / Braces {and} caf\xe9 / ", "the text reads back");
    tour.check(red_price, "the price reads back in red");
    long id = 0;
    char family[256];
    char name[256];
    for (long i = 0; reader.GETFONT(i, &id, family, name); ++i)
        tour.say("  font %ld: %s (%s)", id, name, family);
    long red = 0;
    long green = 0;
    long blue = 0;
    for (long i = 0; reader.GETCOLOR(i, &red, &green, &blue); ++i)
        tour.say("  colour %ld: red %ld green %ld blue %ld", i + 1, red, green, blue);
    tour.check(reader.NUMBEROFFONTS() == 2 && reader.NUMBEROFCOLORS() == 2, "font and colour tables");

    // Real writers wrap text runs in groups and put pictures of other kinds
    // in destinations of their own: the reader keeps the text and passes
    // over what it cannot use.
    TMEMBLOCK modern;
    modern.APPENDNSTRING("{\\rtf1\\ansi{\\*\\generator Writer;}{\\loch\\b Bold}{\\loch  and }{\\*\\shppict{\\pict\\pngblip 89504e47}}"
                         "Caf\\u233\\'e9.\\par}",
        1);
    reader.BEGIN(&modern);
    plain.clear();
    while (reader.TOKEN(&token))
        if (token.kind == kind::text)
            plain += token.text;
    tour.say("A modern writer's text reads as \"%s\"", utf8(plain).c_str());
    tour.check(plain == "Bold and Caf\xe9.", "modern writer's text");

    // Tables, forced line breaks and fields keep their words apart, and a
    // reader that only wants the text leaves pictures unplayed: the token
    // comes with its size, and the bitmap only when asked for.
    TMEMBLOCK office;
    // \line and \row come back as paragraph ends and \cell as a tab, while the field's instruction
    // is dropped and its result "link" kept.
    office.APPENDNSTRING("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\line one\\cell two\\cell\\row"
                         "{\\pict{\\*\\picprop}\\picwgoal300\\pichgoal150\\wmetafile8 010009000003120000000000030000000000030000000000}}",
        1);
    reader.BEGIN(&office);
    // Set before the first TOKEN call, so that the picture is already affected.
    reader.set_picture_playing(false);
    plain.clear();
    bool unplayed = false;
    bool played = false;
    while (reader.TOKEN(&token)) {
        if (token.kind == kind::text)
            plain += token.text;
        else if (token.kind == kind::paragraph_end)
            plain += " / ";
        else if (token.kind == kind::tab_character)
            plain += " <tab> ";
        else if (token.kind == kind::picture) {
            // Tested before play_picture, which fills the pointer in the same token.
            unplayed = token.picture == nullptr;
            played = reader.play_picture(&token) && token.picture != nullptr;
            // The width is in the low 16 bits and the height in the high 16: 20 x 10 would be
            // 0x000A0014.
            tour.say("A picture of %d x %d pixels, played on demand", token.value & 0xFFFF, (token.value >> 16) & 0xFFFF);
        }
    }
    tour.say("An office document's table reads as \"%s\"", plain.c_str());
    tour.check(plain == "link / one <tab> two <tab>  / ", "breaks, cells and fields");
    tour.check(unplayed && played, "pictures played only when asked for");
}
