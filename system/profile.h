// The profile service behind preference files: named sections of key=value
// lines in a text file.
//
// Format, as read:
// * Lines end with LF or CR LF. A line whose first non-blank character is
//   '[' and that holds a ']' opens the section named between them. Inside a
//   section a line with '=' is an entry: the key is the text before the
//   first '=' and the value the text after it, both without surrounding
//   blanks. Other lines (comments beginning with ';' or '#', blank lines,
//   anything else) are kept but carry no entry. Lines before the first
//   section belong to none.
// * Section names and keys are compared without regard to the case of A to
//   Z. Where a key appears twice, the first one counts.
// Writing changes only the line of the entry concerned (or adds one line,
// and the section's header line when the section is new), keeping every
// other byte of the file. New lines end the way the file's first line does.
// A key that cannot be written as such a line (empty, holding '=', CR or
// LF, or beginning with '[', ';' or '#') is not written, and CR and LF in a
// value become spaces, so that no value can add lines or sections of its
// own. Each change of the file is atomic (see replace_file_atomically),
// made under an operating-system lock on the file's folder so that programs
// on one machine never lose each other's changes; a change that cannot be
// written returns false and leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

namespace koz {

class ProfileText {
public:
    explicit ProfileText(std::string text)
        : m_text(std::move(text))
    {
    }

    // True and the value when the section holds the key.
    bool find(std::string_view section, std::string_view key, std::string &value) const;
    // Writes key=value into the section (a null value removes the entry).
    // False when nothing changed or the key cannot be written.
    bool set(std::string_view section, std::string_view key, const char *value);

    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

// True when a key can be written as an entry line.
bool is_writable_profile_key(std::string_view key);

// The value of key in section of the file at host, or the default; copies at
// most size - 1 characters and a terminator into out and returns the number
// of characters copied.
int read_profile_string(const std::string &host, std::string_view section, std::string_view key, const char *fallback, char *out, int size);
// The value read as an integer: an optional sign and the leading decimal
// digits, 0 when missing or not a number, in 32-bit arithmetic.
long read_profile_int(const std::string &host, std::string_view section, std::string_view key);
// Writes or (with a null value) removes an entry; false when the file could
// not be written.
bool write_profile_string(const std::string &host, std::string_view section, std::string_view key, const char *value);

// The leading decimal number of a text, as read_profile_int reads it.
long leading_number(std::string_view text);

} // namespace koz
