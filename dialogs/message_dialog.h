// TMESSAGEDIALOG: a message box with one of four signs and one of four
// button sets, the answer mapped to TMESSAGEDIALOGRESPONSE.
//
// The box is shown through the message box service, so that programs
// without a display, and tests, can answer it.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/primitives.h"

#include <cstdint>

class TWINDOW;

enum TMESSAGEDIALOGTYPE : std::uint16_t {
    MESSAGEOK = 0,
    MESSAGEOKCANCEL = 1,
    MESSAGEYESNO = 2,
    MESSAGEYESNOCANCEL = 3,
};

enum TMESSAGEDIALOGRESPONSE : std::uint16_t {
    RESPONSECANCEL = 0,
    RESPONSEOK = 1,
    RESPONSEYES = 2,
    RESPONSENO = 3,
};

class TMESSAGEDIALOG : public TKOZLIBCLASS {
public:
    explicit TMESSAGEDIALOG(TWINDOW *owner);
    ~TMESSAGEDIALOG() override;

    TMESSAGEDIALOGRESPONSE QUESTION(char *text, char *caption, TMESSAGEDIALOGTYPE type);
    TMESSAGEDIALOGRESPONSE INFORMATION(char *text, char *caption, TMESSAGEDIALOGTYPE type);
    TMESSAGEDIALOGRESPONSE WARNING(char *text, char *caption, TMESSAGEDIALOGTYPE type);
    TMESSAGEDIALOGRESPONSE ERROR(char *text, char *caption, TMESSAGEDIALOGTYPE type);

private:
    TMESSAGEDIALOGRESPONSE MESSAGEDIALOG(unsigned long style, char *text, char *caption, TMESSAGEDIALOGTYPE type);

    TWINDOW *m_owner;
};
