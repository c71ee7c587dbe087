/*
 * Keeps a directory as text and turns it into the current directory whenever work has to be done
 * in it. Operations on files call MOUNT first and then pass plain names to koz::host_path, so they
 * leave the process in this directory. The text carries no drive, so the wanted disk must be
 * mounted beforehand. A search takes one listing in FINDFIRST, and next_match then walks it with
 * m_next as the cursor.
 */
#include "system/path.h"

#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/file_io.h"
#include "system/disk.h"
#include "system/file.h"

#include <cstring>
#include <string>

TPATH::TPATH(const char *path) { SETPATH(path); }

// Takes the current directory of the current drive. If it is too long to keep whole, the text
// stays empty.
TPATH::TPATH()
{
    std::string current = koz::current_directory(koz::current_drive());
    if (current.empty() || current.back() != '\\')
        current.push_back('\\');
    if (current.size() <= static_cast<std::size_t>(max_text))
        koz::copy_bounded(m_path, sizeof m_path, current);
}

TPATH::~TPATH() = default;

// Puts back the closing backslash that MOUNT takes off, and does so in m_path itself. The length
// test leaves room for the backslash and the terminator.
TBOOLEAN TPATH::GETPATH(char *out)
{
    if (out == nullptr)
        return 0;
    std::size_t length = std::strlen(m_path);
    if (length > 0 && m_path[length - 1] != '\\' && length < sizeof m_path - 1) {
        m_path[length] = '\\';
        m_path[length + 1] = '\0';
    }
    koz::copy_bounded(out, sizeof m_path, m_path);
    return 1;
}

// The result is 1 in every case; a text that could not be kept shows only as an empty path.
TBOOLEAN TPATH::SETPATH(const char *path)
{
    m_path[0] = '\0';
    if (path == nullptr)
        return 1;
    // A text too long to keep whole names no directory, rather than the one
    // that its first characters happen to name.
    if (std::strlen(path) > static_cast<std::size_t>(max_text))
        return 1;
    std::string text = path;
    koz::DosNameParts parts = koz::split_dos_name(koz::apply_directory_rule(text));
    // A relative text is completed from the current drive's directory, so the result depends on
    // what is mounted at this moment. A leading "X:" is cut off first, or it would land in the
    // middle of the joined text.
    if (parts.directory.empty() || parts.directory.front() != '\\') {
        std::string relative = text.size() >= 2 && text[1] == ':' ? text.substr(2) : text;
        std::string joined = koz::current_directory(koz::current_drive());
        if (joined.empty() || joined.back() != '\\')
            joined.push_back('\\');
        joined += relative;
        parts = koz::split_dos_name(koz::apply_directory_rule(joined));
    }
    std::string directory = parts.directory;
    if (directory.empty() || directory.back() != '\\')
        directory.push_back('\\');
    // Checked again because joining can make a short text too long; m_path then keeps the empty
    // text set at the start.
    if (directory.size() <= static_cast<std::size_t>(max_text))
        koz::copy_bounded(m_path, sizeof m_path, directory);
    return 1;
}

TBOOLEAN TPATH::MOUNT()
{
    std::size_t length = std::strlen(m_path);
    if (length > 1 && m_path[length - 1] == '\\')
        m_path[length - 1] = '\0';
    return koz::change_directory(m_path) ? 1 : 0;
}

TBOOLEAN TPATH::CREATE()
{
    if (m_path[0] == '\0')
        return 1;
    koz::DosNameParts parts = koz::split_dos_name(koz::apply_directory_rule(m_path));
    const std::string &directory = parts.directory;
    if (directory.empty())
        return 1;
    std::size_t at = 0;
    if (directory.front() == '\\') {
        if (!koz::change_directory("\\"))
            return 0;
        at = 1;
    }
    while (at < directory.size()) {
        std::size_t end = directory.find('\\', at);
        if (end == std::string::npos)
            end = directory.size();
        std::string component = directory.substr(at, end - at);
        at = end + 1;
        // Doubled backslashes give empty components, which name nothing to enter.
        if (component.empty())
            continue;
        if (koz::change_directory(component))
            continue;
        // The component is resolved in the directory entered just before, so each level must be
        // entered before the next is made.
        if (!koz::make_directory(koz::host_path(component)) || !koz::change_directory(component))
            return 0;
    }
    return 1;
}

