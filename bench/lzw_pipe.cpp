// lzw_pipe: compresses (-c) or decompresses (-d) standard input to standard
// output as one "CP" block, so that the coder can be timed with the same
// harness and on the same files as the compress program. The block is the
// one TCOMPRESSION writes (LZW, or stored when LZW cannot shorten the data).
//
// Memory does not grow with the data where the files allow it:
// - Compressing a regular file into a regular file that ends where the block
//   begins (opened with > or >|, not for appending): the input is read 256 KB
//   at a time from where standard input stands, and the codes are written as
//   they come. The header, whose payload length is known only at the end, is
//   written last in front of them; until then the block begins with 12 zero
//   bytes, which no reader takes for a block. When the codes would not be
//   shorter than the data, the block is written again as a stored block from
//   the input read a second time, and the file cut to its length.
// - Decompressing into such a file, from a file or a pipe: the code stream is
//   read and the output written in pieces. When the block turns out to be
//   damaged the output file is cut back to its length before, so that
//   nothing of a failed run is left.
// Otherwise (standard output a pipe, a terminal or a file that is appended
// to or has bytes beyond the block, or, when compressing, standard input a
// pipe) the whole input and output are held in memory, as the library does
// with a memory block: a block can only be given its header, or be taken
// back, on a file that can be written at a given place.
//
// Built as lzw_pipe_library, it always goes through TCOMPRESSION on a memory
// block instead, so that the two can be compared.
#include "resource/lzw.h"

#if KOZ_THROUGH_LIBRARY
#include "resource/compression.h"
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t piece = 256 * 1024;
constexpr std::size_t first_piece = 16 * 1024;

// The uncompressed length is a 32-bit field of the header.
constexpr std::uint64_t largest_block_input = 0xFFFFFFFFu;

// Reads up to length bytes, fewer only at the end of the input; -1 on an
// error. At a given place (pread) when at is not negative.
long long read_up_to(int fd, std::uint8_t *dst, std::size_t length, long long at = -1)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n
            = at < 0 ? read(fd, dst + done, length - done) : pread(fd, dst + done, length - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

// Writes all of data, at a given place (pwrite) when at is not negative.
bool write_all(const void *data, std::size_t size, long long at = -1)
{
    const auto *p = static_cast<const std::uint8_t *>(data);
    while (size > 0) {
        const ssize_t n = at < 0 ? write(1, p, size) : pwrite(1, p, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::perror("lzw_pipe: writing");
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        if (at >= 0)
            at += n;
    }
    return true;
}

int refuse(const char *why)
{
    std::fprintf(stderr, "lzw_pipe: %s\n", why);
    return 1;
}

const char *decode_failure(koz::Lzw12Status status)
{
    switch (status) {
    case koz::Lzw12Status::ok: break;
    case koz::Lzw12Status::undefined_code: return "not a valid compressed block (a code that is not defined yet)";
    case koz::Lzw12Status::output_overflow: return "not a valid compressed block (longer than its declared length)";
    case koz::Lzw12Status::truncated: return "not a valid compressed block (the code stream ends before its end code)";
    case koz::Lzw12Status::short_output: return "not a valid compressed block (shorter than its declared length)";
    }
    return "not a valid compressed block";
}

// Standard input as a regular file read at given places: from where it
// stands to its end.
struct InputFile {
    long long start { 0 };
    std::uint64_t size { 0 };

    bool open()
    {
        struct stat info { };
        if (fstat(0, &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        const off_t at = lseek(0, 0, SEEK_CUR);
        if (at < 0)
            return false;
        start = at;
        size = info.st_size > at ? static_cast<std::uint64_t>(info.st_size - at) : 0;
        return true;
    }

    // Leaves standard input at the end of what was read, as a program that
    // reads it does.
    void consumed() const { lseek(0, start + static_cast<off_t>(size), SEEK_SET); }
};

// Standard output as a regular file that ends where the block begins and can
// be written at a given place.
struct OutputFile {
    long long start { 0 };

    bool open()
    {
        struct stat info { };
        if (fstat(1, &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        const int flags = fcntl(1, F_GETFL);
        const off_t at = lseek(1, 0, SEEK_CUR);
        if (flags < 0 || (flags & O_APPEND) != 0 || at < 0 || info.st_size != at)
            return false;
        start = at;
        return true;
    }

    // Cuts the file back to its length before the run and leaves it there.
    int take_back(const char *why) const
    {
        if (ftruncate(1, start) != 0 || lseek(1, start, SEEK_SET) < 0)
            std::perror("lzw_pipe: taking back the output");
        return refuse(why);
    }
};

#if !KOZ_THROUGH_LIBRARY
// Copies up to length bytes of standard input to standard output, from and
// to the given places (or from and to where they stand, when negative),
// inside the kernel where both are files, else through the buffer of piece
// bytes; the bytes copied, fewer only at the end of the input, or -1.
long long copy_input(long long in_at, long long out_at, std::uint64_t length, std::uint8_t *buffer)
{
    off_t in_place = in_at;
    off_t out_place = out_at;
    std::uint64_t done = 0;
    while (done < length) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, 1 << 30));
        const ssize_t n = copy_file_range(0, in_at < 0 ? nullptr : &in_place, 1, out_at < 0 ? nullptr : &out_place, want, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF))
            break; // not two files the kernel can copy between: through the buffer
        if (n < 0)
            return -1;
        if (n == 0)
            return static_cast<long long>(done);
        done += static_cast<std::uint64_t>(n);
    }
    while (done < length) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece, length - done));
        const long long n = read_up_to(0, buffer, want, in_at < 0 ? -1 : in_at + static_cast<long long>(done));
        if (n < 0 || !write_all(buffer, static_cast<std::size_t>(n), out_at < 0 ? -1 : out_at + static_cast<long long>(done)))
            return -1;
        done += static_cast<std::uint64_t>(n);
        if (static_cast<std::size_t>(n) < want)
            break;
    }
    return static_cast<long long>(done);
}

