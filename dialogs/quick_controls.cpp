/*
 * Builds ready-to-use controls by making the style calls, creating the window and showing it, all
 * within the constructor. The helpers at the top hold the shared steps: choosing a drawer, setting
 * edit box styles, and creating and showing. Buttons own their drawer and lend the base class a
 * plain pointer, which each destructor chain takes back before the drawer is freed. The area is
 * only read, so a caller can use the same rectangle again.
 */
#include "dialogs/quick_controls.h"

#include "kozsys1/picture/picture.h"

namespace {

constexpr short no_picture = -1;

// Only the first number decides whether there is a drawer. The others are passed on as they are,
// so a -1 among them reaches the drawer as 65535.
std::unique_ptr<TBUTTONDRAWER> drawer_from(short up, short down, short disabled, short mask)
{
    if (up == no_picture)
        return nullptr;
    return std::make_unique<TBUTTONDRAWERTHREEBITMAP>(static_cast<unsigned short>(up), static_cast<unsigned short>(down),
        static_cast<unsigned short>(disabled), static_cast<unsigned short>(mask), 1);
}

// The same rule for pictures: only a null first picture means no drawer, and a null among the
// others is handed on.
std::unique_ptr<TBUTTONDRAWER> drawer_from(TPICTURE *up, TPICTURE *down, TPICTURE *disabled, TPICTURE *mask)
{
    if (!up)
        return nullptr;
    return std::make_unique<TBUTTONDRAWERTHREEBITMAP>(up, down, disabled, mask, 1);
}

// The constructors make their style calls before this, so that the styles are already set when the
// window is created.
void create_and_show(TCONTROL &control)
{
    control.CREATE();
    control.SHOW();
}

// Edit boxes share their scrolling and line settings.
void edit_styles(TEDITBOX &box, TBOOLEAN multiline, bool locked)
{
    box.ENABLEBORDER();
    // A single-line box takes sideways scrolling and is done; the settings below, and the locked
    // flag, concern multi-line boxes only.
    if (!multiline) {
        box.ENABLEHORIZONTALSCROLL();
        return;
    }
    box.ENABLEVERTICALSCROLL();
    box.ENABLEMULTIPLELINES();
    // Locked text and the Return key setting exclude each other here: a box gets one or the other.
    if (locked)
        box.ENABLELOCKEDTEXT();
    else
        box.ENABLERETURNKEY();
}

} // namespace

// Buttons

TQUICKRADIOBUTTON::TQUICKRADIOBUTTON(
    TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TBUTTONGROUP *group, TBUTTONDRAWERRADIOTYPE style)
    : TBUTTON(parent, area.left, area.top, area.width, area.height, text, id)
    , m_drawer(std::make_unique<TBUTTONDRAWERRADIO>(style))
{
    // The button gets a plain pointer while m_drawer keeps the ownership. It is set before the
    // button is shown, so the first painting already uses the drawer.
    ENABLEBUTTONDRAWER(m_drawer.get());
    SETAUTORADIOBUTTON();
    create_and_show(*this);
    // The button joins its group only once it has been created; with a null group it stands alone.
    if (group)
        group->ADDBUTTON(this);
}

// Members are destroyed before the base class, so without this call TBUTTON would still hold a
// pointer to a freed drawer while its own destructor runs. The other buttons with a drawer do the
// same.
TQUICKRADIOBUTTON::~TQUICKRADIOBUTTON() { ENABLEBUTTONDRAWER(nullptr); }

TQUICKCHECKBOX::TQUICKCHECKBOX(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TBUTTONDRAWERCHECKTYPE style)
    : TBUTTON(parent, area.left, area.top, area.width, area.height, text, id)
    , m_drawer(std::make_unique<TBUTTONDRAWERCHECK>(style))
{
    ENABLEBUTTONDRAWER(m_drawer.get());
    // This call is what makes it a two-state box; TQUICK3STATE takes the same drawer type and
    // differs only in calling SETAUTO3STATE.
    SETAUTOCHECKBOX();
    create_and_show(*this);
}

TQUICKCHECKBOX::~TQUICKCHECKBOX() { ENABLEBUTTONDRAWER(nullptr); }

