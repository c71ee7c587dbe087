// TFILEFILTER and TFILEDIALOG: the open and save dialogs with a chain of
// filters, starting in the folder given by a TDISK and TPATH pair or in the
// folder chosen last, and giving back the chosen name, drive and folder
// separately. The current drive and folder are the same afterwards as
// before, whatever the user did; a cancelled dialog changes nothing.
//
// Choices made here:
// * A description keeps at most 31 characters (the rest is cut). A pattern
//   keeps at most 7: of a list of patterns separated by ';' the whole
//   patterns that fit are kept, and a single pattern longer than 7 gives
//   an empty pattern, which matches no file, rather than a cut one that
//   would match other files than it says.
// * An initial name longer than 255 characters is cut at 255.
// * A chosen file whose name (without its folder) is longer than 31
//   characters does not fit the caller's name buffer: the dialog says so in
//   a message box and gives 0 with nothing changed.
// * Dialogs open centred on the screen.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/primitives.h"

#include <memory>

class TWINDOW;
class TDISK;
class TPATH;

class TFILEFILTER : public TKOZLIBCLASS {
public:
    TFILEFILTER(char *description, char *pattern);
    ~TFILEFILTER() override;
    TFILEFILTER(const TFILEFILTER &) = delete;
    TFILEFILTER &operator=(const TFILEFILTER &) = delete;

    // Hangs the filter at the end of the chain, which takes it over.
    void APPEND(TFILEFILTER *filter);

    // Our own.
    const char *description() const { return m_description; }
    const char *pattern() const { return m_pattern; }
    const TFILEFILTER *next() const { return m_next.get(); }

private:
    char m_description[32] {};
    char m_pattern[8] {};
    std::unique_ptr<TFILEFILTER> m_next;
};

class TFILEDIALOG : public TKOZLIBCLASS {
public:
    TFILEDIALOG(TWINDOW *owner, TBOOLEAN last_folder);
    ~TFILEDIALOG() override;

    TBOOLEAN OPENFILE(char *name, TPATH *path, TDISK *disk, char *title, TFILEFILTER *filters, short *index);
    TBOOLEAN SAVEFILE(char *name, TPATH *path, TDISK *disk, char *title, TFILEFILTER *filters, short *index);

private:
    TBOOLEAN run(bool save, char *name, TPATH *path, TDISK *disk, char *title, TFILEFILTER *filters, short *index);

    TWINDOW *m_owner;
    TBOOLEAN m_last_folder;
};
