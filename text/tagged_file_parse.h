// TTAGGEDFILEPARSE: reads a tagged text, running text interleaved with tags
// written as a name between two backslashes (\b\ ... \/b\).
//
// GETTOKEN returns 0 for a run of text, 1 for a tag (its name without the
// backslashes) and 2 at the end of the text. Control characters other than
// tab and carriage return are dropped between runs.
//
// Decisions recorded here:
//
// * A tag that is still open when the text ends (or when a zero byte comes)
//   ends there and is returned as a tag with the name read so far, so that
//   no byte of the text is silently lost; the next call returns 2.
#pragma once

#include "text/parse.h"

class TTAGGEDFILEPARSE : public TPARSE {
public:
    explicit TTAGGEDFILEPARSE(TMEMBLOCK *text = nullptr);
    ~TTAGGEDFILEPARSE() override;
    TTAGGEDFILEPARSE(const TTAGGEDFILEPARSE &) = delete;
    TTAGGEDFILEPARSE &operator=(const TTAGGEDFILEPARSE &) = delete;

protected:
    TBOOLEAN WHITESPACE(unsigned char c) override;
    TBOOLEAN ENDOFLINE(unsigned char c) override;
    TBOOLEAN ENDOFTEXT(unsigned char c) override;
    TBOOLEAN BEGINSTOKEN(unsigned char c) override;
    TBOOLEAN CONTINUESTOKEN(unsigned char c) override;

public:
    long GETTOKEN(TMEMBLOCK *out) override;
    virtual void SETFILE(TMEMBLOCK *text);
};
