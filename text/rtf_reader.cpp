/*
 * Turns an RTF text in memory into a stream of tokens: text, formatting, group limits and
 * pictures. BEGIN must come first; after it each TOKEN call takes a lexical token from
 * GETNEXTTOKEN and translates it, going by the number CONVERTCONTROL gives a control word. Groups
 * that hold tables, pictures or no document text are consumed whole at their opening brace, and
 * the fonts and colours found there are kept for later formatting words to look up. The methods
 * share one read position, so each must leave it exactly behind what it has handled. A control
 * word without a counterpart yields a token of no kind.
 */
#include "text/rtf_reader.h"

#include "text/rtf_picture.h"

#include "kozsys1/core/ascii.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// The control words the reader knows, numbered by their place in each list.
// A word that appears in more than one list keeps its first number.
struct WordList {
    // Number of the first word in the list; each word after it counts one higher.
    std::int16_t first;
    const char *words;
};

// The hundreds matter: control_word picks the handler by the ranges 101 to 199, 201 to 299 and 301
// to 399. A word inserted in the middle of a list shifts all that follow it, and the constants in
// namespace word must then shift too; new words are best added at a list's end.
const WordList word_lists[] = {
    { 101, "plain,b,i,strike,outl,shad,scaps,caps,v,f,fs,expnd,ul,ulw,uld,uldb,ulnone,up,dn,revised,cf,cb,super,sub,cs,cchs" },
    { 301,
        "pard,s,ql,qr,qj,qc,fi,li,ri,sb,sa,sl,intbl,keep,keepn,sbys,pagebb,noline,tx,tqr,tqc,tqdec,tb,brdrt,brdrb,brdrl,brdrr,"
        "brdrbar,box,brdrs,brdrth,brdrsh,brdrdb,brdrdot,brdrhair,brsp,tldot,tlhyph,tlul,tlth" },
    { 201,
        "chdate,chtime,chpgn,chftn,chatn,chftnsep,chftnsepc,|,~,-,_,',cell,row,par,sect,page,column,line,tab,:,*,lquote,rquote,"
        "ldblquote,rdblquote,endash,emdash" },
    { 501, "deftab" },
    { 401, "fonttbl,colortbl,stylesheet,info,deff,pict" },
    { 601,
        "macpict,pmmetafile,wmetafile,wbitmap,picw,pich,picwgoal,pichgoal,picscalex,picscaley,picscaled,piccropt,piccropb,"
        "piccropl,piccropr,picbmp,picbpp,wbmbitspixel,wbmplanes,wbmwidthbytes,dibitmap,bin" },
};

// Splits the lists into a lookup table on the first call and returns the same table afterwards.
// The keys are views into the string literals above, which live as long as the program, so nothing
// is copied.
const std::unordered_map<std::string_view, TRTFCONTROLTYPE> &control_words()
{
    static const std::unordered_map<std::string_view, TRTFCONTROLTYPE> table = [] {
        std::unordered_map<std::string_view, TRTFCONTROLTYPE> words;
        for (const WordList &list : word_lists) {
            auto number = list.first;
            std::string_view rest(list.words);
            while (!rest.empty()) {
                std::size_t comma = rest.find(',');
                // Behind the last comma, comma is npos and substr takes all that is left, so the
                // last word needs no case of its own.
                std::string_view word = rest.substr(0, comma);
                words.emplace(word, number++);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        }
        return words;
    }();
    return table;
}

namespace word {
// Each constant is its list's first number plus the word's place, counted from 0: "f" has place 9
// in the list that starts at 101, so font is 110. Nothing checks this at compile time.
constexpr TRTFCONTROLTYPE plain = 101, bold = 102, italic = 103, strike = 104, shadow = 106, hidden = 109, font = 110, font_size = 111,
                          expand = 112, underline = 113, underline_words = 114, underline_dotted = 115, underline_double = 116,
                          underline_none = 117, up = 118, down = 119, colour = 121, background = 122, super = 123, sub = 124;
constexpr TRTFCONTROLTYPE chdate = 201, chtime = 202, chpgn = 203, hyphen = 210, cell = 213, row = 214, par = 215, sect = 216, page = 217,
                          column = 218, line = 219, tab = 220, asterisk = 222, lquote = 223, rquote = 224, ldblquote = 225, rdblquote = 226,
                          endash = 227, emdash = 228;
constexpr TRTFCONTROLTYPE pard = 301, ql = 303, qr = 304, qj = 305, qc = 306, fi = 307, li = 308, ri = 309, sb = 310, sa = 311, sl = 312,
                          tx = 319, tqr = 320, tqc = 321, tqdec = 322, brdrt = 324, brdrb = 325, brdrl = 326, brdrr = 327, brdrbar = 328,
                          box = 329, brdrs = 330, brdrth = 331, brdrsh = 332, brdrdb = 333, brdrdot = 334, tldot = 337, tlhyph = 338,
                          tlul = 339;
constexpr TRTFCONTROLTYPE fonttbl = 401, colortbl = 402, stylesheet = 403, info = 404, deff = 405, pict = 406, deftab = 501;
constexpr TRTFCONTROLTYPE wmetafile = 603, picw = 605, pich = 606, picwgoal = 607, pichgoal = 608, picscalex = 609, picscaley = 610,
                          bin = 622;
} // namespace word

constexpr std::int32_t picture_buffer_length = 300000;

constexpr char non_breaking_space = '\xA0';

// The pixels that the pictures of one text may cover in all: a base that
// no real document comes near, and more for every byte of the text.
constexpr std::int64_t picture_budget_base = std::int64_t(16) << 20;
constexpr std::int64_t picture_budget_per_byte = 16;

// Destinations of RTF writers that hold no text of the document (a field's
// instruction, for one; its result is read as ordinary text): a
// group that begins with one of them is skipped whole. A group that begins
// with any other word the reader does not know ("{\loch text}",
// "{\insrsid5 text}") is an ordinary group of formatting and text.
const char *const destination_words[] = { "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnicn", "atnid",
    "atnparent", "atnref", "atntime", "atrfend", "atrfstart", "author", "background", "bkmkend", "bkmkstart", "buptim", "category",
    "comment", "company", "creatim", "doccomm", "docvar", "fldinst", "footer", "footerf", "footerl", "footerr", "footnote", "formfield",
    "ftncn", "ftnsep", "ftnsepc", "header", "headerf", "headerl", "headerr", "hlinkbase", "keywords", "listoverridetable", "listtable",
    "manager", "nextfile", "nonshppict", "object", "objdata", "objclass", "objname", "operator", "pgdsctbl", "pntxta", "pntxtb", "printim",
    "private", "revtbl", "revtim", "rsidtbl", "rxe", "shp", "shpinst", "shppict", "shprslt", "shptxt", "subject", "tc", "template", "title",
    "txe", "ud", "upr", "userprops", "xe", "xmlnstbl" };

// The ANSI byte of a Unicode character, or -1 when the code page lacks it.
int ansi_byte_of(std::int32_t code_point)
{
    // The characters of the bytes 0x80 to 0x9F of code page 1252, in byte order; 0 marks a byte
    // that has no character there.
    static const std::uint16_t high_control[32]
        = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018,
              0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };
    if (code_point < 0)
        code_point += 65536; // writers give characters above 32767 as negative numbers
    // In these two ranges the code page and Unicode agree, so the number is the byte. Zero is left
    // out and ends as -1, as do 0x80 to 0x9F, which are control codes in Unicode.
    if ((code_point > 0 && code_point < 0x80) || (code_point >= 0xA0 && code_point <= 0xFF))
        return code_point;
    // The place in the table gives the byte: 0x2019, at place 18, becomes 0x80 + 18 = 0x92. The
    // test against 0 keeps code point 0 from matching an unused place.
    for (int i = 0; i < 32; ++i)
        if (high_control[i] != 0 && high_control[i] == code_point)
            return 0x80 + i;
    return -1;
}

