// The spell checker's access to its files: finding the dictionary folder,
// naming the files in it, and reading and writing whole files or parts of
// them. Everything the checker does with files goes through here, and from
// here through the path layer (drive notation, host_path) and the platform's
// file calls.
//
// Choices made here:
// * Folders are kept in drive notation and end with a backslash, such as
//   C:\USR\SHARE\DICT\. The search path is the PATH variable split at ':',
//   the platform's separator; each element is made absolute and turned into
//   drive notation. An element that lies on no drive is passed over.
// * File names are matched as the path layer matches them: the exact
//   spelling first, else the one entry whose name differs only in the case
//   of A to Z. So dict.d finds dict.D.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TPATH;
class TDISK;

namespace koz::spell_files {

// The folder of the running program, or empty when it lies on no drive.
std::string application_directory();

// The folders of the PATH variable.
std::vector<std::string> search_path();

// A folder given by the user, as a host path or in drive notation.
std::string folder_of(const std::string &text);

// Whether the file exists as a regular file that can be read.
bool exists(const std::string &name);

// The path of a job's user list: the drive and folder given (each when not
// null) and the file name, or empty when there is no file name.
std::string job_file_path(const std::string &name, TPATH *path, TDISK *disk);

// A folder (in drive notation) held open while the dictionary's files are
// read from it, so that each file is opened relative to it and no path is
// looked up again; let go when it goes out of scope.
class Folder {
public:
    Folder() = default;
    explicit Folder(const std::string &folder);
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;

    bool is_open() const { return m_handle >= 0; }
    int handle() const { return m_handle; }
    // Whether the folder holds a regular file that can be read under
    // exactly this spelling; its length in length.
    bool holds(const char *file_name, std::int64_t &length) const;

private:
    int m_handle { -1 };
};

// A file (in drive notation) opened for reading; closed when it goes out of
// scope.
class ReadFile {
public:
    explicit ReadFile(const std::string &name);
    // The file of that name in an open folder; where the folder is not open
    // or has no file of exactly that spelling, name (the same file in drive
    // notation) is opened as above, which also finds another letter case.
    ReadFile(const Folder &folder, const char *file_name, const std::string &name);
    ~ReadFile();
    ReadFile(const ReadFile &) = delete;
    ReadFile &operator=(const ReadFile &) = delete;

    bool is_open() const { return m_handle >= 0; }
    // The length when it was opened.
    std::int64_t length() const { return m_length; }
    // Moves to an offset within the file; false beyond its end.
    bool seek(std::int64_t offset);
    // Reads exactly count bytes; false on a short read or an error.
    bool read(void *buffer, std::size_t count);

private:
    int m_handle { -1 };
    std::int64_t m_length { 0 };
    std::int64_t m_position { 0 };
};

enum class WriteStatus { ok, cannot_create, short_write };

// Creates the file (in drive notation) anew, replacing it, and writes the
// bytes.
WriteStatus write_file(const std::string &name, const void *data, std::size_t count);

} // namespace koz::spell_files
