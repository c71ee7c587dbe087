// TSYSTEMSTATUS: facts about the running program.
#pragma once

#include "kozsys1/core/types.h"

class TSYSTEMSTATUS : public TKOZLIBCLASS {
public:
    TSYSTEMSTATUS() = default;

    // Writes the full path of the running program's executable in drive
    // notation (such as C:\USR\LOCAL\BIN\EDITOR) into buffer, at most size
    // bytes with the terminator. The result is 1 when the whole path fit,
    // 0 when it was cut short or the program lies on no drive (then the
    // buffer holds what fit, or the empty text).
    TBOOLEAN GETAPPLICATION(char *buffer, long size) const;
};

// The application's instance handle: one value for the life of the
// process, never null, the same from every call and every library of the
// program. Nothing is reached through it; it names the program where the
// old platform's calls expected its instance.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__ *;
HINSTANCE _GETAPPLICATIONINSTANCE();