// Tells whether an unknown word opens a group to be skipped. The name is folded first, as the
// words are compared exactly; one of 32 characters or more cannot match, since every listed word
// is shorter.
bool is_destination(const char *name)
{
    static const auto words = [] {
        std::unordered_map<std::string_view, bool> set;
        for (const char *w : destination_words)
            set.emplace(w, true);
        return set;
    }();
    char folded[32];
    std::size_t n = 0;
    for (; name[n] != 0 && n < sizeof folded; ++n)
        folded[n] = static_cast<char>(koz::fold_ascii(static_cast<std::uint8_t>(name[n])));
    return n < sizeof folded && words.count(std::string_view(folded, n)) != 0;
}

bool is_word(TRTFTOKENTYPE type) { return type == RTFWORD || type == RTFWORDPARAMETER; }

// Copies text into the token, cut to what its array holds with the closing zero. The length is
// passed separately because the text may itself contain a zero byte, as from \'00.
void set_text(TTOKEN &token, const char *text, std::size_t length)
{
    if (length >= sizeof token.text)
        length = sizeof token.text - 1;
    std::memcpy(token.text, text, length);
    token.text[length] = 0;
}

} // namespace

TIMPORTRTF::TIMPORTRTF() = default;

TIMPORTRTF::~TIMPORTRTF() = default;

// Gives the number of a control word, ignoring case through the same folding as is_destination.
// The result 0 stands for unknown and also covers a null or empty name and one of 256 characters
// or more.
TRTFCONTROLTYPE TIMPORTRTF::CONVERTCONTROL(const char *name)
{
    if (name == nullptr)
        return 0;
    char folded[256];
    std::size_t n = 0;
    for (; name[n] != 0 && n < sizeof folded; ++n)
        folded[n] = static_cast<char>(koz::fold_ascii(static_cast<std::uint8_t>(name[n])));
    if (n == 0 || n == sizeof folded)
        return 0;
    const auto &words = control_words();
    auto found = words.find(std::string_view(folded, n));
    return found == words.end() ? 0 : found->second;
}

// Takes the address and length of the source block. TOKEN calls it each time, so both are those
// the block has at that moment; m_position is an offset and not a pointer, so it stays usable if
// the block has moved. No source, or no memory, counts as a text of length 0.
void TIMPORTRTF::attach_source()
{
    if (m_source == nullptr) {
        m_data = nullptr;
        m_end = 0;
        return;
    }
    m_data = reinterpret_cast<const std::uint8_t *>(m_source->PTR(0));
    m_end = static_cast<std::int32_t>(m_source->GETMEMLENGTH());
    if (m_data == nullptr)
        m_end = 0;
}

