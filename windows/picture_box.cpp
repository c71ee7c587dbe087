/*
 * Shows one picture through a single element that keeps a plain pointer to it, while m_picture
 * owns the picture itself. Ownership and pointer therefore have to change in step: show_picture
 * makes the element on its first call and afterwards only points it at the new picture. Both
 * setters end by invalidating the window.
 */
#include "windows/picture_box.h"

#include "kozsys1/picture/picture.h"
#include "kozsys1/window/elements.h"

TPICTUREBOX::TPICTUREBOX(TWINDOW *parent, TRECTANGLE &area, TPICTURE *picture, TBOOLEAN border)
    : TWINDOW(parent, WINDOWCHILD)
{
    construct(area, border);
    SETPICTURE(picture);
}

TPICTUREBOX::TPICTUREBOX(TWINDOW *parent, TRECTANGLE &area, TMEMBLOCK &picture, TBOOLEAN border)
    : TWINDOW(parent, WINDOWCHILD)
{
    construct(area, border);
    SETPICTURE(picture);
}

TPICTUREBOX::~TPICTUREBOX()
{
    // The window frees the element; it must not draw the picture after it
    // has gone.
    if (m_element)
        m_element->SETPICTURE(nullptr);
}

void TPICTUREBOX::construct(TRECTANGLE &area, TBOOLEAN border)
{
    if (border)
        ENABLEBORDER();
    CREATE();
    SETPOSITION(area.left, area.top, area.width, area.height, 1);
    BACKCOLOR(TRGB(192, 192, 192));
}

void TPICTUREBOX::show_picture(std::unique_ptr<TPICTURE> picture)
{
    if (!m_element) {
        // The constructors come here after construct, so the element gets the client area of the
        // window's final size.
        TRECTANGLE client;
        GETCLIENTPOSITION(&client);
        auto element = std::make_unique<TELEMENTPICTURE>(client, picture.get(), FRAMECOPY, 1);
        m_element = element.get();
        ADDELEMENT(element.release());
        m_element->ATTACH(this, 1, 1, 1, 1);
    } else {
        m_element->SETPICTURE(picture.get());
    }
    // The assignment frees the previous picture, so it has to follow the calls that give the
    // element the new one.
    m_picture = std::move(picture);
}

void TPICTUREBOX::SETPICTURE(TPICTURE *picture)
{
    // Setting the picture already shown keeps it (freeing it would leave
    // the box showing freed memory).
    if (!picture || picture != m_picture.get())
        show_picture(picture ? std::unique_ptr<TPICTURE>(picture) : std::make_unique<TPICTURE>());
    INVALIDATE(1);
}

void TPICTUREBOX::SETPICTURE(TMEMBLOCK &picture)
{
    if (m_picture) {
        // Loading in place leaves the TPICTURE at its address, so the element's pointer stays
        // valid and show_picture is not needed.
        m_picture->SETPICTURE(picture, 1);
    } else {
        auto fresh = std::make_unique<TPICTURE>();
        fresh->SETPICTURE(picture, 1);
        show_picture(std::move(fresh));
    }
    INVALIDATE(1);
}

TBOOLEAN TPICTUREBOX::GETPICTURE(TMEMBLOCK &picture)
{
    if (!m_element || !m_picture)
        return 0;
    m_picture->GETPICTURE(picture, PICTUREPACKED);
    return 1;
}
