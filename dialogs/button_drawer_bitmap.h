// TBUTTONDRAWERTHREEBITMAP and TBUTTONDRAWERFIVEBITMAP: buttons painted from
// pictures, optionally with a transparency mask and a caption centred on
// the picture.
//
// The drawers own their pictures, those they loaded and those they were
// given, and free them when they are destroyed; a picture given to two
// drawers would be freed twice, so give each drawer its own.
//
// Choices made here:
// * A picture of another size than the button is stretched to the button.
// * A missing up picture (a null pointer given, or a resource that does not
//   exist) draws nothing where the up picture would be; the caption and
//   the focus mark are still drawn.
// * The resource numbers of the constructors are unsigned 16-bit numbers;
//   0xFFFF (-1) means none.
#pragma once

#include "kozsys1/controls/button_drawer.h"

#include <memory>

class TPICTURE;

class TBUTTONDRAWERTHREEBITMAP : public TBUTTONDRAWER {
public:
    TBUTTONDRAWERTHREEBITMAP(unsigned short up, unsigned short down, unsigned short disabled, unsigned short mask, TBOOLEAN caption);
    TBUTTONDRAWERTHREEBITMAP(TPICTURE *up, TPICTURE *down, TPICTURE *disabled, TPICTURE *mask, TBOOLEAN caption);
    ~TBUTTONDRAWERTHREEBITMAP() override;
    TBUTTONDRAWERTHREEBITMAP(const TBUTTONDRAWERTHREEBITMAP &) = delete;
    TBUTTONDRAWERTHREEBITMAP &operator=(const TBUTTONDRAWERTHREEBITMAP &) = delete;

    TBOOLEAN DRAWBACKGROUND(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUP(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWFOCUS(TBUTTONDRAWERINFO *info) override;

private:
    std::unique_ptr<TPICTURE> m_up;
    std::unique_ptr<TPICTURE> m_down;
    std::unique_ptr<TPICTURE> m_disabled;
    std::unique_ptr<TPICTURE> m_mask_picture;
    TBOOLEAN m_caption;
};

class TBUTTONDRAWERFIVEBITMAP : public TBUTTONDRAWER {
public:
    TBUTTONDRAWERFIVEBITMAP(unsigned short off, unsigned short off_pressed, unsigned short on, unsigned short on_pressed,
        unsigned short disabled, unsigned short mask, TBOOLEAN caption);
    TBUTTONDRAWERFIVEBITMAP(
        TPICTURE *off, TPICTURE *off_pressed, TPICTURE *on, TPICTURE *on_pressed, TPICTURE *disabled, TPICTURE *mask, TBOOLEAN caption);
    ~TBUTTONDRAWERFIVEBITMAP() override;
    TBUTTONDRAWERFIVEBITMAP(const TBUTTONDRAWERFIVEBITMAP &) = delete;
    TBUTTONDRAWERFIVEBITMAP &operator=(const TBUTTONDRAWERFIVEBITMAP &) = delete;

    TBOOLEAN DRAWBACKGROUND(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUP(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWFOCUS(TBUTTONDRAWERINFO *info) override;

private:
    TPICTURE *background_picture(const TBUTTONDRAWERINFO *info) const;

    std::unique_ptr<TPICTURE> m_off;
    std::unique_ptr<TPICTURE> m_off_pressed;
    std::unique_ptr<TPICTURE> m_on;
    std::unique_ptr<TPICTURE> m_on_pressed;
    std::unique_ptr<TPICTURE> m_disabled;
    std::unique_ptr<TPICTURE> m_mask_picture;
    TBOOLEAN m_caption;
};
