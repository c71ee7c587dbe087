// lzw_pipe: compresses (-c) or decompresses (-d) standard input to standard
// output as one "CP" block, so that the coder can be timed with the same
// harness and on the same files as the compress program.
//
// A regular file on standard input is mapped, not copied, and the output is
// built in memory that is never cleared, so the process costs the coder and
// the file system's own reads and writes, little more. The block is the one
// TCOMPRESSION writes (LZW, or stored when LZW cannot shorten the data).
// Built as lzw_pipe_library, it goes through TCOMPRESSION on a memory block
// instead, so that the two can be compared.
#include "resource/lzw.h"

#if KOZ_THROUGH_LIBRARY
#include "resource/compression.h"
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Standard input, mapped when it is a regular file, else read into memory.
class Input {
public:
    ~Input()
    {
        if (m_map != nullptr)
            munmap(m_map, m_size);
    }
    bool open()
    {
        struct stat info { };
        if (fstat(0, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            m_size = static_cast<std::size_t>(info.st_size);
            void *map = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, 0, 0);
            if (map != MAP_FAILED) {
                m_map = map;
                m_data = static_cast<const std::uint8_t *>(map);
                return true;
            }
        }
        std::uint8_t buffer[1 << 16];
        for (;;) {
            ssize_t n = read(0, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            m_copy.insert(m_copy.end(), buffer, buffer + n);
        }
        m_data = m_copy.data();
        m_size = m_copy.size();
        return true;
    }
    const std::uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void *m_map { nullptr };
    const std::uint8_t *m_data { nullptr };
    std::size_t m_size { 0 };
    std::vector<std::uint8_t> m_copy;
};

bool write_all(const void *data, std::size_t size)
{
    const auto *p = static_cast<const std::uint8_t *>(data);
    while (size > 0) {
        ssize_t n = write(1, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::perror("lzw_pipe: writing");
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool write_stored(const Input &in)
{
    std::uint8_t header[koz::compressed_header_size];
    koz::write_compressed_header(header, { koz::compressed_method_stored, static_cast<std::uint32_t>(in.size()), 0 });
    return write_all(header, sizeof header) && write_all(in.data(), in.size());
}

[[maybe_unused]] int compress(const Input &in)
{
    if (in.size() < koz::lzw12_minimum_input)
        return write_stored(in) ? 0 : 1;
    const std::size_t capacity = koz::compressed_header_size + koz::lzw12_encode_capacity(in.size());
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[capacity]);
    // Zeroed memory from the system, as the encoder's dictionary must start.
    auto *tables = static_cast<koz::Lzw12EncodeTables *>(std::calloc(1, sizeof(koz::Lzw12EncodeTables)));
    if (tables == nullptr)
        return 1;
    const koz::Lzw12Encoded encoded
        = koz::lzw12_encode(in.data(), in.size(), out.get() + koz::compressed_header_size, capacity - koz::compressed_header_size, *tables);
    std::free(tables);
    if (encoded.result != koz::Lzw12EncodeResult::ok)
        return write_stored(in) ? 0 : 1;
    koz::write_compressed_header(
        out.get(), { koz::compressed_method_lzw12, static_cast<std::uint32_t>(in.size()), static_cast<std::uint32_t>(encoded.code_bytes) });
    return write_all(out.get(), koz::compressed_header_size + encoded.code_bytes) ? 0 : 1;
}

[[maybe_unused]] int decompress(const Input &in)
{
    koz::CompressedHeader header;
    if (!koz::read_compressed_header(in.data(), in.size(), header)) {
        std::fprintf(stderr, "lzw_pipe: not a compressed block\n");
        return 1;
    }
    const std::uint8_t *codes = in.data() + koz::compressed_header_size;
    const std::size_t code_bytes = in.size() - koz::compressed_header_size;
    if (header.method == koz::compressed_method_stored)
        return write_all(codes, code_bytes) ? 0 : 1;
    if (header.method != koz::compressed_method_lzw12 || header.uncompressed_length > koz::lzw12_decode_limit(code_bytes)) {
        std::fprintf(stderr, "lzw_pipe: not a valid compressed block\n");
        return 1;
    }
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[header.uncompressed_length + 1]);
    auto tables = std::make_unique<koz::Lzw12DecodeTables>();
    if (koz::lzw12_decode(codes, code_bytes, out.get(), header.uncompressed_length, *tables) != koz::Lzw12Status::ok) {
        std::fprintf(stderr, "lzw_pipe: not a valid compressed block\n");
        return 1;
    }
    return write_all(out.get(), header.uncompressed_length) ? 0 : 1;
}

#if KOZ_THROUGH_LIBRARY
// The same through TCOMPRESSION and a memory block.
int through_library(const Input &in, bool pack)
{
    TMEMBLOCK block;
    block.APPEND(in.data(), static_cast<long>(in.size()));
    TCOMPRESSION compression;
    if (pack) {
        if (!compression.COMPRESSMEMBLOCK(block, COMPRESSIONLZW12))
            compression.COMPRESSMEMBLOCK(block, COMPRESSIONSTORED);
    } else if (!compression.DECOMPRESSMEMBLOCK(block)) {
        std::fprintf(stderr, "lzw_pipe: not a valid compressed block\n");
        return 1;
    }
    return write_all(block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH())) ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    const char *mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "-c") != 0 && std::strcmp(mode, "-d") != 0) {
        const bool help = std::strcmp(mode, "--help") == 0;
        std::fprintf(help ? stdout : stderr,
            "Usage: %s -c|-d  < input > output\n"
            "Compresses (-c) or decompresses (-d) standard input to standard output as one \"CP\" block.\n",
            argv[0]);
        return help ? 0 : 2;
    }
    Input in;
    if (!in.open()) {
        std::perror("lzw_pipe: reading");
        return 1;
    }
#if KOZ_THROUGH_LIBRARY
    return through_library(in, mode[1] == 'c');
#else
    return mode[1] == 'c' ? compress(in) : decompress(in);
#endif
}
