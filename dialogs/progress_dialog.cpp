/*
 * Builds the dialog from top to bottom and records a wish to stop in one flag. The flag is set by
 * the Cancel button, through the event handler, or when YIELDS returns 0, and is not cleared
 * again.
 */
#include "dialogs/progress_dialog.h"

#include "kozsys1/window/elements.h"

#include <cstring>

// A static inside a function, so the font exists when the base class constructor needs it, before
// this object has members of its own.
TFONT &TPROGRESSDIALOG::progress_font()
{
    static TFONT font("MS Sans Serif", 8, 1);
    return font;
}

TPROGRESSDIALOG::TPROGRESSDIALOG(TWINDOW *parent, long width, char *title, char *comment, TRGB &colour)
    : TAUTODIALOG(parent, width, title, progress_font(), 1)
{
    if (comment)
        m_comment = dynamic_cast<TELEMENTTEXT *>(ADDCOMMENT(comment));
    TPOINT at;
    long w = 0;
    CURRENTPOSITION(&at, &w);
    TRECTANGLE area(at.x, at.y, w, 25);
    m_bar = std::make_unique<TPROGRESSBAR>(this, area, colour, 1);
    ADDSPACE(31);
    // Gives one column for each started hundred of width, roughly, and puts Cancel in the last: a
    // width of 280 makes 380 / 100 = 3 columns and uses column 2.
    long n = (w + 100) / 100;
    NUMBEROFCOLUMNS(n);
    COLUMN(n - 1, -1, 0);
    ADDPUSHBUTTON(const_cast<char *>("Cancel"), 0);
    m_handler = std::make_unique<TPROGRESSDIALOGCEH>(this);
    SETCONTROLEVENTHANDLER(m_handler.get());
    SHOW();
    if (!YIELDS(1))
        m_cancelled = 1;
}

// The handler is detached before it is freed, so no event can reach it afterwards.
TPROGRESSDIALOG::~TPROGRESSDIALOG()
{
    SETCONTROLEVENTHANDLER(nullptr);
    m_bar.reset();
    m_handler.reset();
}

void TPROGRESSDIALOG::SETPERCENT(float fraction)
{
    m_bar->SETPERCENT(fraction);
    if (!YIELDS(1))
        m_cancelled = 1;
}

void TPROGRESSDIALOG::SETCOMMENT(char *text)
{
    if (!m_comment || !text || std::strcmp(m_comment->GETTEXT(), text) == 0)
        return;
    m_comment->SETTEXT(text);
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    // Only the part above the bar is repainted, since the comment stands there.
    TRECTANGLE above(0, 0, client.width, m_bar->GETPOSITION().y);
    INVALIDATE(above, 1);
    UPDATE();
}

TPROGRESSDIALOGCEH::TPROGRESSDIALOGCEH(TPROGRESSDIALOG *dialog)
    : m_dialog(dialog)
{
}

TPROGRESSDIALOGCEH::~TPROGRESSDIALOGCEH() = default;

TBOOLEAN TPROGRESSDIALOGCEH::EXECUTE(unsigned short id, NOTIFICATIONCODES /*code*/)
{
    if (id == 0)
        m_dialog->cancel();
    return 1;
}
