// The quick controls: ready-made controls placed in any window with one
// constructor call. Each applies its fixed style settings, creates the
// control and shows it; the buttons paint through a drawer of their own,
// which they free when they are destroyed. No font is set: the controls use
// the default font.
//
// Choices made here:
// * A push button built from pictures whose first picture is null has no
//   drawer, and the pictures stay the caller's; built from resource
//   numbers, a first number of -1 (0xFFFF) means the same.
// * The button kinds derive from TBUTTON and keep every operation of it;
//   the drawer goes before the button, so nothing paints through a drawer
//   that has gone.
#pragma once

#include "dialogs/button_drawer_bitmap.h"
#include "dialogs/button_drawer_check.h"
#include "kozsys1/controls/button.h"
#include "kozsys1/controls/combo_box.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/controls/list_box.h"
#include "kozsys1/controls/scroll_bar.h"

#include <memory>

class TPICTURE;

class TQUICKRADIOBUTTON : public TBUTTON {
public:
    TQUICKRADIOBUTTON(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TBUTTONGROUP *group, TBUTTONDRAWERRADIOTYPE style);
    ~TQUICKRADIOBUTTON() override;

private:
    std::unique_ptr<TBUTTONDRAWER> m_drawer;
};

class TQUICKCHECKBOX : public TBUTTON {
public:
    TQUICKCHECKBOX(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TBUTTONDRAWERCHECKTYPE style);
    ~TQUICKCHECKBOX() override;

private:
    std::unique_ptr<TBUTTONDRAWER> m_drawer;
};

class TQUICK3STATE : public TBUTTON {
public:
    TQUICK3STATE(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TBUTTONDRAWERCHECKTYPE style);
    ~TQUICK3STATE() override;

private:
    std::unique_ptr<TBUTTONDRAWER> m_drawer;
};

class TQUICKPUSHBUTTON : public TBUTTON {
public:
    TQUICKPUSHBUTTON(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, short up, short down, short disabled, short mask);
    TQUICKPUSHBUTTON(
        TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TPICTURE *up, TPICTURE *down, TPICTURE *disabled, TPICTURE *mask);
    ~TQUICKPUSHBUTTON() override;

    // Our own: the drawer, or null when the button paints itself.
    TBUTTONDRAWER *drawer() const { return m_drawer.get(); }

protected:
    TQUICKPUSHBUTTON(
        TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, std::unique_ptr<TBUTTONDRAWER> drawer, bool default_button);

private:
    std::unique_ptr<TBUTTONDRAWER> m_drawer;
};

class TQUICKDEFAULTPUSHBUTTON : public TQUICKPUSHBUTTON {
public:
    TQUICKDEFAULTPUSHBUTTON(
        TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, short up, short down, short disabled, short mask);
    TQUICKDEFAULTPUSHBUTTON(
        TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, TPICTURE *up, TPICTURE *down, TPICTURE *disabled, TPICTURE *mask);
    ~TQUICKDEFAULTPUSHBUTTON() override;
};

class TQUICKEDITBOX : public TEDITBOX {
public:
    TQUICKEDITBOX(TWINDOW *parent, TRECTANGLE &area, char *text, TBOOLEAN multiline, unsigned short id);
    ~TQUICKEDITBOX() override;
};

class TQUICKTEXTBOX : public TEDITBOX {
public:
    TQUICKTEXTBOX(TWINDOW *parent, TRECTANGLE &area, char *text, TBOOLEAN multiline, unsigned short id);
    ~TQUICKTEXTBOX() override;
};

class TQUICKPASSWORDBOX : public TEDITBOX {
public:
    TQUICKPASSWORDBOX(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id);
    ~TQUICKPASSWORDBOX() override;
};

class TQUICKVALUEBOX : public TEDITBOX {
public:
    TQUICKVALUEBOX(TWINDOW *parent, TRECTANGLE &area, char *text, unsigned short id, double step, double minimum, double maximum);
    TQUICKVALUEBOX(TWINDOW *parent, TRECTANGLE &area, double value, unsigned short id, double step, double minimum, double maximum);
    ~TQUICKVALUEBOX() override;
};

class TQUICKSTATICCOMBOBOX : public TCOMBOBOX {
public:
    TQUICKSTATICCOMBOBOX(TWINDOW *parent, TRECTANGLE &area, unsigned short id);
    ~TQUICKSTATICCOMBOBOX() override;
};

class TQUICKEDITCOMBOBOX : public TCOMBOBOX {
public:
    TQUICKEDITCOMBOBOX(TWINDOW *parent, TRECTANGLE &area, unsigned short id);
    ~TQUICKEDITCOMBOBOX() override;
};

class TQUICKLISTBOX : public TLISTBOX {
public:
    TQUICKLISTBOX(TWINDOW *parent, TRECTANGLE &area, unsigned short id);
    ~TQUICKLISTBOX() override;
};

class TQUICKVERTICALSCROLLBAR : public TSCROLLBAR {
public:
    TQUICKVERTICALSCROLLBAR(TWINDOW *parent, TRECTANGLE &area, unsigned short id);
    ~TQUICKVERTICALSCROLLBAR() override;
};

class TQUICKHORIZONTALSCROLLBAR : public TSCROLLBAR {
public:
    TQUICKHORIZONTALSCROLLBAR(TWINDOW *parent, TRECTANGLE &area, unsigned short id);
    ~TQUICKHORIZONTALSCROLLBAR() override;
};
