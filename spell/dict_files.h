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

// The same for a file in a folder (in drive notation) under exactly this
// spelling: a file that is not there costs no search of the folder for
// another letter case.
bool exists_as_spelled(const std::string &folder, const std::string &file_name);

// The path of a job's user list: the drive and folder given (each when not
// null) and the file name, or empty when there is no file name.
std::string job_file_path(const std::string &name, TPATH *path, TDISK *disk);

// A file (in drive notation) opened for reading; closed when it goes out of
// scope.
class ReadFile {
public:
    explicit ReadFile(const std::string &name);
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