/* Compression in pieces */

// Rewrites the block as a stored block from the input read again.
int rewrite_stored(const InputFile &in, const OutputFile &out, std::uint8_t *buffer)
{
    std::uint8_t header[koz::compressed_header_size];
    koz::write_compressed_header(header, { koz::compressed_method_stored, static_cast<std::uint32_t>(in.size), 0 });
    if (!write_all(header, sizeof header, out.start))
        return out.take_back("the stored block could not be written");
    const long long data_start = out.start + static_cast<long long>(koz::compressed_header_size);
    const long long copied = copy_input(in.start, data_start, in.size, buffer);
    if (copied < 0)
        return out.take_back("the stored block could not be written");
    if (static_cast<std::uint64_t>(copied) != in.size)
        return out.take_back("the input changed or could not be read while it was compressed");
    const long long end = data_start + static_cast<long long>(in.size);
    if (ftruncate(1, end) != 0 || lseek(1, end, SEEK_SET) < 0)
        return out.take_back("the stored block could not be written");
    in.consumed();
    return 0;
}

// Shows the encoder the input ahead, from `from` on, while it asks.
koz::Lzw12Foresight look_ahead(koz::Lzw12StreamEncoder &encoder, const InputFile &in, std::uint64_t from, std::uint8_t *buffer)
{
    koz::Lzw12Foresight answer = koz::Lzw12Foresight::undecided;
    while (answer == koz::Lzw12Foresight::undecided && from < in.size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece, in.size - from));
        const long long n = read_up_to(0, buffer, want, in.start + static_cast<long long>(from));
        if (n <= 0)
            break; // the feed that follows finds out what is wrong
        answer = encoder.foresee(buffer, static_cast<std::size_t>(n));
        from += static_cast<std::uint64_t>(n);
    }
    return answer;
}

int compress_in_pieces(const InputFile &in, const OutputFile &out)
{
    std::vector<std::uint8_t> buffer(piece);
    std::vector<std::uint8_t> codes(koz::lzw12_stream_capacity(piece));
    // Zeroed memory from the system, as the encoder's dictionary must start.
    std::unique_ptr<koz::Lzw12EncodeTables, decltype(&std::free)> tables(
        static_cast<koz::Lzw12EncodeTables *>(std::calloc(1, sizeof(koz::Lzw12EncodeTables))), &std::free);
    if (tables == nullptr)
        return refuse("out of memory");
    const std::uint8_t placeholder[koz::compressed_header_size] = {};
    if (!write_all(placeholder, sizeof placeholder))
        return out.take_back("the block could not be written");

    koz::Lzw12StreamEncoder encoder(static_cast<std::size_t>(in.size), *tables);
    std::uint64_t code_bytes = 0;
    for (std::uint64_t fed = 0; fed < in.size;) {
        // A short first piece, in which the dictionary of most data fills,
        // so that the look ahead comes soon.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(fed == 0 ? first_piece : piece, in.size - fed));
        if (read_up_to(0, buffer.data(), want, in.start + static_cast<long long>(fed)) != static_cast<long long>(want))
            return out.take_back("the input changed or could not be read while it was compressed");
        const koz::Lzw12Encoded encoded = encoder.feed(buffer.data(), want, codes.data(), codes.size());
        if (encoded.result == koz::Lzw12EncodeResult::over_budget)
            return rewrite_stored(in, out, buffer.data());
        if (encoded.result != koz::Lzw12EncodeResult::ok || !write_all(codes.data(), encoded.code_bytes))
            return out.take_back("the block could not be written");
        code_bytes += encoded.code_bytes;
        fed += want;
        if (encoder.wants_foresight() && look_ahead(encoder, in, fed, buffer.data()) == koz::Lzw12Foresight::over_budget)
            return rewrite_stored(in, out, buffer.data());
    }
    const koz::Lzw12Encoded last = encoder.finish(codes.data(), codes.size());
    if (last.result != koz::Lzw12EncodeResult::ok || !write_all(codes.data(), last.code_bytes))
        return out.take_back("the block could not be written");
    code_bytes += last.code_bytes;

    std::uint8_t header[koz::compressed_header_size];
    koz::write_compressed_header(
        header, { koz::compressed_method_lzw12, static_cast<std::uint32_t>(in.size), static_cast<std::uint32_t>(code_bytes) });
    if (!write_all(header, sizeof header, out.start))
        return out.take_back("the block could not be written");
    in.consumed();
    return 0;
}

