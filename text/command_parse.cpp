/*
 * Splits command text into identifiers, keywords, symbols, strings and numbers by overriding the
 * two class hooks of the base token loop. BEGINSTOKEN picks a token class and a provisional code
 * from the first byte. CONTINUESTOKEN then sees each following byte before it is stored; it builds
 * the number, resolves escapes and corrects the code where the token ends. Ids and the number stay
 * in members that later tokens overwrite, so fetch them before reading on.
 */
#include "text/command_parse.h"

#include "kozsys1/core/ascii.h"

#include <cstring>

namespace {

// Token classes of this tokenizer.
enum CommandClass : std::int32_t {
    identifier_class = 1,
    integer_class = 2,
    fraction_class = 3,
    string_class = 4,
    escape_class = 5,
    symbol_class = 6,
    hex_class = 7,
};

using namespace koz;

// With its zero, a text of 126 characters gives a length byte of 127, the largest a signed byte
// holds; 127 characters would read back as -128 and end the walk.
constexpr long longest_entry_text = 126;

// Walks the packed entries of a keyword or symbol table: a signed length
// byte n, n bytes of text and zero, then a 32-bit id. Entries that would
// reach past the table end the walk.
template <typename Visit> bool visit_entries(const TMEMBLOCK &table, std::int32_t count, Visit visit)
{
    long offset = 0;
    long length = table.GETMEMLENGTH();
    for (std::int32_t i = 0; i < count; ++i) {
        if (offset >= length)
            return false;
        auto n = static_cast<std::int8_t>(*table.PTR(offset));
        // The whole entry has to fit: for "and", n is 4 and the entry takes 1 + 4 + 4 = 9 bytes.
        if (n < 1 || offset + 1 + n + 4 > length)
            return false;
        if (visit(offset + 1, static_cast<long>(n), table.COPYNUMBERFROM(offset + 1 + n, MEMLONG)))
            return true;
        offset += n + 5L;
    }
    return false;
}

} // namespace

TCOMMANDPARSE::TCOMMANDPARSE(TMEMBLOCK *text)
    : TPARSE(text)
{
}

TCOMMANDPARSE::~TCOMMANDPARSE() = default;

TBOOLEAN TCOMMANDPARSE::BEGINSTOKEN(unsigned char c)
{
    if (is_ascii_letter(c) || c == '_') {
        m_token_class = identifier_class;
        m_token_code = keyword_code;
        return 1;
    }
    if (is_ascii_digit(c)) {
        m_number = c - '0';
        m_fraction_scale = 0.1;
        m_token_class = integer_class;
        m_token_code = number_code;
        return 1;
    }
    if (c == '.') {
        m_number = 0.0;
        m_fraction_scale = 0.1;
        m_token_class = fraction_class;
        m_token_code = number_code;
        return 1;
    }
    if (c == '"') {
        m_token_class = string_class;
        m_token_code = string_code;
        return 1;
    }
    // Letters, digits, the full stop and the quote were taken above, so a symbol registered with
    // such a first byte is never matched. Only the first byte is compared here; continue_symbol
    // settles which entry it is.
    bool begins_symbol = visit_entries(
        m_symbols, m_symbol_count, [&](long at, long, long) { return static_cast<unsigned char>(*m_symbols.PTR(at)) == c; });
    if (begins_symbol) {
        m_token_class = symbol_class;
        m_token_code = symbol_code;
        return 1;
    }
    return 0;
}

TBOOLEAN TCOMMANDPARSE::CONTINUESTOKEN(unsigned char c)
{
    switch (m_token_class) {
    case identifier_class:
        if (is_ascii_letter(c) || c == '_' || is_ascii_digit(c))
            return 1;
        // Only the finished identifier can be told from a keyword: with "and" registered,
        // "android" must stay a word.
        if (!end_identifier())
            m_token_code = word_code;
        return 0;
    case integer_class:
        if (is_ascii_digit(c)) {
            m_number = m_number * 10.0 + (c - '0');
            return 1;
        }
        if (c == '.') {
            m_token_class = fraction_class;
            return 1;
        }
        // Only a single 0 leads into hexadecimal: 0x1F gives 1 * 16 + 15 = 31, while 00x1 ends as
        // the number 0 and x1 follows as an identifier.
        if ((c == 'x' || c == 'X') && token_length() == 1 && m_number == 0.0) {
            m_token_class = hex_class;
            return 1;
        }
        return 0;
    case fraction_class:
        if (is_ascii_digit(c)) {
            // For 1.25 the scale is 0.1 at the 2 and 0.01 at the 5: 1 + 0.2 + 0.05.
            m_number = m_number + (c - '0') * m_fraction_scale;
            m_fraction_scale = 0.1 * m_fraction_scale;
            return 1;
        }
        if (token_length() == 1)
            m_token_code = word_code; // a full stop alone
        return 0;
    case hex_class:
        if (ascii_hex_value(c) >= 0) {
            m_number = m_number * 16.0 + ascii_hex_value(c);
            return 1;
        }
        if (token_length() == 2)
            m_token_code = word_code; // 0x with no digit behind it
        return 0;
    case string_class:
        if (c == '\\' && m_extended_backslash) {
            m_token_class = escape_class;
            return 1;
        }
        if (c == '"' || c == 0) {
            // Step over the closing quote so that the token loop's put-back
            // lands behind it, and drop the opening quote.
            GETCHAR();
            drop_first_token_byte();
            return 0;
        }
        return 1;
    case escape_class:
        if (c == 0) {
            // The text ended behind a backslash: the string is unterminated.
            drop_first_token_byte();
            return 0;
        }
        // The backslash goes, and the token loop appends the byte behind it as it stands: \"
        // becomes a quote, \n just the letter n.
        drop_last_token_byte();
        m_token_class = string_class;
        return 1;
    case symbol_class: return continue_symbol(c) ? 1 : 0;
    default: return 0;
    }
}

