// TCOLORDIALOG: the colour dialog and the palette editor of an application
// window.
//
// GETCOLOR shows the colour chooser, centred on the screen, starting at the
// given colour and offering the 16 custom colours that every colour dialog
// of the program shares (all white until the first colour dialog is made;
// the chooser keeps the user's changes there). The owner gets the focus back
// whether a colour was chosen or not. A null colour pointer gives 0 at once.
// With a null title the chooser keeps its own.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/primitives.h"

#include <array>
#include <cstdint>

class TWINDOW;
class TPALETTE;

class TCOLORDIALOG : public TKOZLIBCLASS {
public:
    explicit TCOLORDIALOG(TWINDOW *owner);
    ~TCOLORDIALOG() override;
    TCOLORDIALOG(const TCOLORDIALOG &) = delete;
    TCOLORDIALOG &operator=(const TCOLORDIALOG &) = delete;

    // 1 and the chosen colour in *colour, or 0 with *colour unchanged.
    TBOOLEAN GETCOLOR(TRGB *colour, char *title);
    TBOOLEAN GETPALETTE(TPALETTE *palette, char *title);

private:
    TWINDOW *m_owner;
};

namespace koz {

// The custom colours shared by every colour dialog, as packed values.
std::array<std::uint32_t, 16> &shared_custom_colours();

} // namespace koz