// Short inputs are always stored; the length is known, so the data can be
// copied through in pieces to any output.
int store_short(const InputFile &in)
{
    std::uint8_t header[koz::compressed_header_size];
    koz::write_compressed_header(header, { koz::compressed_method_stored, static_cast<std::uint32_t>(in.size), 0 });
    std::vector<std::uint8_t> buffer(in.size);
    if (read_up_to(0, buffer.data(), buffer.size()) != static_cast<long long>(buffer.size()))
        return refuse("the input changed or could not be read while it was compressed");
    return write_all(header, sizeof header) && write_all(buffer.data(), buffer.size()) ? 0 : 1;
}

/* Decompression in pieces */

int copy_rest(const OutputFile &out)
{
    std::vector<std::uint8_t> buffer(piece);
    if (copy_input(-1, -1, UINT64_MAX, buffer.data()) < 0)
        return out.take_back("the input could not be read or the output not be written");
    return 0;
}

int decompress_in_pieces(const OutputFile &out)
{
    std::uint8_t head[koz::compressed_header_size];
    koz::CompressedHeader header;
    const long long got = read_up_to(0, head, sizeof head);
    if (got < 0)
        return refuse("the input could not be read");
    if (!koz::read_compressed_header(head, static_cast<std::size_t>(got), header))
        return refuse("not a compressed block");
    if (header.method == koz::compressed_method_stored)
        return copy_rest(out);
    if (header.method != koz::compressed_method_lzw12)
        return refuse("not a valid compressed block (unknown method)");
    // From a file the declared length is checked against what the code
    // stream can give, as for a block in memory; from a pipe the decoder
    // stops at the first byte too many.
    InputFile in;
    if (in.open() && header.uncompressed_length > koz::lzw12_decode_limit(static_cast<std::size_t>(in.size)))
        return refuse("not a valid compressed block (longer than its code stream can be)");

    std::vector<std::uint8_t> buffer(piece);
    std::vector<std::uint8_t> bytes(piece + koz::lzw12_decode_room);
    koz::Lzw12StreamDecoder decoder(header.uncompressed_length);
    while (!decoder.ended()) {
        const long long n = read_up_to(0, buffer.data(), buffer.size());
        if (n < 0)
            return out.take_back("the input could not be read");
        if (n == 0)
            break;
        for (std::size_t at = 0; at < static_cast<std::size_t>(n) && !decoder.ended();) {
            const koz::Lzw12Decoded decoded
                = decoder.decode(buffer.data() + at, static_cast<std::size_t>(n) - at, bytes.data(), bytes.size());
            if (decoded.status != koz::Lzw12Status::ok)
                return out.take_back(decode_failure(decoded.status));
            if (!write_all(bytes.data(), decoded.written))
                return out.take_back("the output could not be written");
            at += decoded.consumed;
        }
    }
    const koz::Lzw12Status status = decoder.finish();
    if (status != koz::Lzw12Status::ok)
        return out.take_back(decode_failure(status));
    return 0;
}
#endif

