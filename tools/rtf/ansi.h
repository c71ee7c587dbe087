// Conversion between the Windows ANSI code page of the framework's texts
// and UTF-8, for the rtf tool.
#pragma once

#include <cstdint>
#include <string>

namespace rtf_tool {

// Appends the UTF-8 form of one ANSI byte. The five bytes that the code
// page leaves unassigned become U+FFFD.
void append_utf8(std::string &out, std::uint8_t byte);

// Converts UTF-8 text to ANSI bytes; characters the code page lacks, and
// malformed sequences, become a question mark.
std::string utf8_to_ansi(const std::string &text);

} // namespace rtf_tool
