// The bytes a fixed run of changes leaves in a container, after every call,
// against the hash of what they were when this test was written: the file
// layout is a format other programs read, so a change to how the container
// writes must leave every byte where it was.
//
// The clock is this program's own (see time() below), so that the time
// stamps in the header and the records are the same from run to run.
#include "tests/resource/resource_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool fixed_clock = false;
std::time_t clock_now = 1600000000;

} // namespace

// The C library's calendar clock, replaced for this test program: while the
// test runs it gives a fixed second that each step moves on by one.
extern "C" std::time_t time(std::time_t *out) noexcept
{
    std::time_t t = clock_now;
    if (!fixed_clock) {
        struct timespec ts { };
        syscall(SYS_clock_gettime, CLOCK_REALTIME, &ts);
        t = ts.tv_sec;
    }
    if (out != nullptr)
        *out = t;
    return t;
}

namespace {

class Bytes : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        fixed_clock = true;
        clock_now = 1600000000;
    }
    void TearDown() override
    {
        fixed_clock = false;
        ContainerTest::TearDown();
    }

    // Folds the container's bytes as they are now into the running hash
    // (FNV-1a, 64 bits) and moves the clock on.
    void snapshot(const char *step)
    {
        const std::string bytes = read_host("DATA.RES");
        m_hash ^= bytes.size();
        m_hash *= 0x100000001B3ULL;
        for (const char c : bytes) {
            m_hash ^= static_cast<std::uint8_t>(c);
            m_hash *= 0x100000001B3ULL;
        }
        m_steps.push_back(step);
        ++clock_now;
    }

    static std::string content(int seed, std::size_t size)
    {
        std::string s(size, '\0');
        std::uint32_t x = 2463534242U ^ static_cast<std::uint32_t>(seed);
        for (char &c : s) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            // Text-like bytes, so that compression has something to find.
            c = static_cast<char>("the quick brown fox jumps over a lazy dog\n"[x % 42]);
        }
        return s;
    }

    std::uint64_t m_hash { 0xCBF29CE484222325ULL };
    std::vector<std::string> m_steps;
};

