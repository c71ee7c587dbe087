// TPATH: a directory, held without its drive as an absolute text that begins
// and ends with a backslash (\DATA\LETTERS\).
//
// Choices made here:
// * A directory search lists the whole directory at FINDFIRST and hands out
//   its matches one by one in byte order of their names, so that every run
//   sees them in the same order. Assignment copies the listing, so a copy
//   can continue the search on its own. Names longer than 31 characters are
//   not reported, and neither are names that begin with '.', which on this
//   platform are the hidden entries as well as "." and "..".
// * Letter case is ignored in patterns, as it is when names are resolved.
// * FILEEXISTS first mounts the path and gives 0 when that fails, rather
//   than looking in whatever directory happens to be current.
// * COPY refuses (gives 0) to copy a file onto itself, which would otherwise
//   destroy it: creating the target would remove the source.
// * HASSUBDIRECTORIES and NUMBEROFSUBDIRECTORIES run a search of their own
//   and leave an open FINDFIRST/FINDNEXT enumeration undisturbed.
// * GETPATH of an empty path gives the empty text.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/platform/drives.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TDISK;

// What a directory search found.
enum TFINDFILETYPE : std::uint16_t {
    FINDNOTHING = 0,
    FINDFILE = 1,
    FINDDIRECTORY = 2,
};

class TPATH : public TKOZLIBCLASS {
public:
    explicit TPATH(const char *path);
    TPATH();
    ~TPATH() override;
    TPATH(const TPATH &) = default;
    TPATH &operator=(const TPATH &) = default;

    // Copies the directory text with its closing backslash into out (at
    // least 128 bytes); 0 if out is null.
    TBOOLEAN GETPATH(char *out);
    TBOOLEAN SETPATH(const char *path);
    TBOOLEAN MOUNT();
    TBOOLEAN CREATE();
    TBOOLEAN DELETE(const char *name);
    TBOOLEAN COPY(const char *source, const char *target, TPATH &targetpath, TDISK &targetdisk);
    TBOOLEAN FILEEXISTS(const char *name);
    // Found names are written to out, which holds at least 32 bytes.
    TFINDFILETYPE FINDFIRST(const char *pattern, char *out);
    TFINDFILETYPE FINDNEXT(char *out);
    TBOOLEAN HASSUBDIRECTORIES();
    long NUMBEROFSUBDIRECTORIES();

    // The longest directory text kept, terminator excluded.
    static constexpr int max_text = 127;

private:
    TFINDFILETYPE next_match(char *out);
    long count_subdirectories(bool stop_at_first);

    char m_path[max_text + 1] {};
    TBOOLEAN m_searching { 0 };
    std::vector<koz::FoundEntry> m_found;
    std::size_t m_next { 0 };
};
