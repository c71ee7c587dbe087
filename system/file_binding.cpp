// Binding a file onto the end of a program, and finding it there again.
#include "kozsys1/core/byte_order.h"
#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "system/disk.h"
#include "system/file.h"
#include "system/path.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Both the buffer size and the step of append_file; BINDWITHEXECUTABLE checks that the buffer
// really got this length before copying through it.
constexpr std::size_t bind_piece = 65536;
// The picture must state exactly this size, and this many bytes are overwritten in the program, so
// the new image always fills the old one's place.
constexpr std::int64_t icon_image_size = 744;
constexpr std::uint16_t icon_type = 0x8003;

std::string file_part(const char *name)
{
    koz::DosNameParts parts = koz::split_dos_name(koz::apply_directory_rule(name));
    return parts.name + parts.extension;
}

// Mounts the disk before the path, because a TPATH holds no drive and applies to whichever is
// current. The mounted drive and directory stay current afterwards. An empty result stands for any
// failure.
std::string host_of(const char *name, TPATH *path, TDISK *disk)
{
    if (name == nullptr || (disk != nullptr && !disk->MOUNT()) || (path != nullptr && !path->MOUNT()))
        return {};
    std::string file = file_part(name);
    return file.empty() ? std::string() : koz::host_path(file);
}

// Appends the bytes of an open file to another at offset; false on an
// error. The offset moves past what was written.
bool append_file(koz::FileHandle from, std::int64_t length, koz::FileHandle to, std::int64_t &offset, TMEMBLOCK &buffer)
{
    // For a length of 150000 the pieces are 65536, 65536 and 18928 bytes. A length of 0 copies
    // nothing and succeeds, so an empty file can be bound.
    for (std::int64_t at = 0; at < length; at += static_cast<std::int64_t>(bind_piece)) {
        auto piece = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(bind_piece), length - at));
        // A short read counts as an error: the trailer is computed from the full lengths and would
        // not fit a shorter copy.
        if (koz::read_at(from, at, buffer.PTR(0), piece) != static_cast<std::int64_t>(piece)
            || !koz::write_at(to, offset, buffer.PTR(0), piece))
            return false;
        offset += static_cast<std::int64_t>(piece);
    }
    return true;
}

} // namespace

// Finds the bound data through the last six bytes: 'J', 'M' and a little-endian 32-bit offset.
// With a program of 1000 bytes and 200 bound bytes the file has 1206; the trailer at 1200 holds
// 1000, which is the result. 0 stands for a file that cannot be opened as well as for one without
// a trailer.
long TFILE::GETPOSINTOEXECUTABLE()
{
    koz::DosNameParts parts = koz::split_dos_name(m_name);
    bool named_exe = koz::equal_ignoring_case(parts.extension, ".exe");
    if (!OPEN())
        return 0;
    long result = 0;
    unsigned char magic[4] {};
    // The magic is read only when the extension does not settle the matter. Its literal is split
    // because "\x7FE" would take the E as a further hex digit.
    bool is_program = named_exe
        || (koz::read_at(m_handle, 0, magic, 4) == 4
            && std::memcmp(magic,
                   "\x7F"
                   "ELF",
                   4)
                == 0);
    // The length test comes first, so that m_length - 6 cannot be negative.
    unsigned char trailer[6] {};
    if (is_program && m_length >= 6 && koz::read_at(m_handle, m_length - 6, trailer, 6) == 6 && trailer[0] == 'J' && trailer[1] == 'M') {
        std::uint32_t offset = koz::le32(trailer + 2);
        // The bound data begins behind the program: an offset beyond the
        // bytes in front of the trailer cannot be one.
        if (offset <= static_cast<std::uint32_t>(m_length - 6))
            result = static_cast<long>(offset);
    }
    CLOSE();
    return result;
}