// Reads one lexical token at m_position and moves behind it. The name or text goes to m_word and
// its length to m_word_length; a number goes to m_parameter. These are overwritten by the next
// call, so callers copy what they still need before reading on.
TRTFTOKENTYPE TIMPORTRTF::GETNEXTTOKEN()
{
    m_word_length = 0;
    m_word[0] = 0;
    m_parameter = 0;
    m_has_parameter = false;
    std::uint8_t c = byte_at(m_position);
    // Line breaks in the source carry no meaning in RTF and are dropped between tokens; a
    // paragraph ends only at a control word.
    while (c == '\r' || c == '\n')
        c = byte_at(++m_position);
    // A zero byte ends the text. The position stays on it, so further calls give RTFEND again,
    // which the loops in the skipping and table methods rely on to stop.
    if (c == 0)
        return RTFEND;
    if (c == '{' || c == '}') {
        ++m_position;
        return c == '{' ? RTFOPEN : RTFCLOSE;
    }
    if (c == '\\') {
        std::uint8_t next = byte_at(m_position + 1);
        switch (next) {
        // The marker of an ignorable destination. It has a token type of its own so that
        // open_group can recognise it without looking at the word.
        case '*': m_position += 2; return RTFASTERISK;
        case '\\':
        case '{':
        case '}':
        case '|':
        case ':':
            m_position += 2;
            m_word[0] = static_cast<char>(next);
            m_word[1] = 0;
            m_word_length = 1;
            return RTFTEXT;
        case '~': // a non-breaking space
        case '_': // a non-breaking hyphen
            m_position += 2;
            m_word[0] = static_cast<char>(next == '~' ? non_breaking_space : '-');
            m_word[1] = 0;
            m_word_length = 1;
            return RTFTEXT;
        case '-': // an optional hyphen: a control word of its own
            m_position += 2;
            m_word[0] = '-';
            m_word[1] = 0;
            m_word_length = 1;
            return RTFWORD;
        case '\'': {
            m_position += 2;
            int value = 0;
            // Takes up to two digits: \'e9 gives 14 * 16 + 9 = 233. If a byte that is no digit
            // comes first, it is left for the next token and the value is what has been read so
            // far.
            for (int digits = 0; digits < 2; ++digits) {
                int v = koz::ascii_hex_value(byte_at(m_position));
                if (v < 0)
                    break;
                value = value * 16 + v;
                ++m_position;
            }
            m_word[0] = static_cast<char>(value);
            m_word[1] = 0;
            m_word_length = 1;
            return RTFTEXT;
        }
        default: break;
        }
        ++m_position;
        // The limit of 255 leaves room for the closing zero. A longer run of letters is cut here
        // and its remainder is read as part of what follows.
        while (m_word_length < 255 && koz::is_ascii_letter(byte_at(m_position)))
            m_word[m_word_length++] = static_cast<char>(byte_at(m_position++));
        m_word[m_word_length] = 0;
        bool negative = false;
        // A minus belongs to the word only if a digit follows it, so \fi-360 has the parameter
        // -360 while in \b-x the hyphen remains text.
        if (byte_at(m_position) == '-' && koz::is_ascii_digit(byte_at(m_position + 1))) {
            negative = true;
            ++m_position;
        }
        TRTFTOKENTYPE type = RTFWORD;
        std::uint32_t value = 0;
        while (koz::is_ascii_digit(byte_at(m_position))) {
            // Parameters are 32-bit; longer digit runs wrap.
            value = value * 10U + static_cast<std::uint32_t>(byte_at(m_position++) - '0');
            type = RTFWORDPARAMETER;
        }
        // The negation is done unsigned, where it wraps, so even the smallest 32-bit number comes
        // out without signed overflow.
        m_parameter = static_cast<std::int32_t>(negative ? 0U - value : value);
        // Keeps \b apart from \b0: both leave 0 in m_parameter, but only the second has a
        // parameter, and character_format takes them as on and off.
        m_has_parameter = type == RTFWORDPARAMETER;
        // One space only ends the control word and is not text. A second one is kept and starts
        // the next text run.
        if (byte_at(m_position) == ' ')
            ++m_position;
        return type;
    }
    // A run of text, ending before anything with a meaning of its own.
    while (m_word_length < 255) {
        c = byte_at(m_position);
        if (c == 0 || c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n')
            break;
        m_word[m_word_length++] = static_cast<char>(c);
        ++m_position;
    }
    m_word[m_word_length] = 0;
    return RTFTEXT;
}

// Starts reading source and returns 1 if it opens with {\rtf or {\rtf1; any other version number,
// or other text, gives 0. Everything left from an earlier text is cleared first. The block is kept
// by pointer, so it must outlive the TOKEN calls that follow.
TBOOLEAN TIMPORTRTF::BEGIN(TMEMBLOCK *source)
{
    m_source = source;
    m_position = 0;
    m_depth = 0;
    m_fonts.SETMEMLENGTH(0);
    m_colors.SETMEMLENGTH(0);
    m_pending_tab = TRTFPENDINGTAB {};
    // -1 stands for no default font; \deff replaces it and \plain looks it up.
    m_default_font = -1;
    m_first_colour_number = 0;
    m_fallback_length = 1;
    m_fallback_to_skip = 0;
    m_picture_width = 0;
    m_picture_height = 0;
    attach_source();
    // Needs m_end, so attach_source has to run first. A text of 1,000,000 bytes gets 16,777,216 +
    // 16,000,000 = 32,777,216 pixels.
    m_picture_budget = picture_budget_base + picture_budget_per_byte * static_cast<std::int64_t>(m_end);
    if (GETNEXTTOKEN() != RTFOPEN)
        return 0;
    // The brace just read is the outermost group. TOKEN counts down from here, so the depth
    // reaches 0 at the brace that closes the document.
    m_depth = 1;
    // Some writers leave out the version number: "{\\rtf\\ansi".
    TRTFTOKENTYPE version = GETNEXTTOKEN();
    if (!is_word(version) || std::strcmp(m_word, "rtf") != 0 || (version == RTFWORDPARAMETER && m_parameter != 1))
        return 0;
    return 1;
}

// There is nothing to release: the fonts and colours stay available to their query methods until
// the next BEGIN clears them.
void TIMPORTRTF::END() { }

// Reads to the closing brace of a group whose opening brace has already been taken. It works on
// tokens, so escaped braces such as \{ arrive as text and are not counted. m_depth is left alone,
// because neither brace of a skipped group is reported by TOKEN.
void TIMPORTRTF::skip_group(long open)
{
    // Counts braces from the given number of open groups down to none; the
    // end of the text ends the skip as well.
    while (open > 0) {
        TRTFTOKENTYPE type = GETNEXTTOKEN();
        if (type == RTFEND)
            return;
        if (type == RTFOPEN)
            ++open;
        else if (type == RTFCLOSE)
            --open;
    }
}

// Reads the font table up to its closing brace and appends one record for each entry to m_fonts: a
// 4-byte id, the family word and the name, both as strings with a length byte in front. Entries
// may stand in groups of their own or follow one another directly. From {\f0\fswiss Arial;} it
// stores 0, "fswiss" and "Arial".
void TIMPORTRTF::read_font_table()
{
    char family[256];
    char name[256];
    TRTFTOKENTYPE type = GETNEXTTOKEN();
    for (;;) {
        // Braces of single entries are consumed further down, so a closing brace seen here is the
        // table's own.
        if (type == RTFCLOSE || type == RTFEND)
            return;
        bool grouped = false;
        if (type == RTFOPEN) {
            grouped = true;
            type = GETNEXTTOKEN();
        }
        if (type == RTFEND)
            return;
        if (!is_word(type)) {
            // Not a font entry: pass over it.
            if (grouped && type != RTFCLOSE)
                skip_group(type == RTFOPEN ? 2 : 1);
            type = GETNEXTTOKEN();
            continue;
        }
        // Saved at once, as the next GETNEXTTOKEN resets m_parameter.
        std::int32_t id = m_parameter;
        type = GETNEXTTOKEN();
        family[0] = 0;
        if (is_word(type)) {
            // The extra byte copies the closing zero that GETNEXTTOKEN sets behind each word.
            std::memcpy(family, m_word, static_cast<std::size_t>(m_word_length) + 1);
            type = GETNEXTTOKEN();
        }
        // The name is the text up to its semicolon; control words, nested
        // groups and the "\*" marker in between are passed over.
        std::size_t name_length = 0;
        bool named = false;
        // A name may arrive in several text tokens, for example around a \'e9, and is joined here.
        // Without a semicolon it ends at the closing brace, and the entry is still recorded. What
        // exceeds 255 characters is dropped, since the length byte can hold no more.
        while (!named && type != RTFEND && type != RTFCLOSE) {
            if (type == RTFOPEN) {
                skip_group(1);
            } else if (type == RTFTEXT) {
                for (std::int32_t i = 0; i < m_word_length && !named; ++i) {
                    if (m_word[i] == ';')
                        named = true;
                    else if (name_length < 255)
                        name[name_length++] = m_word[i];
                }
            }
            if (!named)
                type = GETNEXTTOKEN();
        }
        name[name_length] = 0;
        m_fonts.APPENDNUMBER(id, MEMLONG);
        m_fonts.APPENDLSTRING(family);
        m_fonts.APPENDLSTRING(name);
        // Without a semicolon the loop stopped on a brace or the end, and that token must still be
        // examined below; reading another here would lose it.
        if (named)
            type = GETNEXTTOKEN();
        if (grouped) {
            // Whatever follows the semicolon up to the entry's own brace.
            while (type != RTFCLOSE && type != RTFEND) {
                if (type == RTFOPEN)
                    skip_group(1);
                type = GETNEXTTOKEN();
            }
            if (type == RTFEND)
                return;
            type = GETNEXTTOKEN();
        }
    }
}

// Appends each entry to m_colors as three 4-byte numbers and notes whether the table began with an
// empty entry. In {\colortbl;\red255\green0\blue0;} the first semicolon stands alone, so only the
// red is stored and m_first_colour_number becomes 1; \cf1 then means stored colour 0.
void TIMPORTRTF::read_colour_table()
{
    // Entries are red, green and blue words ended by a semicolon; a word
    // left out counts as 0, and other words (tints, shades) are passed over.
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    bool any_colour_yet = false;
    bool empty_first = false;
    for (;;) {
        TRTFTOKENTYPE type = GETNEXTTOKEN();
        if (type == RTFCLOSE || type == RTFEND)
            break;
        if (type == RTFOPEN) {
            skip_group(1);
        } else if (is_word(type)) {
            char w[8];
            std::size_t n = 0;
            for (; n < sizeof w - 1 && m_word[n] != 0; ++n)
                w[n] = static_cast<char>(koz::fold_ascii(static_cast<std::uint8_t>(m_word[n])));
            w[n] = 0;
            // The longest word of interest, "green", has 5 letters. Longer names may have been cut
            // in w and are dismissed before the comparison.
            if (m_word_length > 5)
                continue;
            if (!std::strcmp(w, "red"))
                red = m_parameter;
            else if (!std::strcmp(w, "green"))
                green = m_parameter;
            else if (!std::strcmp(w, "blue"))
                blue = m_parameter;
            else
                continue;
            any_colour_yet = true;
        } else if (type == RTFTEXT) {
            for (std::int32_t i = 0; i < m_word_length; ++i) {
                if (m_word[i] != ';')
                    continue;
                // Only an empty entry at the very start is left out and remembered. A later one is
                // stored as 0, 0, 0, so that the numbers of the colours behind it do not shift.
                if (!any_colour_yet && NUMBEROFCOLORS() == 0 && !empty_first) {
                    empty_first = true;
                    continue;
                }
                m_colors.APPENDNUMBER(red, MEMLONG);
                m_colors.APPENDNUMBER(green, MEMLONG);
                m_colors.APPENDNUMBER(blue, MEMLONG);
                // The next entry starts from 0 again, so a component it leaves out does not
                // inherit the value of this one.
                red = green = blue = 0;
                any_colour_yet = false;
            }
        }
    }
    m_first_colour_number = empty_first ? 1 : 0;
}

void TIMPORTRTF::skip_picture_rest()
{
    // Passes over what is left of a picture group, its own closing brace
    // included, counting any groups inside it.
    long open = 1;
    while (open > 0) {
        std::uint8_t c = byte_at(m_position);
        if (c == 0)
            return;
        ++m_position;
        // The byte behind a backslash is passed over with it, so that \{ and \} do not change the
        // count.
        if (c == '\\') {
            if (byte_at(m_position) != 0)
                ++m_position;
        } else if (c == '{') {
            ++open;
        } else if (c == '}') {
            --open;
        }
    }
}

// What a picture's header says.
struct TIMPORTRTF::PictureHeader {
    bool metafile { false };
    // Mapping mode handed to the player; 8 also replaces a missing parameter or one outside 1 to
    // 8.
    int mode { 8 };
    std::int32_t picw { 0 };
    std::int32_t pich { 0 };
    std::int32_t goal_width { 0 };
    std::int32_t goal_height { 0 };
    // Scales are percentages, so 100 leaves the size unchanged.
    std::int32_t scale_x { 100 };
    std::int32_t scale_y { 100 };
    std::int64_t binary_length { -1 }; // behind \binN; -1 for hexadecimal
};

namespace {

// The size a picture is shown at, in pixels at 96 to the inch: the goal
// size (twips) if given, else the picture's own (hundredths of a
// millimetre), scaled; false for none or one past the limits.
bool picture_pixels(std::int32_t goal_width, std::int32_t goal_height, std::int32_t picw, std::int32_t pich, std::int32_t scale_x,
    std::int32_t scale_y, std::int64_t &width, std::int64_t &height)
{
    width = 0;
    height = 0;
    if (goal_width > 0 && goal_height > 0) {
        // 1440 twips make an inch: 1440 * 96 / 72 / 20 = 96 pixels. The 64-bit type keeps the
        // product from overflowing for any 32-bit size.
        width = static_cast<std::int64_t>(goal_width) * 96 / 72 / 20;
        height = static_cast<std::int64_t>(goal_height) * 96 / 72 / 20;
    } else if (picw > 0 && pich > 0) {
        // 2540 hundredths of a millimetre make an inch, so 2540 * 96 / 2540 = 96 pixels.
        width = static_cast<std::int64_t>(picw) * 96 / 2540;
        height = static_cast<std::int64_t>(pich) * 96 / 2540;
    }
    // Applied only if both scales are positive; otherwise the size stays as computed. A width of
    // 96 at 50 percent becomes 48.
    if (scale_x > 0 && scale_y > 0 && (scale_x != 100 || scale_y != 100)) {
        width = width * scale_x / 100;
        height = height * scale_y / 100;
    }
    // The area is multiplied only after both sides have passed their limit, so the product cannot
    // overflow.
    return width > 0 && height > 0 && width <= koz::max_picture_side && height <= koz::max_picture_side
        && width * height <= koz::max_picture_pixels;
}

} // namespace

// True means that m_position stands on the data and the picture group is still open, so the caller
// has to consume its brace. False means that the brace or the end of the text has already been
// taken.
bool TIMPORTRTF::read_picture_header(PictureHeader &header)
{
    // The picture's kind, sizes and scales, in whatever order the writer
    // gave them, with groups of its own ({\*\picprop ...}, {\*\blipuid ...})
    // passed over. It ends where the data begins: the first text, or the
    // binary bytes behind \binN.
    for (;;) {
        std::int32_t before = m_position;
        switch (GETNEXTTOKEN()) {
        case RTFEND: return false;
        case RTFCLOSE: return false; // a picture without data
        case RTFOPEN: skip_group(1); break;
        // The text is the hexadecimal data itself, so the position goes back for read_hex_data to
        // read it from its first digit.
        case RTFTEXT: m_position = before; return true;
        case RTFASTERISK: break;
        case RTFWORD:
        case RTFWORDPARAMETER:
            switch (CONVERTCONTROL(m_word)) {
            case word::wmetafile:
                header.metafile = true;
                header.mode = m_has_parameter && m_parameter >= 1 && m_parameter <= 8 ? m_parameter : 8;
                break;
            case word::picw: header.picw = m_parameter; break;
            case word::pich: header.pich = m_parameter; break;
            case word::picwgoal: header.goal_width = m_parameter; break;
            case word::pichgoal: header.goal_height = m_parameter; break;
            case word::picscalex: header.scale_x = m_parameter; break;
            case word::picscaley: header.scale_y = m_parameter; break;
            // GETNEXTTOKEN has swallowed the one space behind the number, so the position is on
            // the first binary byte. A negative length counts as 0.
            case word::bin: header.binary_length = m_parameter < 0 ? 0 : m_parameter; return true;
            default: break;
            }
            break;
        }
    }
}

// Handles a \pict group. The result is 1 in every case, because a picture that cannot be shown
// must not end the reading; the token then just stays without a kind.
TBOOLEAN TIMPORTRTF::read_picture(TTOKEN &token)
{
    PictureHeader header;
    if (!read_picture_header(header))
        return 1;
    if (!header.metafile) {
        // A PNG, JPEG, enhanced metafile or device bitmap: passed over.
        skip_picture_rest();
        return 1;
    }

    // The data: pairs of hexadecimal digits up to the group's brace, or the
    // bytes behind \binN.
    m_metafile.clear();
    if (header.binary_length >= 0) {
        // The length comes from the text, so it is held to the bytes that remain; a larger one
        // would read beyond the block.
        std::int64_t available = m_end - m_position;
        std::int64_t n = header.binary_length < available ? header.binary_length : available;
        m_metafile.assign(m_data + m_position, m_data + m_position + n);
        m_position += static_cast<std::int32_t>(n);
    } else {
        read_hex_data();
    }
    // The group is consumed before the size is judged, so that reading resumes behind the picture
    // even if it is turned down.
    skip_picture_rest();

    std::int64_t width = 0;
    std::int64_t height = 0;
    if (!picture_pixels(header.goal_width, header.goal_height, header.picw, header.pich, header.scale_x, header.scale_y, width, height))
        return 1;
    m_picture_mode = header.mode;
    m_picture_width = static_cast<long>(width);
    m_picture_height = static_cast<long>(height);
    // Width in the low 16 bits and height in the high 16: 96 by 48 gives 48 * 65536 + 96 =
    // 3145824. The side limit of 8192 keeps each within its half.
    auto size_value = static_cast<std::int32_t>((static_cast<std::uint32_t>(width) & 0xFFFF) | (static_cast<std::uint32_t>(height) << 16));
    // With playing turned off, the token only announces the picture and its size. The bytes stay
    // in m_metafile, and size and mode in their fields, which is all that play_picture needs.
    if (!m_play_pictures) {
        token.kind = koz::token::picture;
        token.value = size_value;
        return 1;
    }
    if (!play_picture(&token))
        return 1;
    token.value = size_value;
    return 1;
}

// Decodes digit pairs into m_metafile. Blanks and line breaks may stand between pairs and also
// inside one. It stops on the first other byte, normally the closing brace, without consuming it;
// a single digit left over is dropped.
void TIMPORTRTF::read_hex_data()
{
    auto skip_blanks = [this] {
        while (byte_at(m_position) == '\r' || byte_at(m_position) == '\n' || byte_at(m_position) == ' ')
            ++m_position;
    };
    for (;;) {
        skip_blanks();
        int high = koz::ascii_hex_value(byte_at(m_position));
        if (high < 0)
            break;
        ++m_position;
        skip_blanks();
        int low = koz::ascii_hex_value(byte_at(m_position));
        if (low < 0)
            break;
        ++m_position;
        m_metafile.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
}

// Plays the picture held in m_metafile into m_picture and fills the token. If it returns 0 the
// token is unchanged, since it is written only after the player has succeeded.
TBOOLEAN TIMPORTRTF::play_picture(TTOKEN *token)
{
    if (token == nullptr || m_picture_width <= 0)
        return 0;
    // Every picture played costs its area out of the text's budget, so that
    // a small text cannot ask for any number of large pictures.
    std::int64_t area = static_cast<std::int64_t>(m_picture_width) * m_picture_height;
    if (area > m_picture_budget)
        return 0;
    // Charged before playing, so an attempt that fails costs its area as well.
    m_picture_budget -= area;
    if (!koz::play_metafile_picture(m_metafile.data(), m_metafile.size(), m_picture_mode, m_picture_width, m_picture_height, m_picture))
        return 0;
    token->kind = koz::token::picture;
    // Points into m_picture, whose length TOKEN sets anew on every call, so the picture has to be
    // used or copied before the next token is read.
    token->picture = reinterpret_cast<std::uint8_t *>(m_picture.PTR(0));
    token->value = static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(m_picture_width) & 0xFFFF) | (static_cast<std::uint32_t>(m_picture_height) << 16));
    return 1;
}