TBOOLEAN TPATH::DELETE(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    if (!MOUNT())
        return 0;
    return koz::remove_file(koz::host_path(name)) ? 1 : 0;
}

// Mounting the target first shows that it can be reached before the source is opened. noted is set
// up before that, so that the source's drive can be mounted again, and this path comes last to
// leave the source directory current.
TBOOLEAN TPATH::COPY(const char *source, const char *target, TPATH &targetpath, TDISK &targetdisk)
{
    TDISK noted;
    if (source == nullptr || target == nullptr || source[0] == '\0' || target[0] == '\0')
        return 0;
    if (!targetdisk.MOUNT() || !targetpath.MOUNT() || !noted.MOUNT() || !MOUNT())
        return 0;
    TFILE from(source, this, &noted, OPENEXISTING);
    if (!from.OPENED())
        return 0;
    return from.COPY(target, targetpath, targetdisk);
}

// Only the name and extension count; a directory given in name is ignored in favour of this path.
TBOOLEAN TPATH::FILEEXISTS(const char *name)
{
    if (name == nullptr || !MOUNT())
        return 0;
    koz::DosNameParts parts = koz::split_dos_name(name);
    std::string file = parts.name + parts.extension;
    return !file.empty() && koz::path_exists(koz::host_path(file)) ? 1 : 0;
}

// Drops any earlier search first, so a failure here also makes FINDNEXT give FINDNOTHING.
TFINDFILETYPE TPATH::FINDFIRST(const char *pattern, char *out)
{
    m_searching = 0;
    m_found.clear();
    m_next = 0;
    if (pattern == nullptr || !MOUNT())
        return FINDNOTHING;
    m_found = koz::list_directory(koz::host_path(""), pattern);
    if (m_found.empty())
        return FINDNOTHING;
    m_searching = 1;
    return next_match(out);
}

TFINDFILETYPE TPATH::FINDNEXT(char *out)
{
    if (!m_searching)
        return FINDNOTHING;
    return next_match(out);
}

// m_next moves past skipped entries too. At the end the listing is released and m_searching
// cleared, so further FINDNEXT calls keep giving FINDNOTHING.
TFINDFILETYPE TPATH::next_match(char *out)
{
    while (m_next < m_found.size()) {
        const koz::FoundEntry &entry = m_found[m_next++];
        if (entry.name.empty() || entry.name[0] == '.')
            continue;
        if (out != nullptr)
            koz::copy_bounded(out, max_text + 1, entry.name);
        return entry.is_directory ? FINDDIRECTORY : FINDFILE;
    }
    m_searching = 0;
    m_found.clear();
    m_next = 0;
    return FINDNOTHING;
}

// Uses a listing of its own, so m_found and m_next keep their state. A path that cannot be mounted
// counts as having no subdirectories.
long TPATH::count_subdirectories(bool stop_at_first)
{
    if (!MOUNT())
        return 0;
    long count = 0;
    for (const koz::FoundEntry &entry : koz::list_directory(koz::host_path(""), "*.")) {
        if (entry.is_directory && !entry.name.empty() && entry.name[0] != '.') {
            ++count;
            if (stop_at_first)
                break;
        }
    }
    return count;
}

TBOOLEAN TPATH::HASSUBDIRECTORIES() { return count_subdirectories(true) > 0 ? 1 : 0; }

long TPATH::NUMBEROFSUBDIRECTORIES() { return count_subdirectories(false); }
