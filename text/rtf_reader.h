// TIMPORTRTF: reads RTF text held in a memory block and hands it out as a
// stream of tokens, one per call of TOKEN, building its own font and colour
// tables on the way.
//
// Decisions recorded here (the tests show each):
//
// * Colour numbers. RTF writers put an empty entry first in the colour
//   table and count it as colour 0. When the table begins with that empty
//   entry, \cf1 and \cb1 name the first stored colour; otherwise \cf0 does.
//   GETCOLOR always counts the stored colours from 0.
// * Destinations. A group is skipped whole when it begins with the marker
//   of an ignorable destination, "{\*\word ...}", or with one of the
//   destination words of RTF writers (fields, headers and footers,
//   footnotes, objects, shapes, bookmarks, list tables, the parts of the
//   information group, and so on; the list is in rtf_reader.cpp). A group
//   that begins with another word the reader does not know is an ordinary
//   group: "{\loch text}", as modern writers put every run of text, gives a
//   group start, the word's kind 2, the text and a group end. So neither
//   the text of generator notes, shape pictures and field instructions nor
//   the loss of every run behind an unfamiliar word reaches the
//   application.
// * A picture's header words come in any order, groups inside it
//   ({\*\picprop ...}) are passed over, and \wmetafileN is read for any N:
//   1 to 8 is the mapping mode, any other number plays as 8 (anisotropic).
//   The data is hexadecimal or the bytes behind \binN.
// * A picture that is not a Windows metafile (a PNG or JPEG picture, say)
//   is skipped whole and reading goes on behind it; so is a metafile that
//   cannot be played.
// * Control symbols: \~ gives a non-breaking space (byte 160), \_ a
//   hyphen and \- an optional hyphen (kind 202). \line, \page, \row,
//   \sect and \column end a paragraph and \cell gives a tab, so that the
//   words on either side stay apart. \ulnone ends underlining. \cf0 and
//   \cb0 after a table with the empty first entry give the default
//   colours: black text (kind 308, value 0) on white (kind 309, 0xFFFFFF).
// * Fields keep their result: "{\field{\*\fldinst ...}{\fldrslt TEXT}}"
//   gives TEXT. The label texts written for readers without list support
//   ({\listtext ...}, {\pntext ...}) are kept too.
// * "{\rtf" without a version number is accepted; a number other than 1
//   is not.
// * Pictures of one text may cover 16 M pixels in all plus 16 pixels for
//   every byte of the text; a picture beyond that is not played (and, when
//   pictures are played as read, passed over), so a small text cannot make
//   the reader draw without end.
// * Picture size: the goal size (\picwgoal, \pichgoal, twips) gives the
//   pixel size at 96 pixels per inch. Without a goal size, \picw and \pich
//   are taken as hundredths of a millimetre, the unit of metafile extents;
//   without either the picture is skipped. \picscalex and \picscaley
//   (per cent) scale that size. Pictures larger than
//   max_picture_side or max_picture_pixels are skipped too.
// * Hexadecimal picture data may use upper-case digits; any other byte ends
//   the data, and the rest of the picture group up to its own closing brace
//   is passed over. Only that one brace is consumed: the closing braces of
//   enclosing groups still arrive as group ends.
// * Font table entries may hold groups of their own ({\*\falt ...},
//   {\*\panose ...}); they are passed over, and the name is the text up to
//   the semicolon. The family is the control word that follows \fN; an
//   entry without one has an empty family.
// * Unicode characters, "\u233?" as modern writers give them, become the
//   ANSI byte of the character when the code page has it, and the
//   stand-in characters behind them (\ucN of them, one unless given) are
//   passed over. A character the code page lacks gives kind 2 and its
//   stand-in arrives as text.
// * The reader never reads past the end of the source block, whether or not
//   the text holds a zero byte; a group left open at the end simply ends
//   there.
#pragma once

#include "kozsys1/memory/memblock.h"
#include "text/token.h"

#include <cstdint>
#include <vector>

// Lexical token types of the reader.
enum TRTFTOKENTYPE : std::int16_t {
    RTFASTERISK = 0,
    RTFEND = 1,
    RTFTEXT = 2,
    RTFOPEN = 3,
    RTFCLOSE = 4,
    RTFWORD = 5,
    RTFWORDPARAMETER = 6,
};

// Numbers of the control words the reader knows; 0 for any other word.
using TRTFCONTROLTYPE = std::int16_t;

