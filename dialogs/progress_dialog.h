// TPROGRESSDIALOG: a modeless auto-layout dialog with an optional comment, a
// progress bar and a "Cancel" button. The long operation calls SETPERCENT,
// which also lets pending input through so that the dialog stays
// responsive, and asks HASBEENCANCELED whether the user pressed Cancel or
// the window system asked to stop.
//
// The dialog is shown by its constructor and stays up until it is
// destroyed; it does not close itself when cancelled.
#pragma once

#include "dialogs/auto_dialog.h"
#include "dialogs/progress_bar.h"
#include "kozsys1/window/events.h"

#include <memory>

class TPROGRESSDIALOG;
class TELEMENTTEXT;

class TPROGRESSDIALOGCEH : public TCONTROLEVENTHANDLER {
public:
    explicit TPROGRESSDIALOGCEH(TPROGRESSDIALOG *dialog);
    ~TPROGRESSDIALOGCEH() override;
    TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code) override;

private:
    TPROGRESSDIALOG *m_dialog;
};

class TPROGRESSDIALOG : public TAUTODIALOG {
public:
    TPROGRESSDIALOG(TWINDOW *parent, long width, char *title, char *comment, TRGB &colour);
    ~TPROGRESSDIALOG() override;

    // Replaces the first line of the comment (not wrapped again); nothing
    // without a comment or when the text is the one shown.
    void SETCOMMENT(char *text);
    void SETPERCENT(float fraction);
    TBOOLEAN HASBEENCANCELED() const { return m_cancelled; }

    // Our own.
    void cancel() { m_cancelled = 1; }
    TPROGRESSBAR *progress_bar() const { return m_bar.get(); }

private:
    static TFONT &progress_font();

    std::unique_ptr<TPROGRESSDIALOGCEH> m_handler;
    TELEMENTTEXT *m_comment { nullptr };
    std::unique_ptr<TPROGRESSBAR> m_bar;
    TBOOLEAN m_cancelled { 0 };
};
