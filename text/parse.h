// TPARSE: the tokenizer under the framework's small languages.
//
// The token loop in GETTOKEN decides nothing itself: it calls the seven
// character-class operations through the virtual table, so a derived class
// changes the language by overriding them.
//
// Decisions recorded here:
//
// * The text is read through the length cached by the constructor, SETTEXT
//   and SETINDEX, and never past the block's real end: when the caller has
//   shrunk the block since, reading stops at its new end as if the text ended
//   there.
// * Every GETTOKEN starts by emptying the token buffer, so after a result
//   other than 1 (an end of line, the end of the text, a byte that cannot
//   begin a token) the buffer holds the empty string rather than the text of
//   an earlier token.
// * The token buffer keeps the length of the token next to it, so appending
//   a byte costs the same for the first and the millionth byte of a long
//   token. Derived classes change the token only through the helpers below.
#pragma once

#include "kozsys1/memory/memblock.h"

class TPARSE : public TKOZLIBCLASS {
public:
    explicit TPARSE(TMEMBLOCK *text = nullptr);
    ~TPARSE() override;
    TPARSE(const TPARSE &) = delete;
    TPARSE &operator=(const TPARSE &) = delete;

protected:
    virtual unsigned char GETCHAR();
    virtual void PUTBACKCHAR();
    virtual TBOOLEAN WHITESPACE(unsigned char c);
    virtual TBOOLEAN ENDOFLINE(unsigned char c);
    virtual TBOOLEAN ENDOFTEXT(unsigned char c);
    virtual TBOOLEAN BEGINSTOKEN(unsigned char c);
    virtual TBOOLEAN CONTINUESTOKEN(unsigned char c);

public:
    virtual void SETTEXT(TMEMBLOCK *text);
    virtual TMEMBLOCK *GETTEXT();
    virtual void IGNOREENDOFLINE(TBOOLEAN ignore);
    virtual void SETINDEX(long index);
    virtual long GETINDEX();
    virtual long GETTOKEN(TMEMBLOCK *out);
    virtual void PUTBACKTOKEN();

protected:
    // The current token, without its terminating zero.
    long token_length() const { return m_token_length; }
    const char *token_text() const { return m_token.PTR(0); }
    unsigned char token_byte(long index) const { return static_cast<unsigned char>(*m_token.PTR(index)); }
    void clear_token();
    void append_token_byte(unsigned char c);
    // Drops the first byte (an opening quote or backslash) or the last one.
    void drop_first_token_byte();
    void drop_last_token_byte();

    TMEMBLOCK *m_text { nullptr };
    std::int32_t m_text_length { 0 };
    std::int32_t m_position { 0 };
    std::int32_t m_previous_position { 0 };
    std::int32_t m_token_start { 0 };
    TBOOLEAN m_ignore_end_of_line { 0 };
    TMEMBLOCK m_token;
    std::int32_t m_token_class { 0 };

private:
    void rewind_to(std::int32_t index);

    std::int32_t m_token_length { 0 };
};
