// TAUTOICON: a drawing tool bound to a window that draws a system icon at a
// point. The icon stays the caller's.
#pragma once

#include "kozsys1/window/gdi.h"
#include "kozsys1/window/system_icons.h"

class TAUTOICON : public TGDI {
public:
    explicit TAUTOICON(TWINDOW *window);
    ~TAUTOICON() override;
    TAUTOICON(const TAUTOICON &) = default;
    TAUTOICON &operator=(const TAUTOICON &) = default;

    // The point's coordinates are cut to 16 bits, as the window system
    // takes them; a null icon draws nothing.
    void DRAWICON(HICON icon, TPOINT point);
};
