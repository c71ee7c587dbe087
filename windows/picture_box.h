// TPICTUREBOX: a child window that shows one picture, fitted to its client
// area with its proportions kept, on a light-grey background. The picture
// comes as a TPICTURE, which the box takes over, or in memory-block form
// (the BMP file image), which stays the caller's; it reads back in
// memory-block form.
//
// The box always has a picture after construction: an empty one when it
// was given none. Setting a TPICTURE frees the previous picture; setting a
// memory block loads it into the picture the box already has. Setting the
// picture that the box shows already keeps it as it is.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/window/window.h"

#include <memory>

class TPICTURE;
class TELEMENTPICTURE;

class TPICTUREBOX : public TWINDOW {
public:
    TPICTUREBOX(TWINDOW *parent, TRECTANGLE &area, TPICTURE *picture, TBOOLEAN border);
    TPICTUREBOX(TWINDOW *parent, TRECTANGLE &area, TMEMBLOCK &picture, TBOOLEAN border);
    ~TPICTUREBOX() override;

    void SETPICTURE(TPICTURE *picture);
    void SETPICTURE(TMEMBLOCK &picture);
    TBOOLEAN GETPICTURE(TMEMBLOCK &picture);

    // Our own: the picture shown now.
    TPICTURE *picture() const { return m_picture.get(); }

private:
    void construct(TRECTANGLE &area, TBOOLEAN border);
    void show_picture(std::unique_ptr<TPICTURE> picture);

    // The element belongs to the window; the picture it shows to the box.
    TELEMENTPICTURE *m_element { nullptr };
    std::unique_ptr<TPICTURE> m_picture;
};
