#include "text/tagged_file_parse.h"

namespace {

// Token classes of this tokenizer.
enum TaggedClass : std::int32_t {
    tag_class = 1,
    run_class = 2,
    control_class = 3,
};

constexpr unsigned char backslash = '\\';

bool belongs_to_run(unsigned char c) { return (c >= 32 && c != backslash) || c == '\t' || c == '\r'; }

} // namespace

TTAGGEDFILEPARSE::TTAGGEDFILEPARSE(TMEMBLOCK *text)
    : TPARSE(text)
{
}

TTAGGEDFILEPARSE::~TTAGGEDFILEPARSE() = default;

TBOOLEAN TTAGGEDFILEPARSE::WHITESPACE(unsigned char) { return 0; }

TBOOLEAN TTAGGEDFILEPARSE::ENDOFLINE(unsigned char) { return 0; }

TBOOLEAN TTAGGEDFILEPARSE::ENDOFTEXT(unsigned char c) { return c == 0 ? 1 : 0; }

TBOOLEAN TTAGGEDFILEPARSE::BEGINSTOKEN(unsigned char c)
{
    if (c == backslash)
        m_token_class = tag_class;
    else if (belongs_to_run(c))
        m_token_class = run_class;
    else
        m_token_class = control_class;
    return 1;
}

TBOOLEAN TTAGGEDFILEPARSE::CONTINUESTOKEN(unsigned char c)
{
    switch (m_token_class) {
    case tag_class:
        if (c == 0) {
            // The text ended inside the tag: the tag ends with it.
            drop_first_token_byte();
            return 0;
        }
        if (c != backslash)
            return 1;
        // Step over the closing backslash so that the token loop's put-back
        // leaves it consumed, and drop the opening one.
        GETCHAR();
        drop_first_token_byte();
        return 0;
    case run_class: return belongs_to_run(c) ? 1 : 0;
    default: return 0;
    }
}

long TTAGGEDFILEPARSE::GETTOKEN(TMEMBLOCK *out)
{
    for (;;) {
        if (TPARSE::GETTOKEN(out) == 3)
            return 2;
        if (m_token_class != control_class)
            return m_token_class == tag_class ? 1 : 0;
    }
}

void TTAGGEDFILEPARSE::SETFILE(TMEMBLOCK *text) { SETTEXT(text); }
