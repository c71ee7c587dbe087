// TPREFERENCEFILE: an application's settings as entries of the section
// "Preferences" of a profile file, by default one named after the program
// with ".ini" and placed beside it.
//
// The file's format and the rules for writing it are those of the profile
// service (system/profile.h): keys are compared without regard to case,
// every other line of the file is kept as it was, and each write replaces
// the file atomically, so a crash never leaves half a preference file.
// Integers are read as a leading decimal number with an optional sign, so
// that negative values written with PUTINT read back.
#pragma once

#include "kozsys1/core/types.h"

class TDISK;
class TPATH;

class TPREFERENCEFILE : public TKOZLIBCLASS {
public:
    explicit TPREFERENCEFILE(const char *name = nullptr, TDISK *disk = nullptr, TPATH *path = nullptr);

    short GETSTRING(const char *key, char *out, short size) const;
    void PUTSTRING(const char *key, const char *value);
    short GETINT(const char *key) const;
    void PUTINT(const char *key, short value);
    void REMOVEITEM(const char *key);
    short NUMBEROFARRAYITEMS(const char *key) const;
    short GETARRAYSTRING(const char *key, short index, char *out, short size) const;
    void PUTARRAYSTRING(const char *key, short index, const char *value);
    short GETARRAYINT(const char *key, short index) const;
    void PUTARRAYINT(const char *key, short index, short value);
    void REMOVEARRAYITEM(const char *key, short index);

    // The profile file in drive notation.
    const char *file_path() const { return m_file; }

    static constexpr int max_path = 255;

private:
    char m_file[max_path + 1] {};
};
