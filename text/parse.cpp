/*
 * Cuts a text block into tokens, one for each GETTOKEN call. The loop skips white space, lets
 * BEGINSTOKEN choose a class and appends bytes until CONTINUESTOKEN refuses one, which is put back
 * for the next token. Those two hooks share m_token_class as their state. The text block is
 * borrowed, not copied, so it must stay alive while tokens are read.
 */
#include "text/parse.h"

#include <algorithm>

namespace {

constexpr long initial_token_buffer = 256;

std::int32_t block_length(const TMEMBLOCK *block) { return block == nullptr ? 0 : static_cast<std::int32_t>(block->GETMEMLENGTH()); }

} // namespace

TPARSE::TPARSE(TMEMBLOCK *text)
    : m_text(text)
    , m_text_length(block_length(text))
    , m_token(initial_token_buffer)
{
}

TPARSE::~TPARSE() = default;

unsigned char TPARSE::GETCHAR()
{
    // Set at the end of the text too, where a following PUTBACKCHAR then moves nothing.
    m_previous_position = m_position;
    // A block that the caller shrank since its length was cached ends where
    // it ends now; nothing behind it is read.
    std::int32_t end = std::min(m_text_length, block_length(m_text));
    if (m_position < end) {
        auto c = static_cast<unsigned char>(*m_text->PTR(m_position));
        ++m_position;
        return c;
    }
    return 0;
}

void TPARSE::PUTBACKCHAR() { m_position = m_previous_position; }

TBOOLEAN TPARSE::WHITESPACE(unsigned char c)
{
    // Only \r ends a line; \n is white space, so \r\n gives one end of line and not two.
    if (c == ' ' || c == '\t' || c == '\n')
        return 1;
    if (m_ignore_end_of_line)
        return ENDOFLINE(c);
    return 0;
}

TBOOLEAN TPARSE::ENDOFLINE(unsigned char c) { return c == '\r' ? 1 : 0; }

TBOOLEAN TPARSE::ENDOFTEXT(unsigned char c) { return c == 0 ? 1 : 0; }

// "don't 42!" comes apart as don't, 42 and !: an apostrophe continues a word but does not begin
// one, and class 3 is a single byte.
TBOOLEAN TPARSE::BEGINSTOKEN(unsigned char c)
{
    if (koz::is_ascii_letter(c))
        m_token_class = 1;
    else if (koz::is_ascii_digit(c))
        m_token_class = 2;
    else if (c >= 32)
        m_token_class = 3;
    else
        return 0;
    return 1;
}

TBOOLEAN TPARSE::CONTINUESTOKEN(unsigned char c)
{
    switch (m_token_class) {
    case 1: return (koz::is_ascii_letter(c) || c == '\'') ? 1 : 0;
    case 2: return koz::is_ascii_digit(c) ? 1 : 0;
    default: return 0;
    }
}

void TPARSE::SETTEXT(TMEMBLOCK *text)
{
    m_text = text;
    m_text_length = block_length(text);
    rewind_to(0);
}

TMEMBLOCK *TPARSE::GETTEXT() { return m_text; }

void TPARSE::IGNOREENDOFLINE(TBOOLEAN ignore) { m_ignore_end_of_line = ignore; }

void TPARSE::SETINDEX(long index)
{
    if (m_text != nullptr)
        m_text_length = block_length(m_text);
    // In a text of 5 bytes, an index of 5 or more becomes 4. An empty text gives -1 here, which
    // the next test lifts to 0.
    if (index >= m_text_length)
        index = m_text_length - 1L;
    if (index < 0)
        index = 0;
    rewind_to(static_cast<std::int32_t>(index));
}

long TPARSE::GETINDEX() { return m_position; }

long TPARSE::GETTOKEN(TMEMBLOCK *out)
{
    m_token_class = 0;
    // Taken before white space is skipped, so PUTBACKTOKEN returns to the place where this call
    // began, whatever its result.
    m_token_start = m_position;
    clear_token();
    unsigned char c = 0;
    do
        c = GETCHAR();
    while (WHITESPACE(c));
    if (ENDOFLINE(c))
        return 2;
    if (ENDOFTEXT(c))
        return 3;
    if (!BEGINSTOKEN(c))
        return 0;
    do {
        append_token_byte(c);
        c = GETCHAR();
    } while (CONTINUESTOKEN(c));
    PUTBACKCHAR();
    // Written for result 1 only; with the other results the caller's block keeps its old contents.
    if (out != nullptr) {
        out->SETMEMLENGTH(m_token_length + 1L);
        out->COPYTO(0, m_token.PTR(0), m_token_length + 1L);
    }
    return 1;
}

void TPARSE::PUTBACKTOKEN() { m_position = m_token_start; }

// The token start moves along, so a PUTBACKTOKEN straight after a jump stays at the new place.
void TPARSE::rewind_to(std::int32_t index)
{
    m_position = index;
    m_previous_position = index;
    m_token_start = index;
    m_token_class = 0;
}

void TPARSE::clear_token()
{
    m_token_length = 0;
    if (m_token.GETMEMLENGTH() < 1)
        m_token.SETMEMLENGTH(initial_token_buffer);
    if (m_token.GETMEMLENGTH() >= 1)
        *m_token.PTR(0) = 0;
}

void TPARSE::append_token_byte(unsigned char c)
{
    // The buffer grows by doubling so that a long token costs linear time.
    long needed = m_token_length + 2L;
    if (m_token.GETMEMLENGTH() < needed) {
        // In a buffer of 256 bytes the 256th token byte needs 257 with its zero, so 512 are asked
        // for; if that fails, the exact need is tried.
        long grown = std::max(needed, 2 * m_token.GETMEMLENGTH());
        if (!m_token.SETMEMLENGTH(grown) && !m_token.SETMEMLENGTH(needed))
            return; // out of memory: the token stays as it is
    }
    char *at = m_token.PTR(m_token_length);
    at[0] = static_cast<char>(c);
    at[1] = 0;
    ++m_token_length;
}

void TPARSE::drop_first_token_byte()
{
    if (m_token_length == 0)
        return;
    char *text = m_token.PTR(0);
    // The range takes in the terminating zero, so the shortened text stays terminated.
    std::copy(text + 1, text + m_token_length + 1, text);
    --m_token_length;
}

void TPARSE::drop_last_token_byte()
{
    if (m_token_length == 0)
        return;
    --m_token_length;
    *m_token.PTR(m_token_length) = 0;
}