// Walks the font records from the start, as they vary in length, and stops at the first with this
// id. The name buffer needs 256 bytes: each record passed is copied into it too, and it is emptied
// if none matches.
bool TIMPORTRTF::find_font(long id, long &found_id, char *name)
{
    char family[256];
    for (long at = 0; at + 4 <= m_fonts.GETMEMLENGTH();) {
        long entry_id = m_fonts.COPYNUMBERFROM(at, MEMLONG);
        at += 4;
        at += m_fonts.COPYLSTRINGFROM(at, family);
        at += m_fonts.COPYLSTRINGFROM(at, name);
        if (entry_id == id) {
            found_id = entry_id;
            return true;
        }
    }
    name[0] = 0;
    return false;
}

// Fills the token for a character formatting word. If nothing fits, such as an unlisted font or
// colour, the kind is left as TOKEN cleared it and the value is 0.
void TIMPORTRTF::character_format(TRTFCONTROLTYPE control, TTOKEN &token)
{
    // A switch without a parameter is on: \b gives 1, \b0 gives 0. The cases below that carry a
    // number replace this value.
    token.value = (m_has_parameter && m_parameter == 0) ? 0 : 1;
    switch (control) {
    case word::plain: {
        token.kind = koz::token::plain;
        long id = 0;
        char name[256];
        // The default font is looked up only now, because \deff usually comes before the font
        // table that it refers to.
        if (m_default_font != -1 && find_font(m_default_font, id, name)) {
            token.value = static_cast<std::int32_t>(id);
            set_text(token, name, std::strlen(name));
        }
        break;
    }
    case word::bold: token.kind = koz::token::bold; break;
    case word::italic: token.kind = koz::token::italic; break;
    case word::strike: token.kind = koz::token::strike; break;
    case word::shadow: token.kind = koz::token::shadow; break;
    case word::hidden: token.kind = koz::token::hidden; break;
    case word::font: {
        long id = 0;
        char name[256];
        if (find_font(m_parameter, id, name)) {
            token.kind = koz::token::font;
            token.value = static_cast<std::int32_t>(id);
            set_text(token, name, std::strlen(name));
        } else {
            token.value = 0;
        }
        break;
    }
    case word::font_size:
        token.kind = koz::token::font_size;
        // Half points become twentieths of a point: \fs24, 12 points, gives 240. The unsigned
        // product wraps where a signed one would overflow.
        token.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_parameter) * 10U);
        break;
    case word::expand:
        token.kind = koz::token::expand;
        // The parameter counts quarter points, so a factor of 5 gives twentieths: \expnd4 gives
        // 20.
        token.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_parameter) * 5U);
        break;
    case word::underline:
    case word::underline_words:
    case word::underline_dotted:
    case word::underline_double: token.kind = koz::token::underline; break;
    case word::underline_none:
        token.kind = koz::token::underline;
        token.value = 0;
        break;
    case word::up:
        token.kind = koz::token::vertical_offset;
        token.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_parameter) * 10U);
        break;
    case word::down:
        token.kind = koz::token::vertical_offset;
        token.value = static_cast<std::int32_t>(0U - static_cast<std::uint32_t>(m_parameter) * 10U);
        break;
    case word::colour:
    case word::background: {
        long red = 0;
        long green = 0;
        long blue = 0;
        // Turns the number in the text into an index of the stored colours. With an empty first
        // entry \cf0 becomes -1 and \cf1 becomes 0; without one the numbers are the same.
        auto index = static_cast<long>(m_parameter) - m_first_colour_number;
        if (index == -1) {
            // The table's empty first entry: the default colour, black text
            // on white.
            token.kind = control == word::colour ? koz::token::text_colour : koz::token::background_colour;
            token.value = control == word::colour ? 0 : 0xFFFFFF;
        } else if (GETCOLOR(index, &red, &green, &blue)) {
            token.kind = control == word::colour ? koz::token::text_colour : koz::token::background_colour;
            // Red goes to the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 =
            // 33023. The masks keep an oversized component out of its neighbours.
            token.value = static_cast<std::int32_t>((static_cast<std::uint32_t>(red) & 0xFF)
                | ((static_cast<std::uint32_t>(green) & 0xFF) << 8) | ((static_cast<std::uint32_t>(blue) & 0xFF) << 16));
        } else {
            token.value = 0;
        }
        break;
    }
    case word::super:
        token.kind = koz::token::vertical_offset;
        token.value = 5;
        break;
    case word::sub:
        token.kind = koz::token::vertical_offset;
        token.value = -5;
        break;
    default: token.value = 0; break;
    }
}

