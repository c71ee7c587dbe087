// lzw_pipe: compresses (-c) or decompresses (-d) standard input to standard
// output as one "CP" block, so that the coder can be timed with the same
// harness and on the same files as the compress program.
#include <kozsys2.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool read_all(TMEMBLOCK &block)
{
    // A regular file is read in one piece into a block of its size.
    struct stat info { };
    if (fstat(0, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size < 0x7FFFFFFF) {
        if (!block.SETMEMLENGTH(static_cast<long>(info.st_size)))
            return false;
        long done = 0;
        while (done < block.GETMEMLENGTH()) {
            ssize_t n = read(0, block.PTR(done), static_cast<std::size_t>(block.GETMEMLENGTH() - done));
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        block.APPEND(buffer, static_cast<long>(n));
    }
}

bool write_all(const TMEMBLOCK &block)
{
    const char *p = block.PTR(0);
    long left = block.GETMEMLENGTH();
    while (left > 0) {
        ssize_t n = write(1, p, static_cast<std::size_t>(left));
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "-c") != 0 && std::strcmp(argv[1], "-d") != 0)) {
        std::fprintf(stderr, "Usage: lzw_pipe -c|-d  < input > output\n");
        return 2;
    }
    TMEMBLOCK block;
    if (!read_all(block)) {
        std::perror("lzw_pipe: reading");
        return 1;
    }
    TCOMPRESSION compression;
    if (argv[1][1] == 'c') {
        if (!compression.COMPRESSMEMBLOCK(block, COMPRESSIONLZW12))
            compression.COMPRESSMEMBLOCK(block, COMPRESSIONSTORED);
    } else if (!compression.DECOMPRESSMEMBLOCK(block)) {
        std::fprintf(stderr, "lzw_pipe: not a valid compressed block\n");
        return 1;
    }
    return write_all(block) ? 0 : 1;
}