TQUICK3STATE::TQUICK3STATE(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TBUTTONDRAWERCHECKTYPE style)
    : TBUTTON(parent, area.left, area.top, area.width, area.height, text, id)
    , m_drawer(std::make_unique<TBUTTONDRAWERCHECK>(style))
{
    ENABLEBUTTONDRAWER(m_drawer.get());
    SETAUTO3STATE();
    create_and_show(*this);
}

TQUICK3STATE::~TQUICK3STATE() { ENABLEBUTTONDRAWER(nullptr); }

// The constructor that all the public push button constructors end in. It takes over the drawer,
// and the last argument chooses between a default and an ordinary push button.
TQUICKPUSHBUTTON::TQUICKPUSHBUTTON(
    TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, std::unique_ptr<TBUTTONDRAWER> drawer, bool default_button)
    : TBUTTON(parent, area.left, area.top, area.width, area.height, text, id)
    , m_drawer(std::move(drawer))
{
    // Without a drawer the call is left out and the button paints itself.
    if (m_drawer)
        ENABLEBUTTONDRAWER(m_drawer.get());
    if (default_button)
        SETDEFAULTPUSHBUTTON();
    else
        SETPUSHBUTTON();
    create_and_show(*this);
}

// The short arguments select the drawer_from overload for resource numbers; the constructor below
// selects the one for pictures.
TQUICKPUSHBUTTON::TQUICKPUSHBUTTON(
    TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, short up, short down, short disabled, short mask)
    : TQUICKPUSHBUTTON(parent, area, text, id, drawer_from(up, down, disabled, mask), false)
{
}

TQUICKPUSHBUTTON::TQUICKPUSHBUTTON(
    TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TPICTURE *up, TPICTURE *down, TPICTURE *disabled, TPICTURE *mask)
    : TQUICKPUSHBUTTON(parent, area, text, id, drawer_from(up, down, disabled, mask), false)
{
}

TQUICKPUSHBUTTON::~TQUICKPUSHBUTTON() { ENABLEBUTTONDRAWER(nullptr); }

// Differs from the ordinary push button only in passing true, which leads to SETDEFAULTPUSHBUTTON.
TQUICKDEFAULTPUSHBUTTON::TQUICKDEFAULTPUSHBUTTON(
    TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, short up, short down, short disabled, short mask)
    : TQUICKPUSHBUTTON(parent, area, text, id, drawer_from(up, down, disabled, mask), true)
{
}

TQUICKDEFAULTPUSHBUTTON::TQUICKDEFAULTPUSHBUTTON(
    TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TPICTURE *up, TPICTURE *down, TPICTURE *disabled, TPICTURE *mask)
    : TQUICKPUSHBUTTON(parent, area, text, id, drawer_from(up, down, disabled, mask), true)
{
}

// Nothing to do here, as the drawer belongs to TQUICKPUSHBUTTON, whose destructor detaches it.
TQUICKDEFAULTPUSHBUTTON::~TQUICKDEFAULTPUSHBUTTON() = default;

// Edit boxes

TQUICKEDITBOX::TQUICKEDITBOX(TWINDOW *parent, TRECTANGLE &area, char *text, TBOOLEAN multiline, unsigned short id)
    : TEDITBOX(parent, area.left, area.top, area.width, area.height, text, id)
{
    // False leaves the text open to editing, so a multi-line box accepts the Return key.
    edit_styles(*this, multiline, false);
    create_and_show(*this);
}

TQUICKEDITBOX::~TQUICKEDITBOX() = default;

TQUICKTEXTBOX::TQUICKTEXTBOX(TWINDOW *parent, TRECTANGLE &area, char *text, TBOOLEAN multiline, unsigned short id)
    : TEDITBOX(parent, area.left, area.top, area.width, area.height, text, id)
{
    // True locks the text of a multi-line box; otherwise this is built like TQUICKEDITBOX.
    edit_styles(*this, multiline, true);
    create_and_show(*this);
}

TQUICKTEXTBOX::~TQUICKTEXTBOX() = default;