// Fills the token for words that stand for a character or a break. Of the one-symbol words only
// the optional hyphen gets here, since GETNEXTTOKEN delivers the others as text or as the asterisk
// token.
void TIMPORTRTF::special_character(TRTFCONTROLTYPE control, TTOKEN &token)
{
    auto byte_text = [&token](int byte) {
        token.kind = koz::token::text;
        token.text[0] = static_cast<char>(byte);
        token.text[1] = 0;
    };
    switch (control) {
    case word::chdate: token.kind = koz::token::date; break;
    case word::chtime: token.kind = koz::token::time; break;
    case word::chpgn: token.kind = koz::token::page_number; break;
    case word::hyphen: token.kind = koz::token::optional_hyphen; break;
    // Every kind of break is reduced to the end of a paragraph. As a cell ends with a tab
    // character, a table row comes out as one line with tabs between its columns.
    case word::par:
    case word::line:
    case word::page:
    case word::row:
    case word::sect:
    case word::column: token.kind = koz::token::paragraph_end; break;
    case word::cell: token.kind = koz::token::tab_character; break;
    case word::tab: token.kind = koz::token::tab_character; break;
    // The bytes from 145 on are the curly quotes and dashes of code page 1252, the same bytes that
    // ansi_byte_of gives for the matching Unicode characters.
    case word::lquote: byte_text(145); break;
    case word::rquote: byte_text(146); break;
    case word::ldblquote: byte_text(147); break;
    case word::rdblquote: byte_text(148); break;
    case word::endash: byte_text(150); break;
    case word::emdash: byte_text(151); break;
    default: break;
    }
}