/* The whole input in memory */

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
        InputFile file;
        if (file.open() && file.size > 0 && file.size <= SIZE_MAX) {
            // Mapped from the page that holds where standard input stands.
            const long long page = sysconf(_SC_PAGESIZE);
            const long long map_start = file.start - file.start % page;
            const std::size_t skip = static_cast<std::size_t>(file.start - map_start);
            m_size = static_cast<std::size_t>(file.size) + skip;
            void *map = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, 0, map_start);
            if (map != MAP_FAILED) {
                m_map = map;
                m_data = static_cast<const std::uint8_t *>(map) + skip;
                m_length = static_cast<std::size_t>(file.size);
                file.consumed();
                return true;
            }
        }
        std::uint8_t buffer[1 << 16];
        for (;;) {
            const long long n = read_up_to(0, buffer, sizeof buffer);
            if (n < 0)
                return false;
            m_copy.insert(m_copy.end(), buffer, buffer + n);
            if (n < static_cast<long long>(sizeof buffer))
                break;
        }
        m_data = m_copy.data();
        m_length = m_copy.size();
        return true;
    }
    const std::uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_length; }

private:
    void *m_map { nullptr };
    std::size_t m_size { 0 }; // of the mapping
    const std::uint8_t *m_data { nullptr };
    std::size_t m_length { 0 };
    std::vector<std::uint8_t> m_copy;
};

bool write_stored(const Input &in)
{
    std::uint8_t header[koz::compressed_header_size];
    koz::write_compressed_header(header, { koz::compressed_method_stored, static_cast<std::uint32_t>(in.size()), 0 });
    return write_all(header, sizeof header) && write_all(in.data(), in.size());
}

[[maybe_unused]] int compress_in_memory(const Input &in)
{
    if (in.size() < koz::lzw12_minimum_input)
        return write_stored(in) ? 0 : 1;
    const std::size_t capacity = koz::compressed_header_size + koz::lzw12_encode_capacity(in.size());
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[capacity]);
    // Zeroed memory from the system, as the encoder's dictionary must start.
    std::unique_ptr<koz::Lzw12EncodeTables, decltype(&std::free)> tables(
        static_cast<koz::Lzw12EncodeTables *>(std::calloc(1, sizeof(koz::Lzw12EncodeTables))), &std::free);
    if (tables == nullptr)
        return refuse("out of memory");
    const koz::Lzw12Encoded encoded
        = koz::lzw12_encode(in.data(), in.size(), out.get() + koz::compressed_header_size, capacity - koz::compressed_header_size, *tables);
    if (encoded.result != koz::Lzw12EncodeResult::ok)
        return write_stored(in) ? 0 : 1;
    koz::write_compressed_header(
        out.get(), { koz::compressed_method_lzw12, static_cast<std::uint32_t>(in.size()), static_cast<std::uint32_t>(encoded.code_bytes) });
    return write_all(out.get(), koz::compressed_header_size + encoded.code_bytes) ? 0 : 1;
}

[[maybe_unused]] int decompress_in_memory(const Input &in)
{
    koz::CompressedHeader header;
    if (!koz::read_compressed_header(in.data(), in.size(), header))
        return refuse("not a compressed block");
    const std::uint8_t *codes = in.data() + koz::compressed_header_size;
    const std::size_t code_bytes = in.size() - koz::compressed_header_size;
    if (header.method == koz::compressed_method_stored)
        return write_all(codes, code_bytes) ? 0 : 1;
    if (header.method != koz::compressed_method_lzw12)
        return refuse("not a valid compressed block (unknown method)");
    if (header.uncompressed_length > koz::lzw12_decode_limit(code_bytes))
        return refuse("not a valid compressed block (longer than its code stream can be)");
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[header.uncompressed_length + 1]);
    auto tables = std::make_unique<koz::Lzw12DecodeTables>();
    const koz::Lzw12Status status = koz::lzw12_decode(codes, code_bytes, out.get(), header.uncompressed_length, *tables);
    if (status != koz::Lzw12Status::ok)
        return refuse(decode_failure(status));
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
        return refuse("not a valid compressed block");
    }
    return write_all(block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH())) ? 0 : 1;
}
#endif

int run(bool pack)
{
#if !KOZ_THROUGH_LIBRARY
    InputFile in;
    OutputFile out;
    const bool input_is_file = in.open();
    if (pack && input_is_file && in.size > largest_block_input)
        return refuse("the input is too large for one block (at most 4294967295 bytes)");
    if (pack && input_is_file && in.size < koz::lzw12_minimum_input)
        return store_short(in);
    if (pack && input_is_file && out.open())
        return compress_in_pieces(in, out);
    if (!pack && out.open())
        return decompress_in_pieces(out);
#endif
    Input whole;
    if (!whole.open()) {
        std::perror("lzw_pipe: reading");
        return 1;
    }
    if (pack && whole.size() > largest_block_input)
        return refuse("the input is too large for one block (at most 4294967295 bytes)");
#if KOZ_THROUGH_LIBRARY
    return through_library(whole, pack);
#else
    return pack ? compress_in_memory(whole) : decompress_in_memory(whole);
#endif
}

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
    return run(mode[1] == 'c');
}