TEST_F(Bytes, AFixedRunOfChangesWritesTheSameBytes)
{
    auto file = open();
    ASSERT_TRUE(file->RESOURCEFILEISOPEN());
    snapshot("created");
    const char *types[] = { "DATA", "TEXT", "PICT" };
    for (int i = 0; i < 30; ++i) {
        const TCOMPRESSIONTYPE method = i % 5 == 4 ? COMPRESSIONLZW12 : COMPRESSIONNONE;
        ASSERT_TRUE(add(*file, types[i % 3], i, content(i, 20 + static_cast<std::size_t>(i * 37 % 300)), method));
        snapshot("add");
    }
    // Frees in the middle (merged with each other) and at the end (cut off).
    for (const int id : { 4, 7, 10, 13, 5, 29, 28 }) {
        ASSERT_TRUE(file->REMOVERESOURCEBLOCK(types[id % 3], id));
        snapshot("remove");
    }
    // Into free slots: an exact fit, a split, and at the end.
    ASSERT_TRUE(add(*file, "NEW", 1, content(100, 20 + 4 * 37 % 300)));
    snapshot("add into a free slot");
    ASSERT_TRUE(add(*file, "NEW", 2, content(101, 10)));
    snapshot("add splitting a free slot");
    ASSERT_TRUE(add(*file, "NEW", 3, content(102, 2000)));
    snapshot("add at the end");
    // Replacements: the same size, smaller, larger.
    ASSERT_TRUE(add(*file, "DATA", 0, content(103, 20)));
    snapshot("replace, same size");
    ASSERT_TRUE(add(*file, "TEXT", 1, content(104, 10)));
    snapshot("replace, smaller");
    ASSERT_TRUE(add(*file, "PICT", 2, content(105, 900)));
    snapshot("replace, larger");
    TMEMBLOCK lzw = block_of(content(106, 700));
    ASSERT_TRUE(file->SETRESOURCEBLOCK(lzw, "DATA", 9));
    snapshot("set a compressed one");
    ASSERT_TRUE(file->RESOURCECOMPRESSION("TEXT", 16, COMPRESSIONLZW12));
    snapshot("compress one");
    // Renames, new ids, sizes, writes into a resource.
    ASSERT_TRUE(file->REIDENTIFYRESOURCE("DATA", 3, "MOVED", 3));
    snapshot("rename to a new type");
    ASSERT_TRUE(file->REIDENTIFYRESOURCE("PICT", 8, "PICT", 80));
    snapshot("new id");
    ASSERT_TRUE(file->SETRESOURCEINFO("TEXT", 2, 70));
    snapshot("set info");
    ASSERT_TRUE(file->SETRESOURCESIZE(5, "DATA", 6));
    snapshot("shrink");
    ASSERT_TRUE(file->SETRESOURCESIZE(600, "DATA", 12));
    snapshot("grow by moving");
    TMEMBLOCK patch = block_of("patched!");
    ASSERT_EQ(file->WRITETORESOURCE(patch, "DATA", 15, 3), 8);
    snapshot("write into");
    // Room to grow, then a run with map updating off.
    file->ROOMTOGROW(100);
    ASSERT_TRUE(add(*file, "ROOM", 1, content(107, 50)));
    snapshot("add with room");
    ASSERT_TRUE(add(*file, "ROOM", 1, content(108, 120)));
    snapshot("replace into the room");
    file->ROOMTOGROW(0);
    file->DISABLEUPDATINGRESOURCEMAP();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(add(*file, "BULK", i, content(200 + i, 64)));
        snapshot("add, updating off");
    }
    ASSERT_TRUE(file->REMOVERESOURCEBLOCK("BULK", 3));
    snapshot("remove, updating off");
    file->ENABLEUPDATINGRESOURCEMAP();
    snapshot("updating on again");
    ASSERT_TRUE(file->COMPACTRESOURCEFILE(0));
    snapshot("compact");
    ASSERT_TRUE(file->REMOVERESOURCEBLOCK("NEW", 3));
    snapshot("remove after compaction");
    // Closed and opened again, then more of the same.
    file.reset();
    file = open();
    ASSERT_TRUE(file->RESOURCEFILEISOPEN());
    snapshot("reopened");
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(add(*file, "MANY", i, content(300 + i, static_cast<std::size_t>(1 + i * 13 % 97))));
        if (i % 3 == 2) {
            ASSERT_TRUE(file->REMOVERESOURCEBLOCK("MANY", i - 1));
        }
        snapshot("many");
    }
    ASSERT_TRUE(file->COMPACTRESOURCEFILE(10));
    snapshot("compact with a threshold");
    ASSERT_TRUE(file->REMOVERESOURCEBLOCK("MANY", 199));
    snapshot("remove the last");

    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(m_hash));
    EXPECT_STREQ(hash, "3b822d994610db38") << "over " << m_steps.size() << " steps";
}

// The container file's time stamp shows the second of each change, both when
// the writes have left it there (the real clock) and when they have not (this
// program's clock, years behind the file system's).
TEST_F(Bytes, TheFileTimeStampIsTheSecondOfEachChange)
{
    for (const bool fixed : { true, false }) {
        fixed_clock = fixed;
        const char *name = fixed ? "FIXED.RES" : "REAL.RES";
        auto file = open(name);
        ASSERT_TRUE(file->RESOURCEFILEISOPEN());
        int step = 0;
        auto check = [&](const char *what) {
            TRESOURCEFILEHEADER header;
            ASSERT_TRUE(file->GETRESOURCEFILEHEADER(&header));
            const std::time_t modified = header.modification_time; // the header's fields are packed
            struct stat info { };
            ASSERT_EQ(stat(host(name).c_str(), &info), 0);
            EXPECT_EQ(info.st_mtime, modified) << what << ", step " << step << (fixed ? ", fixed clock" : "");
            if (fixed) {
                EXPECT_EQ(modified, clock_now) << what;
            }
            ++step;
            ++clock_now;
        };
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(add(*file, "TIME", i, content(i, 100)));
            check("add");
        }
        ASSERT_TRUE(file->REMOVERESOURCEBLOCK("TIME", 1));
        check("remove");
        TRESOURCEFILEHEADER texts;
        ASSERT_TRUE(file->GETRESOURCEFILEHEADER(&texts));
        std::strcpy(texts.text1, "changed");
        ASSERT_TRUE(file->SETRESOURCEFILEHEADER(&texts));
        check("header");
        file->DISABLEUPDATINGRESOURCEMAP();
        for (int i = 10; i < 13; ++i) {
            ASSERT_TRUE(add(*file, "TIME", i, content(i, 100)));
            check("add, updating off");
        }
        ASSERT_TRUE(add(*file, "TIME", 10, content(20, 50)));
        check("replace, updating off");
        file->ENABLEUPDATINGRESOURCEMAP();
    }
    fixed_clock = true;
}

} // namespace