// Fills the token for paragraph formatting. Indents, spacings and tab positions are passed on in
// the units of the text.
void TIMPORTRTF::paragraph_format(TRTFCONTROLTYPE control, TTOKEN &token)
{
    auto border = [&token](std::int32_t bits) {
        token.kind = koz::token::border;
        token.value = bits;
    };
    switch (control) {
    case word::pard: token.kind = koz::token::paragraph_plain; break;
    case word::ql:
    case word::qc:
    case word::qr:
    case word::qj:
        token.kind = koz::token::alignment;
        token.value = control == word::ql ? 0 : control == word::qc ? 1 : control == word::qr ? 2 : 4;
        break;
    case word::fi:
        token.kind = koz::token::first_indent;
        token.value = m_parameter;
        break;
    case word::li:
        token.kind = koz::token::left_indent;
        token.value = m_parameter;
        break;
    case word::ri:
        token.kind = koz::token::right_indent;
        token.value = m_parameter;
        break;
    case word::sb:
        token.kind = koz::token::space_before;
        token.value = m_parameter;
        break;
    case word::sa:
        token.kind = koz::token::space_after;
        token.value = m_parameter;
        break;
    case word::sl:
        token.kind = koz::token::line_spacing;
        token.value = m_parameter;
        break;
    // The words for a tab's alignment and leader come before its \tx and produce no token of their
    // own; they collect in m_pending_tab. So \tqr\tldot\tx1440 gives one tab stop at 1440 with
    // alignment 3 and leader '.'. The reset keeps them from applying to the next tab stop.
    case word::tx:
        token.kind = koz::token::tab_stop;
        token.tab.position = m_parameter;
        token.tab.alignment = m_pending_tab.alignment;
        token.tab.decimalchar = m_pending_tab.decimalchar;
        token.tab.leaderchar = m_pending_tab.leaderchar;
        m_pending_tab = TRTFPENDINGTAB {};
        break;
    case word::tqr: m_pending_tab.alignment = 3; break;
    case word::tqc: m_pending_tab.alignment = 2; break;
    case word::tqdec:
        m_pending_tab.alignment = 4;
        m_pending_tab.decimalchar = '.';
        break;
    case word::tldot: m_pending_tab.leaderchar = '.'; break;
    case word::tlhyph: m_pending_tab.leaderchar = '-'; break;
    case word::tlul: m_pending_tab.leaderchar = '_'; break;
    case word::brdrl:
    case word::brdrbar: border(1); break;
    case word::brdrt: border(2); break;
    case word::brdrr: border(4); break;
    case word::brdrb: border(8); break;
    // All four sides together: 1 + 2 + 4 + 8. The line styles below use separate bits, and each
    // word gives a token of its own, so \brdrb\brdrs arrives as 8 and then 16.
    case word::box: border(15); break;
    case word::brdrs: border(16); break;
    case word::brdrth: border(32); break;
    case word::brdrsh: border(64); break;
    case word::brdrdb: border(128); break;
    case word::brdrdot: border(256); break;
    default: break;
    }
}

