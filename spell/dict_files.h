// The spell checker's access to its files: finding the dictionary folder,
// matching file names whatever their letter case, and reading and writing
// whole files or parts of them. Everything the checker does with the file
// system goes through here.
//
// Choices made here:
// * Folders are written with '/' and always end with one. The search
//   path is the PATH variable split at ':', the platform's separator, and
//   its elements keep their letter case (folder names are case-sensitive).
// * A file name is matched exactly first; when no such file exists, the
//   folder is searched for a name that differs only in the case of A to Z,
//   and the first one in name order is taken. So dict.d finds dict.D.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TPATH;
class TDISK;

namespace koz::spell_files {

// The folder of the running program, or empty when it cannot be told.
std::string application_directory();

// The folders of the PATH variable, each ending in '/'.
std::vector<std::string> search_path();

// The path of the file name in the folder: the exact name when it exists,
// else an existing name that differs only in letter case, else the name
// as given.
std::string resolve(const std::string &folder, const std::string &name);

// Whether resolve finds an existing regular file.
bool exists(const std::string &folder, const std::string &name);

// Splits a path into its folder (ending in '/', or empty) and its name.
void split_path(const std::string &path, std::string &folder, std::string &name);

// The path of a job's user list: the drive and folder given (each when not
// null) and the file name, or empty when there is no file name.
std::string job_file_path(const std::string &name, TPATH *path, TDISK *disk);

// A file opened for reading; closed when it goes out of scope.
class ReadFile {
public:
    explicit ReadFile(const std::string &path);
    ~ReadFile();
    ReadFile(const ReadFile &) = delete;
    ReadFile &operator=(const ReadFile &) = delete;

    bool is_open() const { return m_fd >= 0; }
    // The length when it was opened.
    std::int64_t length() const { return m_length; }
    bool seek(std::int64_t offset);
    // Reads exactly count bytes; false on a short read or an error.
    bool read(void *buffer, std::size_t count);

private:
    int m_fd { -1 };
    std::int64_t m_length { 0 };
};

enum class WriteStatus { ok, cannot_create, short_write };

// Creates the file anew (replacing it) and writes the bytes.
WriteStatus write_file(const std::string &path, const void *data, std::size_t count);

} // namespace koz::spell_files
