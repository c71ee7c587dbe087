// TEXPORTRTF: writes RTF text into a memory block from a stream of tokens.
//
// The application registers its fonts and colours, calls BEGIN to write the
// header with the font and colour tables, TOKEN once per token and END to
// close the document, which leaves a zero-terminated text in the block.
//
// Decisions recorded here:
//
// * A font token matches a registered font whose name begins with the
//   token's text, ignoring the case of A to Z. A text longer than the name
//   matches nothing: only the name's own bytes take part, never those of the
//   table entry behind it.
// * A picture whose bitmap header gives a height of 0 is written with
//   "\wbmwidthbytes0" rather than dividing by zero. A picture token without
//   picture bytes writes nothing.
// * Kinds that the writer does not know are skipped, so applications may
//   use such numbers for tokens of their own.
// * Text is escaped so that every RTF reader gets it back: a brace or
//   backslash anywhere in a text token gets its backslash, and bytes from
//   0x80 up are written as \'hh under \ansicpg1252 in the header.
// * Picture goal sizes are twips (the token's pixels at 96 an inch, times
//   15), which the reader turns back into the same pixels.
// * A border token writes the sides it names (\brdrl, \brdrt, \brdrr,
//   \brdrb; \box for all four) and each line kind it names (\brdrs,
//   \brdrth, \brdrsh, \brdrdb, \brdrdot), which the reader reads back
//   as the same bits.
#pragma once

#include "kozsys1/memory/memblock.h"
#include "text/token.h"

class TEXPORTRTF : public TKOZLIBCLASS {
public:
    TEXPORTRTF();
    ~TEXPORTRTF() override;
    TEXPORTRTF(const TEXPORTRTF &) = delete;
    TEXPORTRTF &operator=(const TEXPORTRTF &) = delete;

    void ADDFONT(long id, const char *family, const char *name);
    void DEFAULTFONTID(long id);
    void ADDCOLOR(long red, long green, long blue);

    void BEGIN(TMEMBLOCK *output);
    void TOKEN(TTOKEN *token);
    void END();

private:
    void append(const char *text, std::size_t length);
    void append(const char *text);
    void appendf(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void line_break();
    void write_text(const char *text, std::size_t length);
    void write_border(std::int32_t bits);
    void reset_line_start();
    bool find_font(const char *name, long &id) const;
    long find_color(std::int32_t packed) const;
    void write_picture(const TTOKEN &token);
    // The control words of single tokens.
    void write_font(const TTOKEN &t);
    void write_colour(const TTOKEN &t);
    void write_vertical_offset(std::int32_t value);
    void write_alignment(std::int32_t value);
    void write_tab_stop(const TTOKEN &t);

    TMEMBLOCK *m_output { nullptr };
    std::int32_t m_line_start { 0 };
    TMEMBLOCK m_fonts;
    std::int32_t m_default_font { -1 };
    TMEMBLOCK m_colors;
};