TRTFTOKENTYPE TIMPORTRTF::skip_unicode_fallback(TRTFTOKENTYPE type)
{
    while (m_fallback_to_skip > 0) {
        // The characters that stand in for a Unicode character already
        // given; a text run loses as many of its first bytes, an escape
        // counts as one, and anything else ends the skipping.
        if (type != RTFTEXT) {
            m_fallback_to_skip = 0;
            break;
        }
        std::int32_t drop = m_word_length < m_fallback_to_skip ? m_word_length : m_fallback_to_skip;
        // An empty run would drop nothing and loop for ever, so it clears the count instead.
        m_fallback_to_skip -= drop == 0 ? m_fallback_to_skip : drop;
        if (drop < m_word_length) {
            // The extra byte moves the closing zero along with the text.
            std::memmove(m_word, m_word + drop, static_cast<std::size_t>(m_word_length - drop) + 1);
            m_word_length -= drop;
            m_fallback_to_skip = 0;
            break;
        }
        type = GETNEXTTOKEN();
    }
    return type;
}

// Decides from the first token inside a group whether it is ordinary or consumed here. Consumed
// groups leave m_depth unchanged, as their closing brace never reaches TOKEN.
TBOOLEAN TIMPORTRTF::open_group(TTOKEN &token)
{
    std::int32_t remembered = m_position;
    auto plain_group = [&] {
        // Goes back to just behind the brace, so that the token read for the decision is delivered
        // by the next TOKEN call.
        m_position = remembered;
        ++m_depth;
        token.kind = koz::token::group_start;
        return TBOOLEAN { 1 };
    };
    TRTFTOKENTYPE next = GETNEXTTOKEN();
    if (next == RTFASTERISK) {
        // An ignorable destination: skipped whole whatever its word.
        skip_group(1);
        return 1;
    }
    if (!is_word(next))
        return plain_group();
    switch (CONVERTCONTROL(m_word)) {
    case 0:
        // Only destinations known to hold no document text are dropped; for any other unknown word
        // the group's text is kept.
        if (is_destination(m_word)) {
            skip_group(1);
            return 1;
        }
        return plain_group();
    case word::asterisk: skip_group(1); return 1;
    case word::fonttbl: read_font_table(); return 1;
    case word::colortbl: read_colour_table(); return 1;
    case word::stylesheet:
    case word::info: skip_group(1); return 1;
    case word::pict: return read_picture(token);
    default: return plain_group();
    }
}

