// TCOMMANDPARSE: the tokenizer for small command and query languages:
// identifiers, caller-registered keywords and one- or two-character symbols,
// double-quoted strings with backslash escapes, and decimal, fractional and
// hexadecimal numbers.
//
// Token codes returned by GETTOKEN:
//   0 a word that is not a keyword, a malformed token, or a byte that can
//     begin no token; 1 keyword; 2 symbol; 3 string; 4 number;
//   5 end of line; 6 end of text.
//
// Decisions recorded here:
//
// * Keywords are compared with TMEMBLOCK::COMPARE and its flag 0, which
//   ignores the case of A to Z: "AND" and "And" are the keyword "and".
//   Symbols and everything else compare byte for byte.
// * The keyword id, the symbol id and the number read 0 until a token of
//   their kind has been read.
// * A keyword or symbol entry stores its length + 1 in one byte that is read
//   back as a signed value, so texts of more than 126 characters cannot be
//   stored; ADDKEYWORD and ADDSYMBOL ignore them (and null texts) instead of
//   writing an entry that would derail every later lookup.
// * A string whose text ends directly behind a backslash comes back like any
//   other unterminated string: its contents without the opening quote, the
//   lone backslash kept as its last character.
#pragma once

#include "text/parse.h"

namespace koz {

// The codes that TCOMMANDPARSE::GETTOKEN returns.
enum CommandCode : std::int16_t {
    word_code = 0,
    keyword_code = 1,
    symbol_code = 2,
    string_code = 3,
    number_code = 4,
    end_of_line_code = 5,
    end_of_text_code = 6,
};

} // namespace koz

class TCOMMANDPARSE : public TPARSE {
public:
    explicit TCOMMANDPARSE(TMEMBLOCK *text = nullptr);
    ~TCOMMANDPARSE() override;
    TCOMMANDPARSE(const TCOMMANDPARSE &) = delete;
    TCOMMANDPARSE &operator=(const TCOMMANDPARSE &) = delete;

protected:
    TBOOLEAN BEGINSTOKEN(unsigned char c) override;
    TBOOLEAN CONTINUESTOKEN(unsigned char c) override;

public:
    void SETTEXT(TMEMBLOCK *text) override;
    void SETINDEX(long index) override;
    long GETINDEX() override;
    long GETTOKEN(TMEMBLOCK *out) override;
    void PUTBACKTOKEN() override;

    virtual void ADDKEYWORD(const char *text, long id);
    virtual void ADDSYMBOL(const char *text, long id);
    virtual void EXTENDEDBACKSLASH(TBOOLEAN extended);
    virtual long GETKEYWORDID();
    virtual long GETSYMBOLID();
    virtual void GETSTRING(TMEMBLOCK *out);
    virtual double GETNUMBER();

protected:
    std::int32_t m_keyword_count { 0 };
    TMEMBLOCK m_keywords;
    std::int32_t m_symbol_count { 0 };
    TMEMBLOCK m_symbols;
    std::int16_t m_token_code { 0 };
    std::int32_t m_keyword_id { 0 };
    std::int32_t m_symbol_id { 0 };
    double m_number { 0.0 };
    double m_fraction_scale { 0.0 };
    TBOOLEAN m_extended_backslash { 1 };

private:
    static void add_entry(TMEMBLOCK &table, std::int32_t &count, const char *text, long id);
    bool end_identifier();
    bool continue_symbol(unsigned char c);
};