bool TCOMMANDPARSE::end_identifier()
{
    const long length = token_length();
    return visit_entries(m_keywords, m_keyword_count, [&](long at, long n, long id) {
        // n counts the terminating zero and token_length does not. Without the length test "an"
        // would match the start of "and".
        if (n - 1 != length || m_keywords.COMPARE(at, token_text(), length, 0) != 0)
            return false;
        m_keyword_id = static_cast<std::int32_t>(id);
        return true;
    });
}

// Tries the two-character entries first, so with < and <= registered, "<=" is one symbol whatever
// the order of registration. When no entry fits, as for "<" with only <= registered, the code
// falls back to a word.
bool TCOMMANDPARSE::continue_symbol(unsigned char c)
{
    if (token_length() >= 2)
        return false;
    const unsigned char a = token_byte(0);
    auto entry_byte = [this](long at) { return static_cast<unsigned char>(*m_symbols.PTR(at)); };
    bool two = visit_entries(m_symbols, m_symbol_count, [&](long at, long n, long id) {
        if (n != 3 || entry_byte(at) != a || entry_byte(at + 1) != c)
            return false;
        m_symbol_id = static_cast<std::int32_t>(id);
        return true;
    });
    if (two)
        return true;
    bool one = visit_entries(m_symbols, m_symbol_count, [&](long at, long n, long id) {
        if (n != 2 || entry_byte(at) != a)
            return false;
        m_symbol_id = static_cast<std::int32_t>(id);
        return true;
    });
    if (!one)
        m_token_code = word_code;
    return false;
}

void TCOMMANDPARSE::SETTEXT(TMEMBLOCK *text) { TPARSE::SETTEXT(text); }

void TCOMMANDPARSE::SETINDEX(long index) { TPARSE::SETINDEX(index); }

long TCOMMANDPARSE::GETINDEX() { return TPARSE::GETINDEX(); }

long TCOMMANDPARSE::GETTOKEN(TMEMBLOCK *out)
{
    switch (TPARSE::GETTOKEN(out)) {
    case 1: return m_token_code;
    case 2: return end_of_line_code;
    case 3: return end_of_text_code;
    // The byte could begin no token, so m_token_code still belongs to an earlier one and must not
    // be returned. The byte is consumed; the next call goes on behind it.
    default: return word_code;
    }
}

void TCOMMANDPARSE::PUTBACKTOKEN() { TPARSE::PUTBACKTOKEN(); }

void TCOMMANDPARSE::add_entry(TMEMBLOCK &table, std::int32_t &count, const char *text, long id)
{
    if (text == nullptr)
        return;
    auto length = static_cast<long>(std::strlen(text));
    if (length > longest_entry_text)
        return;
    long start = table.GETMEMLENGTH();
    table.APPENDNUMBER(length + 1, MEMBYTE);
    table.APPEND(text, length + 1);
    table.APPENDNUMBER(id, MEMLONG);
    // Length byte, text with its zero and id add up to length + 6. A partial entry would put every
    // later one out of step.
    if (table.GETMEMLENGTH() != start + length + 6) {
        table.SETMEMLENGTH(start); // out of memory: leave the table as it was
        return;
    }
    ++count;
}

void TCOMMANDPARSE::ADDKEYWORD(const char *text, long id) { add_entry(m_keywords, m_keyword_count, text, id); }

void TCOMMANDPARSE::ADDSYMBOL(const char *text, long id) { add_entry(m_symbols, m_symbol_count, text, id); }

void TCOMMANDPARSE::EXTENDEDBACKSLASH(TBOOLEAN extended) { m_extended_backslash = extended; }

long TCOMMANDPARSE::GETKEYWORDID() { return m_keyword_id; }

long TCOMMANDPARSE::GETSYMBOLID() { return m_symbol_id; }

// Copies the last token with its terminating zero, whatever its kind. A block that is already
// larger keeps its length, so the text ends at the zero and not at the block's end.
void TCOMMANDPARSE::GETSTRING(TMEMBLOCK *out)
{
    if (out == nullptr)
        return;
    long length = token_length();
    if (out->GETMEMLENGTH() < length + 1)
        out->SETMEMLENGTH(length + 1);
    out->COPYTO(0, token_text(), length + 1);
}

double TCOMMANDPARSE::GETNUMBER() { return m_number; }