TQUICKPASSWORDBOX::TQUICKPASSWORDBOX(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id)
    : TEDITBOX(parent, area.left, area.top, area.width, area.height, text, id)
{
    // Sets its styles directly instead of through edit_styles, as a password box has no multi-line
    // form.
    ENABLEBORDER();
    ENABLEHORIZONTALSCROLL();
    ENABLEPASSWORD();
    create_and_show(*this);
}

TQUICKPASSWORDBOX::~TQUICKPASSWORDBOX() = default;

TQUICKVALUEBOX::TQUICKVALUEBOX(
    TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, double step, double minimum, double maximum)
    : TEDITBOX(parent, area.left, area.top, area.width, area.height, text, id)
{
    ENABLEBORDER();
    ENABLEHORIZONTALSCROLL();
    ENABLESPINBUTTON();
    CREATE();
    // SPIN has to come between creating and showing, which is why create_and_show is not used: the
    // window exists by then, and the step and limits are in place before the user sees it.
    SPIN(step, minimum, maximum);
    SHOW();
}

// Starts with an empty text, because the number is put in by SETVALUE rather than by the caller.
TQUICKVALUEBOX::TQUICKVALUEBOX(
    TWINDOW *parent, TRECTANGLE &area, double value, unsigned short id, double step, double minimum, double maximum)
    : TEDITBOX(parent, area.left, area.top, area.width, area.height, "", id)
{
    ENABLEBORDER();
    ENABLEHORIZONTALSCROLL();
    ENABLESPINBUTTON();
    CREATE();
    SPIN(step, minimum, maximum);
    // Set after SPIN, so the step and limits are known when the value arrives, and before SHOW, so
    // the box does not appear empty first.
    SETVALUE(value);
    SHOW();
}

TQUICKVALUEBOX::~TQUICKVALUEBOX() = default;

// Lists and bars

TQUICKSTATICCOMBOBOX::TQUICKSTATICCOMBOBOX(TWINDOW *parent, TRECTANGLE &area, unsigned short id)
    : TCOMBOBOX(parent, area.left, area.top, area.width, area.height, id)
{
    // The list style is the one difference from TQUICKEDITCOMBOBOX, which calls EDITDROPDOWNLIST
    // instead.
    DROPDOWNLIST();
    ENABLEBORDER();
    ENABLEVERTICALSCROLLING();
    create_and_show(*this);
}

TQUICKSTATICCOMBOBOX::~TQUICKSTATICCOMBOBOX() = default;

TQUICKEDITCOMBOBOX::TQUICKEDITCOMBOBOX(TWINDOW *parent, TRECTANGLE &area, unsigned short id)
    : TCOMBOBOX(parent, area.left, area.top, area.width, area.height, id)
{
    EDITDROPDOWNLIST();
    ENABLEBORDER();
    ENABLEVERTICALSCROLLING();
    create_and_show(*this);
}

TQUICKEDITCOMBOBOX::~TQUICKEDITCOMBOBOX() = default;

TQUICKLISTBOX::TQUICKLISTBOX(TWINDOW *parent, TRECTANGLE &area, unsigned short id)
    : TLISTBOX(parent, area.left, area.top, area.width, area.height, id)
{
    ENABLEBORDER();
    ENABLEVERTICALSCROLLING();
    USETABSTOPS();
    USEACTUALSIZE();
    create_and_show(*this);
}

TQUICKLISTBOX::~TQUICKLISTBOX() = default;

TQUICKVERTICALSCROLLBAR::TQUICKVERTICALSCROLLBAR(TWINDOW *parent, TRECTANGLE &area, unsigned short id)
    : TSCROLLBAR(parent, area.left, area.top, area.width, area.height, id)
{
    // The direction is a style like the others and so is chosen before the bar is created.
    ENABLEVERTICAL();
    create_and_show(*this);
}

TQUICKVERTICALSCROLLBAR::~TQUICKVERTICALSCROLLBAR() = default;

TQUICKHORIZONTALSCROLLBAR::TQUICKHORIZONTALSCROLLBAR(TWINDOW *parent, TRECTANGLE &area, unsigned short id)
    : TSCROLLBAR(parent, area.left, area.top, area.width, area.height, id)
{
    ENABLEHORIZONTAL();
    create_and_show(*this);
}

TQUICKHORIZONTALSCROLLBAR::~TQUICKHORIZONTALSCROLLBAR() = default;
