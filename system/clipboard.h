// TCLIPBOARD: the clipboard for one owner window. It opens and closes the
// clipboard, puts text, data blocks of any format, pictures and palettes on
// it and takes them off again.
//
// Formats are 16-bit numbers: 1 text, 2 bitmap, 9 palette, and the numbers
// that REGISTERFORMAT hands out for names. The first add after an opening
// empties the clipboard, so that one item can be put there in several
// formats side by side.
//
// Choices made here:
// * The clipboard is opened for the owner window, or for the TCLIPBOARD
//   object itself when it has none; two objects with the same owner share
//   one opening.
// * A picture goes on the clipboard as a copy of its bitmap (and its
//   palette, or the active one, in the palette format); other programs see
//   it as PNG and BMP. The bitmap and palette formats are handles, not data
//   blocks: their length is 4, and GETFROMCLIPBOARD gives 0 for them (use
//   GETPICTUREFROMCLIPBOARD and GETPALETTEFROMCLIPBOARD).
// * GETPICTUREFROMCLIPBOARD with the independent flag converts the bitmap
//   to 8 bits a pixel on the clipboard's palette when there is one, and to
//   24 bits when there is none, so that no colour is lost.
// * Bad arguments are refused with 0 before anything changes: a null data
//   pointer with a count above 0, a negative count, a null text.
// * A data block of no bytes counts as no data: GETFROMCLIPBOARD gives 0
//   for it rather than -1.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/primitives.h"

class TWINDOW;
class TPICTURE;
class TPALETTE;

class TCLIPBOARD : public TKOZLIBCLASS {
public:
    explicit TCLIPBOARD(TWINDOW *owner);
    ~TCLIPBOARD() override;
    TCLIPBOARD(const TCLIPBOARD &) = delete;
    TCLIPBOARD &operator=(const TCLIPBOARD &) = delete;

    unsigned short REGISTERFORMAT(char *name);
    TBOOLEAN OPENCLIPBOARD();
    TBOOLEAN CLOSECLIPBOARD();

    TBOOLEAN ADDTOCLIPBOARD(unsigned short format, char *data, long count, TBOOLEAN terminate);
    TBOOLEAN ADDTEXTTOCLIPBOARD(char *text);
    TBOOLEAN ADDPICTURETOCLIPBOARD(TPICTURE *picture);
    TBOOLEAN ADDPALETTETOCLIPBOARD(TPALETTE *palette);

    long GETLENGTHFROMCLIPBOARD(short format);
    long GETFROMCLIPBOARD(short format, char *buffer);
    long GETTEXTFROMCLIPBOARD(char *buffer);
    long GETPICTUREFROMCLIPBOARD(TPICTURE *picture, TBOOLEAN independent);
    long GETPALETTEFROMCLIPBOARD(TPALETTE *palette);

private:
    const void *owner_key() const;
    // Checks that the clipboard is open and empties it at the first add of
    // this opening.
    bool begin_add();

    TWINDOW *m_owner;
    TBOOLEAN m_open { 0 };
    TBOOLEAN m_emptied { 0 };
};