// Writes the program, then this file, then the trailer that GETPOSINTOEXECUTABLE looks for. A
// failed icon replacement does not change the result, since replace_icon reports nothing.
TBOOLEAN TFILE::BINDWITHEXECUTABLE(const char *exe, TPATH *exepath, TDISK *exedisk, const char *output, TPATH *outputpath,
    TDISK *outputdisk, const char *icon, TPATH *iconpath, TDISK *icondisk)
{
    if (exe == nullptr || output == nullptr)
        return 0;
    // Creating the output anew would destroy it if it were one of the two
    // inputs.
    std::string output_host = host_of(output, outputpath, outputdisk);
    std::string exe_host = host_of(exe, exepath, exedisk);
    // mount() has to run before host_path(m_name): the two host_of calls have left other
    // directories current, and the plain name would be resolved there.
    if (output_host.empty() || exe_host.empty() || koz::same_file(output_host, exe_host) || !mount()
        || koz::same_file(output_host, koz::host_path(m_name)))
        return 0;

    TFILE out(output, outputpath, outputdisk, CREATEREPLACE);
    if (!out.CREATED())
        return 0;
    TFILE program(exe, exepath, exedisk, OPENEXISTING);
    if (!program.OPENED())
        return 0;
    // Secured files keep their handles open through all the pieces. Failures show up in the handle
    // checks below.
    out.SECURE();
    program.SECURE();
    // A caller that secured this file keeps it secured afterwards.
    bool secured_here = SECURE();
    TMEMBLOCK buffer(static_cast<long>(bind_piece));
    std::int64_t offset = 0;
    std::int32_t exe_length = program.m_length;
    // The checks stand before the copying, so nothing is written unless all of them hold. The sum
    // is taken in 64 bits because positions and lengths are kept in 32: 2000000000 + 200000000 + 6
    // is refused instead of wrapping round.
    bool ok = out.m_handle != koz::no_file && program.m_handle != koz::no_file && m_handle != koz::no_file
        && buffer.GETMEMLENGTH() == static_cast<long>(bind_piece) && static_cast<std::int64_t>(exe_length) + m_length + 6 <= 0x7FFFFFFF
        && append_file(program.m_handle, exe_length, out.m_handle, offset, buffer)
        && append_file(m_handle, m_length, out.m_handle, offset, buffer);
    if (ok) {
        // The program's length is also the offset at which the bound data begins. 1000 is stored
        // as E8 03 00 00.
        unsigned char trailer[6] = { 'J', 'M' };
        koz::store_le32(trailer + 2, static_cast<std::uint32_t>(exe_length));
        ok = koz::write_at(out.m_handle, offset, trailer, sizeof trailer);
    }
    if (secured_here)
        UNSECURE();
    program.UNSECURE();
    // 64 bytes is the size of the first header that replace_icon reads.
    if (ok && icon != nullptr && icon[0] != '\0' && exe_length >= 64)
        replace_icon(out, exe_length, icon, iconpath, icondisk);
    out.UNSECURE();
    if (!ok)
        return 0;
    koz::copy_permissions(exe_host, output_host);
    return 1;
}

// Overwrites the first icon in place. The output begins with the program's bytes, so offsets
// inside the program are valid in it unchanged. Whatever does not match the expected layout ends
// the method with the output untouched.
void TFILE::replace_icon(TFILE &output, std::int32_t exe_length, const char *icon, TPATH *iconpath, TDISK *icondisk)
{
    // Every read stays inside the program's bytes, in front of the bound
    // data and the trailer.
    auto read = [&](std::int64_t at, unsigned char *bytes, std::int64_t count) {
        return at >= 0 && at + count <= exe_length && koz::read_at(output.m_handle, at, bytes, static_cast<std::size_t>(count)) == count;
    };
    unsigned char header[64] {};
    if (!read(0, header, 64) || header[0] != 'M' || header[1] != 'Z' || koz::le16(header + 24) < 64)
        return;
    std::int64_t new_header = koz::le16(header + 60);
    unsigned char segmented[64] {};
    if (!read(new_header, segmented, 64) || segmented[0] != 'N' || segmented[1] != 'E')
        return;
    // The table's offset counts from the "NE" header, not from the start of the file.
    std::int64_t table = new_header + koz::le16(segmented + 36);
    unsigned char shift_bytes[2] {};
    if (!read(table, shift_bytes, 2))
        return;
    // Offsets in the table are 16-bit values to be shifted left by this amount: 0x0120 with a
    // shift of 4 means 0x1200. The limit of 16 keeps the result within 32 bits.
    std::uint32_t shift = koz::le16(shift_bytes);
    if (shift > 16)
        return;
    std::int64_t icon_at = -1;
    // Each record is 8 bytes followed by count entries of 12 bytes; a record at 100 with 3 entries
    // puts the next at 144. Type 0 ends the table, and a damaged table ends at the latest when
    // read leaves the program's bytes.
    for (std::int64_t at = table + 2;;) {
        unsigned char record[8] {};
        if (!read(at, record, 8))
            return;
        std::uint32_t type = koz::le16(record);
        std::uint32_t count = koz::le16(record + 2);
        if (type == 0)
            return;
        if (type == icon_type) {
            unsigned char entry[12] {};
            if (count == 0 || !read(at + 8, entry, 12))
                return;
            icon_at = static_cast<std::int64_t>(koz::le16(entry)) << shift;
            break;
        }
        at += 8 + 12 * static_cast<std::int64_t>(count);
    }
    if (icon_at < 0 || icon_at + icon_image_size > exe_length)
        return;
    TFILE picture(icon, iconpath, icondisk, OPENEXISTING);
    if (!picture.OPENED())
        return;
    char directory[64] {};
    // In an icon file the first directory entry holds the image's size at byte 14 and its offset
    // at byte 18.
    if (!picture.READ(directory, 64) || koz::le32(reinterpret_cast<unsigned char *>(directory) + 14) != icon_image_size)
        return;
    char image[icon_image_size] {};
    std::uint32_t image_at = koz::le32(reinterpret_cast<unsigned char *>(directory) + 18);
    // The offset is unsigned, while positions are signed 32-bit values, so larger ones are refused
    // before the cast.
    if (image_at > 0x7FFFFFFFU || !picture.SETFILEPOS(static_cast<long>(image_at), FROMSTART)
        || picture.GETFILEPOS() != static_cast<long>(image_at) || !picture.READ(image, icon_image_size))
        return;
    // Stays within the program's bytes, so neither the bound data nor the trailer moves.
    koz::write_at(output.m_handle, icon_at, image, static_cast<std::size_t>(icon_image_size));
}