// The tab stop being defined: collected from \tqr, \tqc, \tqdec and the
// leader words until \tx completes it.
struct TRTFPENDINGTAB : public TKOZLIBSTRUCT {
    std::int32_t position { 0 };
    std::int16_t alignment { 1 };
    std::uint8_t decimalchar { 0 };
    std::uint8_t leaderchar { 0 };
};

class TIMPORTRTF : public TKOZLIBCLASS {
public:
    TIMPORTRTF();
    ~TIMPORTRTF() override;
    TIMPORTRTF(const TIMPORTRTF &) = delete;
    TIMPORTRTF &operator=(const TIMPORTRTF &) = delete;

    TBOOLEAN BEGIN(TMEMBLOCK *source);
    TBOOLEAN TOKEN(TTOKEN *token);
    void END();

    long NUMBEROFFONTS();
    TBOOLEAN GETFONT(long index, long *id, char *family, char *name);
    long NUMBEROFCOLORS();
    TBOOLEAN GETCOLOR(long index, long *red, long *green, long *blue);

    // Pictures are played as they are read unless the caller turns that
    // off: then a picture token carries its size but no bitmap, and
    // play_picture plays the last picture read into the token on demand
    // (until the next TOKEN call). picture_metafile gives its bytes.
    void set_picture_playing(bool play) { m_play_pictures = play; }
    TBOOLEAN play_picture(TTOKEN *token);
    const std::vector<std::uint8_t> &picture_metafile() const { return m_metafile; }
    // How far the reading has come: the index of the next byte to read.
    long position() const { return m_position; }

    // Looks up a control word (without its backslash), ignoring the case of
    // A to Z; exposed for the tests.
    static TRTFCONTROLTYPE CONVERTCONTROL(const char *word);

private:
    TRTFTOKENTYPE GETNEXTTOKEN();
    void attach_source();
    std::uint8_t byte_at(std::int32_t at) const { return at >= 0 && at < m_end ? m_data[at] : 0; }
    void skip_group(long open);
    // After a \u character, drops the characters that stand in for it;
    // gives the token that follows them.
    TRTFTOKENTYPE skip_unicode_fallback(TRTFTOKENTYPE type);
    // An opening brace: a group, or a destination read or skipped whole.
    TBOOLEAN open_group(TTOKEN &token);
    // A control word outside a destination.
    void control_word(TTOKEN &token);
    void read_font_table();
    void read_colour_table();
    struct PictureHeader;
    // A picture's header, up to its data; false when the picture ends (or
    // the text) before any data.
    bool read_picture_header(PictureHeader &header);
    TBOOLEAN read_picture(TTOKEN &token);
    void skip_picture_rest();
    void read_hex_data();
    bool find_font(long id, long &found_id, char *name);
    void character_format(TRTFCONTROLTYPE word, TTOKEN &token);
    void special_character(TRTFCONTROLTYPE word, TTOKEN &token);
    void paragraph_format(TRTFCONTROLTYPE word, TTOKEN &token);

    TMEMBLOCK *m_source { nullptr };
    std::int32_t m_position { 0 };
    std::int32_t m_depth { 0 };
    TMEMBLOCK m_fonts;
    std::int32_t m_default_font { -1 };
    TMEMBLOCK m_colors;
    TRTFPENDINGTAB m_pending_tab;
    TMEMBLOCK m_picture;

    // The source as read: its bytes and their number, taken afresh at
    // every call since the caller may have moved the block's storage.
    const std::uint8_t *m_data { nullptr };
    std::int32_t m_end { 0 };
    // The last lexical token: its characters (text, or a control word's
    // name), their number and the control word's parameter.
    char m_word[256] {};
    std::int32_t m_word_length { 0 };
    std::int32_t m_parameter { 0 };
    bool m_has_parameter { false };
    // Number given to the first stored colour by \cf and \cb: 1 when the
    // colour table began with the empty entry.
    std::int32_t m_first_colour_number { 0 };
    std::vector<std::uint8_t> m_metafile;
    // Unicode characters: the number of stand-in characters behind each
    // (\uc, 1 unless given) and how many of them are still to be passed over.
    std::int32_t m_fallback_length { 1 };
    std::int32_t m_fallback_to_skip { 0 };
    // The last picture read, and what the text may still spend on pictures.
    bool m_play_pictures { true };
    int m_picture_mode { 8 };
    long m_picture_width { 0 };
    long m_picture_height { 0 };
    std::int64_t m_picture_budget { 0 };
};
