// The file chooser: a modal dialog on the virtual screen for opening and
// saving files, in place of the platform's, for TFILEDIALOG.
//
// What it shows: the name box, the file list (the files of the folder that
// match the chosen filter's patterns), the folder (in drive notation) and
// the folder list ("[..]" for the folder above, then the folders inside,
// in brackets), the filter combo box, the drive combo box (the drives of
// the drive table), OK and Cancel.
//
// Choices made here:
// * A filter's pattern may hold several patterns separated by ';'
//   ("*.TXT;*.DOC"); names match as matches_dos_pattern says. Folders and
//   files are listed in the drive table's order (bytes of their names).
// * A click on a file puts its name in the name box; a double click, or
//   Return in the list, chooses it. A double click or Return on a folder
//   opens it. Typing a letter in a list moves to the next entry that
//   begins with it. Choosing a drive opens its current folder.
// * OK with the name box holding:
//   - a pattern (with * or ?): the file list shows it, nothing is chosen;
//   - a folder (relative, absolute or with a drive): the folder opens;
//   - a name: with open, the file must exist ("...\nFile not found." and
//     the dialog stays); with save, its folder must exist, and a file that
//     exists already is replaced only after the question "... already
//     exists.\nDo you want to replace it?" is answered Yes. A name without
//     a '.' gets the default extension when one is given.
// * The result: the full name in drive notation ("C:\WORK\REPORT.TXT"),
//   where the file's own name begins, and the filter chosen (from 1).
// * The dialog has a caption: the title given, or "Open" or "Save As". It
//   opens at the position given, or centred on the screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TWINDOW;

namespace koz {

struct FileChooserRequest {
    TWINDOW *owner { nullptr };
    const char *title { nullptr };
    bool save { false };
    // Description and pattern of each filter.
    std::vector<std::pair<std::string, std::string>> filters;
    int filter_index { 1 };
    std::string folder; // drive notation, "C:\DATA\"; empty: the current one
    std::string name; // the name box's first text
    std::string default_extension; // without the dot
    bool positioned { false };
    int x { 0 };
    int y { 0 };
};

struct FileChooserResult {
    std::string path;
    std::size_t name_offset { 0 };
    int filter_index { 1 };
};

std::optional<FileChooserResult> choose_file(const FileChooserRequest &request);

// Control ids, for the tests that drive the chooser.
namespace file_chooser {
constexpr unsigned short ok_id = 1;
constexpr unsigned short cancel_id = 2;
constexpr unsigned short name_id = 30;
constexpr unsigned short files_id = 31;
constexpr unsigned short folders_id = 32;
constexpr unsigned short filters_id = 33;
constexpr unsigned short drives_id = 34;
} // namespace file_chooser

} // namespace koz
