/*
 * Runs the open and save dialogs and keeps the filter chains they offer. Both dialogs go through
 * run, which mounts the starting drive and folder, builds a request for the file chooser and
 * splits the chosen path into drive, folder and name. An accepted choice goes to the caller's
 * objects and also to the shared drive and folder, where a later dialog may start.
 */
#include "dialogs/file_dialog.h"

#include "frame/shared_folder.h"
#include "kozsys1/controls/file_chooser.h"
#include "kozsys1/platform/message_box.h"
#include "kozsys1/window/window.h"
#include "system/disk.h"
#include "system/path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t description_limit = 31;
// Each limit is one less than its buffer, which leaves room for the closing zero.
constexpr std::size_t pattern_limit = 7;
constexpr std::size_t name_buffer_limit = 255;
constexpr std::size_t title_limit = 31;

// The whole patterns of a ';' list that fit in the limit.
std::string fitting_patterns(const char *patterns)
{
    std::string all = patterns ? patterns : "";
    if (all.size() <= pattern_limit)
        return all;
    // A ';' right after the seventh character still counts: "*.c;*.h;*.cpp" is cut at index 7 and
    // gives "*.c;*.h".
    std::size_t cut = all.rfind(';', pattern_limit);
    return cut == std::string::npos ? std::string() : all.substr(0, cut);
}

// The target needs room for limit + 1 bytes.
void copy_limited(char *to, const std::string &from, std::size_t limit)
{
    std::size_t n = std::min(from.size(), limit);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

} // namespace

// Filters

TFILEFILTER::TFILEFILTER(char *description, char *pattern)
{
    copy_limited(m_description, description ? description : "", description_limit);
    copy_limited(m_pattern, fitting_patterns(pattern), pattern_limit);
}

TFILEFILTER::~TFILEFILTER()
{
    // The rest of the chain goes first, without a recursion as deep as the
    // chain is long.
    std::unique_ptr<TFILEFILTER> rest = std::move(m_next);
    // Each filter gives up its successor before it is deleted, so its own destructor finds no
    // chain to walk.
    while (rest)
        rest = std::move(rest->m_next);
}

void TFILEFILTER::APPEND(TFILEFILTER *filter)
{
    // Appending a filter to itself would make it own itself.
    if (!filter || filter == this)
        return;
    TFILEFILTER *last = this;
    while (last->m_next)
        last = last->m_next.get();
    // The filter must come from new and belong to no other chain, since it is deleted with this
    // one. Filters already hanging from it come along.
    last->m_next.reset(filter);
}

// Dialogs

TFILEDIALOG::TFILEDIALOG(TWINDOW *owner, TBOOLEAN last_folder)
    : m_owner(owner)
    , m_last_folder(last_folder)
{
}

TFILEDIALOG::~TFILEDIALOG() = default;

TBOOLEAN TFILEDIALOG::OPENFILE(char *name, TPATH *path, TDISK *disk, char *title, TFILEFILTER *filters, short *index)
{
    return run(false, name, path, disk, title, filters, index);
}

TBOOLEAN TFILEDIALOG::SAVEFILE(char *name, TPATH *path, TDISK *disk, char *title, TFILEFILTER *filters, short *index)
{
    return run(true, name, path, disk, title, filters, index);
}

TBOOLEAN TFILEDIALOG::run(bool save, char *name, TPATH *path, TDISK *disk, char *title, TFILEFILTER *filters, short *index)
{
    if (!name || !path || !disk)
        return 0;
    // Made before the MOUNT calls below, and mounted again at the end to bring back the drive and
    // folder.
    TDISK current_disk;
    TPATH current_path;

    TDISK &start_disk = m_last_folder ? koz::shared_disk() : *disk;
    TPATH &start_path = m_last_folder ? koz::shared_path() : *path;
    start_disk.MOUNT();
    start_path.MOUNT();
    char drive_text[8] = {};
    std::vector<char> folder_text(512, '\0');
    start_disk.GETDISK(drive_text);
    start_path.GETPATH(folder_text.data());

    koz::FileChooserRequest request;
    request.owner = m_owner;
    request.title = title;
    request.save = save;
    for (const TFILEFILTER *f = filters; f; f = f->next())
        request.filters.emplace_back(f->description(), f->pattern());
    request.filter_index = index ? *index : 1;
    request.folder = std::string(drive_text) + folder_text.data();
    request.name = std::string(name).substr(0, name_buffer_limit);
    // The extension starts after the first dot, so "a.b.c" gives "b.c".
    if (const char *dot = std::strchr(request.name.c_str(), '.'))
        request.default_extension = dot + 1;

    TBOOLEAN result = 0;
    if (auto chosen = koz::choose_file(request)) {
        std::string file_name = chosen->path.substr(chosen->name_offset);
        // Tested before anything is stored, so a refused name leaves the caller's values and the
        // shared folder as they were.
        if (file_name.size() > title_limit) {
            koz::show_message_box((file_name + "\nThe name is too long for this program.").c_str(),
                title ? title : (save ? "Save As" : "Open"), koz::MessageButtons::ok, koz::MessageIcon::warning);
        } else {
            char drive[8];
            // For "D:\docs\a.txt" the drive is "D:" and the folder, without its first two
            // characters, is "\docs\".
            std::snprintf(drive, sizeof drive, "%c:", chosen->path.empty() ? 'C' : chosen->path[0]);
            disk->SETDISK(drive);
            // The shared pair is updated even if this dialog did not start from it.
            koz::shared_disk().SETDISK(drive);
            std::string folder = chosen->path.substr(0, chosen->name_offset);
            folder = folder.size() > 2 ? folder.substr(2) : std::string("\\");
            path->SETPATH(folder.c_str());
            koz::shared_path().SETPATH(folder.c_str());
            copy_limited(name, file_name, title_limit);
            if (index)
                *index = static_cast<short>(chosen->filter_index);
            result = 1;
        }
    }
    // Cancelled, refused and accepted choices all pass through here.
    if (m_owner)
        m_owner->SETWINDOWFOCUS();
    current_disk.MOUNT();
    current_path.MOUNT();
    return result;
}