// Passes a known word to the handler for its range. Known words outside these ranges, such as the
// picture words away from a picture, leave the token without a kind.
void TIMPORTRTF::control_word(TTOKEN &token)
{
    TRTFCONTROLTYPE control = CONVERTCONTROL(m_word);
    if (control >= 101 && control <= 199)
        character_format(control, token);
    else if (control >= 201 && control <= 299)
        special_character(control, token);
    else if (control >= 301 && control <= 399)
        paragraph_format(control, token);
    else if (control == word::deff)
        m_default_font = m_parameter;
    else if (control == word::deftab) {
        token.kind = koz::token::default_tab_width;
        token.value = m_parameter;
    } else if (control == 0 && m_has_parameter && (m_word[0] | 0x20) == 'u') {
        if (m_word[1] == 0) {
            int byte = ansi_byte_of(m_parameter);
            // If the code page lacks the character, no text is given and nothing is set to be
            // skipped, so the fallback that follows is read as ordinary text.
            if (byte > 0) {
                token.kind = koz::token::text;
                token.text[0] = static_cast<char>(byte);
                token.text[1] = 0;
                m_fallback_to_skip = m_fallback_length;
            }
        } else if ((m_word[1] | 0x20) == 'c' && m_word[2] == 0) {
            m_fallback_length = m_parameter >= 0 && m_parameter < 16 ? m_parameter : 1;
        }
    }
}

// Reads the next token and returns 0 only for a null pointer or at the end of the text. A result
// of 1 with no kind set means that something was read which has nothing to report, and the caller
// should go on.
TBOOLEAN TIMPORTRTF::TOKEN(TTOKEN *token)
{
    if (token == nullptr)
        return 0;
    koz::token::clear(*token);
    // A played picture may have changed the block's length; each token starts again from the same
    // size.
    m_picture.SETMEMLENGTH(picture_buffer_length);
    attach_source();
    switch (skip_unicode_fallback(GETNEXTTOKEN())) {
    case RTFEND: return 0;
    case RTFTEXT:
        token->kind = koz::token::text;
        set_text(*token, m_word, static_cast<std::size_t>(m_word_length));
        return 1;
    case RTFOPEN: return open_group(*token);
    case RTFCLOSE:
        --m_depth;
        // The brace that closes the document itself is not reported, because its opening one was
        // taken by BEGIN and gave no group_start.
        if (m_depth > 0)
            token->kind = koz::token::group_end;
        return 1;
    case RTFWORD:
    case RTFWORDPARAMETER: control_word(*token); return 1;
    case RTFASTERISK:
    default: return 1;
    }
}

long TIMPORTRTF::NUMBEROFFONTS()
{
    long count = 0;
    for (long at = 0; at + 4 <= m_fonts.GETMEMLENGTH(); ++count) {
        at += 4;
        for (int strings = 0; strings < 2 && at < m_fonts.GETMEMLENGTH(); ++strings)
            at += 1 + static_cast<std::uint8_t>(*m_fonts.PTR(at));
    }
    return count;
}

// Looks up a font by its place in the table, not by its id. Any of the pointers may be null;
// family and name need 256 bytes each, as every record on the way is copied into them. If there is
// no such index, id becomes -1 and both strings are emptied.
TBOOLEAN TIMPORTRTF::GETFONT(long index, long *id, char *family, char *name)
{
    char scratch_family[256];
    char scratch_name[256];
    char *f = family != nullptr ? family : scratch_family;
    char *n = name != nullptr ? name : scratch_name;
    long at = 0;
    for (long i = 0; at + 4 <= m_fonts.GETMEMLENGTH(); ++i) {
        long entry_id = m_fonts.COPYNUMBERFROM(at, MEMLONG);
        at += 4;
        at += m_fonts.COPYLSTRINGFROM(at, f);
        at += m_fonts.COPYLSTRINGFROM(at, n);
        if (i == index && index >= 0) {
            if (id != nullptr)
                *id = entry_id;
            return 1;
        }
    }
    if (id != nullptr)
        *id = -1;
    f[0] = 0;
    n[0] = 0;
    return 0;
}

// Each colour takes 12 bytes, three numbers of 4.
long TIMPORTRTF::NUMBEROFCOLORS() { return m_colors.GETMEMLENGTH() / 12; }

TBOOLEAN TIMPORTRTF::GETCOLOR(long index, long *red, long *green, long *blue)
{
    // Checked before any offset is formed. Colour 2, for instance, has its red at 24, its green at
    // 28 and its blue at 32; an index outside the table gives 0 for all three and the result 0.
    bool inside = index >= 0 && index < NUMBEROFCOLORS();
    long r = inside ? m_colors.COPYNUMBERFROM(index * 12, MEMLONG) : 0;
    long g = inside ? m_colors.COPYNUMBERFROM(index * 12 + 4, MEMLONG) : 0;
    long b = inside ? m_colors.COPYNUMBERFROM(index * 12 + 8, MEMLONG) : 0;
    if (red != nullptr)
        *red = r;
    if (green != nullptr)
        *green = g;
    if (blue != nullptr)
        *blue = b;
    return inside ? 1 : 0;
}
