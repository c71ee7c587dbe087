// Damaged, cut-short and foreign files: opening never writes to a file that
// is not a whole container, changes are refused with a state the caller can
// test, what is left can be read, and only the explicit repair rewrites.
#include "tests/resource/resource_fixture.h"
#include "tests/system/child_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Damage : public ContainerTest {
protected:
    // Three resources of 4,000 bytes each; the container is about 12.5 KB.
    std::string make_container()
    {
        auto file = open("WHOLE.RES");
        for (long id = 1; id <= 3; ++id)
            EXPECT_TRUE(add(*file, "DATA", id, std::string(4000, static_cast<char>('a' + id))));
        file.reset();
        return read_host("WHOLE.RES");
    }

    std::unique_ptr<TRESOURCEFILE> open_as(const char *name, koz::ContainerAccess access)
    {
        TPATH path("T:\\");
        TDISK disk("T:");
        return std::make_unique<TRESOURCEFILE>(name, &path, &disk, OPENEXISTING, 0, nullptr, access);
    }
};

TEST_F(Damage, ACutShortContainerIsReadButNeverWritten)
{
    const std::string whole = make_container();
    struct Case {
        std::size_t length;
        koz::ContainerState state;
        long readable; // resources that can still be read
    };
    const Case cases[] = {
        { 5000, koz::ContainerState::damaged, 1 },
        { 10000, koz::ContainerState::damaged, 2 },
        { whole.size() - 1, koz::ContainerState::damaged, 3 },
        { 100, koz::ContainerState::damaged, 0 },
        { 6, koz::ContainerState::damaged, 0 },
        { 1, koz::ContainerState::not_a_container, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("cut at " + std::to_string(c.length));
        const std::string cut = whole.substr(0, c.length);
        for (auto access : { koz::ContainerAccess::read_write, koz::ContainerAccess::read_only }) {
            write_host("CUT.RES", cut);
            {
                auto file = open_as("CUT.RES", access);
                EXPECT_EQ(file->state(), c.state) << koz::describe(file->state());
                if (c.state == koz::ContainerState::damaged) {
                    EXPECT_TRUE(file->RESOURCEFILEISOPEN());
                    EXPECT_FALSE(file->damage().empty());
                    EXPECT_EQ(file->NUMBEROFRESOURCES("DATA"), c.readable);
                    for (long id = 1; id <= c.readable; ++id)
                        EXPECT_EQ(get(*file, "DATA", id), std::string(4000, static_cast<char>('a' + id)));
                    EXPECT_FALSE(add(*file, "DATA", 9, "new")) << "a damaged container is not changed";
                    EXPECT_FALSE(file->REMOVERESOURCEBLOCK("DATA", 1));
                    EXPECT_FALSE(file->COMPACTRESOURCEFILE(0));
                }
            }
            EXPECT_EQ(read_host("CUT.RES"), cut) << "the file's bytes are unchanged";
        }
        // The explicit repair keeps what can be read and makes it whole.
        if (c.state == koz::ContainerState::damaged) {
            auto file = open_as("CUT.RES", koz::ContainerAccess::read_write);
            ASSERT_TRUE(file->repair());
            EXPECT_EQ(file->state(), koz::ContainerState::open);
            EXPECT_EQ(file->NUMBEROFRESOURCES("DATA"), c.readable);
            EXPECT_TRUE(koz::compare_maps(file->map_entries(), file->scanned_entries()).empty());
            EXPECT_TRUE(add(*file, "DATA", 9, "new"));
            file.reset();
            auto again = open_as("CUT.RES", koz::ContainerAccess::read_only);
            EXPECT_EQ(again->state(), koz::ContainerState::open);
            EXPECT_EQ(again->NUMBEROFRESOURCES("DATA"), c.readable + 1);
        }
    }
}

TEST_F(Damage, ReadOnlyOpeningWritesNothing)
{
    // A container left by an interrupted change (no stored map) is scanned;
    // opened to read only, the rebuilt map is not written back.
    std::string bytes = make_container();
    put32(bytes, 6, 0);
    write_host("SCAN.RES", bytes);
    {
        auto file = open_as("SCAN.RES", koz::ContainerAccess::read_only);
        EXPECT_EQ(file->state(), koz::ContainerState::open);
        EXPECT_EQ(file->NUMBEROFRESOURCES("DATA"), 3);
        EXPECT_FALSE(add(*file, "DATA", 9, "new"));
    }
    EXPECT_EQ(read_host("SCAN.RES"), bytes);
    // An empty file opened to read only is no container and stays empty.
    write_host("EMPTY.RES", "");
    EXPECT_EQ(open_as("EMPTY.RES", koz::ContainerAccess::read_only)->state(), koz::ContainerState::not_a_container);
    EXPECT_EQ(read_host("EMPTY.RES"), "");
    EXPECT_EQ(open_as("NONE.RES", koz::ContainerAccess::read_only)->state(), koz::ContainerState::no_file);
    EXPECT_FALSE(std::filesystem::exists(host("NONE.RES")));
    // Opened to read and write, the scan's map is written back as before.
    {
        auto file = open_as("SCAN.RES", koz::ContainerAccess::read_write);
        EXPECT_EQ(file->state(), koz::ContainerState::open);
    }
    EXPECT_NE(u32(read_host("SCAN.RES"), 6), 0u);
}

} // namespace

namespace {

// A change the file system refuses (here: a file size limit, as a full disk
// refuses) fails with its real cause, leaves the container as it was and
// gives back the space it took.
TEST_F(Damage, AChangeThatDoesNotFitFailsWithItsCauseAndGivesTheSpaceBack)
{
    {
        auto file = open("FULL.RES");
        ASSERT_TRUE(add(*file, "DATA", 1, std::string(3000, 'a')));
        ASSERT_TRUE(add(*file, "DATA", 2, std::string(3000, 'b')));
        ASSERT_TRUE(file->REMOVERESOURCEBLOCK("DATA", 1));
    }
    const std::string before = read_host("FULL.RES");
    koz::test::ChildReport child;
    ASSERT_NO_FATAL_FAILURE(koz::test::run_child(
        [&](int report) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { static_cast<rlim_t>(before.size() + 2000), static_cast<rlim_t>(before.size() + 2000) };
            setrlimit(RLIMIT_FSIZE, &limit);
            auto file = open("FULL.RES");
            const bool added = add(*file, "DATA", 3, std::string(20000, 'c'));
            const bool replaced = add(*file, "DATA", 2, std::string(20000, 'd'));
            if (!koz::test::send(report, file->last_failure()))
                return 3;
            return added || replaced ? 1 : 0;
        },
        child));
    const std::string &why = child.text;
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << "both changes fail";
    EXPECT_NE(why.find("largest file allowed"), std::string::npos) << why;
    EXPECT_EQ(why.find("letters"), std::string::npos) << why;
    const std::string after = read_host("FULL.RES");
    EXPECT_LE(after.size(), before.size()) << "the space the failed changes took is given back";
    auto file = open("FULL.RES");
    EXPECT_EQ(file->state(), koz::ContainerState::open);
    EXPECT_EQ(get(*file, "DATA", 2), std::string(3000, 'b')) << "the old content stays";
    EXPECT_FALSE(file->RESOURCEEXISTS("DATA", 3));
    EXPECT_TRUE(koz::compare_maps(file->map_entries(), file->scanned_entries()).empty());
}

} // namespace
