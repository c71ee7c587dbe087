// A real full disk: a 4 MB tmpfs mounted over the test's drive in a mount
// namespace of a child process (a user namespace as well where the test does
// not run as root), filled by a container until an add fails. The failed add
// says there is no space, the file is given back to its length before it,
// every resource added before is whole, and a preference write on the full
// disk fails and keeps the old file.
#include "tests/resource/resource_fixture.h"
#include "tests/system/child_report.h"

#include "system/profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int skipped = 77;

// Writes text to a file of this process's own /proc entry.
bool write_proc(const char *name, const std::string &text)
{
    const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// Mounts a tmpfs of the given size over folder, for this process only.
// "" when mounted, else why not.
std::string mount_small_tmpfs(const std::string &folder, const char *size)
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no user namespace: ") + std::strerror(errno);
        write_proc("/proc/self/setgroups", "deny");
        if (!write_proc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !write_proc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "the user namespace's ids cannot be mapped";
    } else if (unshare(CLONE_NEWNS) != 0) {
        return std::string("no mount namespace: ") + std::strerror(errno);
    }
    // Nothing mounted here reaches the other namespaces.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    const std::string options = std::string("size=") + size + ",mode=0777";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
    return "";
}

std::string random_bytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

class FullDisk : public ContainerTest {
protected:
    // Fills the disk and checks it; the failures found, one a line.
    std::string fill_and_check()
    {
        std::ostringstream failures;
        const std::string old_preferences = "[Preferences]\nName=old\n";
        write_host("app.ini", old_preferences);
        auto file = open("FULL.RES");
        std::vector<std::string> added;
        std::uint64_t length_before = 0;
        std::string why;
        for (int id = 1; id <= 200; ++id) {
            length_before = std::filesystem::file_size(host("FULL.RES"));
            const std::string bytes = random_bytes(64 * 1024, static_cast<unsigned>(id));
            if (!add(*file, "DATA", id, bytes)) {
                why = file->last_failure();
                break;
            }
            added.push_back(bytes);
        }
        if (why.empty())
            return "4 MB took 200 resources of 64 KB without failing\n";
        if (added.size() < 40)
            failures << "only " << added.size() << " resources of 64 KB went into 4 MB\n";
        if (why.find("no space") == std::string::npos)
            failures << "the failed add says: " << why << "\n";
        const std::uint64_t length_after = std::filesystem::file_size(host("FULL.RES"));
        if (length_after != length_before)
            failures << "the failed add left the file at " << length_after << " bytes, not " << length_before << "\n";
        // A larger copy of a resource does not fit either; the old one stays.
        if (add(*file, "DATA", 1, random_bytes(256 * 1024, 999)))
            failures << "a 256 KB replacement fitted on the full disk\n";
        else if (file->last_failure().find("no space") == std::string::npos)
            failures << "the failed replacement says: " << file->last_failure() << "\n";
        file.reset();

        auto again = open("FULL.RES");
        for (std::size_t i = 0; i < added.size(); ++i)
            if (get(*again, "DATA", static_cast<long>(i + 1)) != added[i])
                failures << "DATA " << i + 1 << " is not what was added\n";
        if (again->RESOURCEEXISTS("DATA", static_cast<long>(added.size() + 1)))
            failures << "the failed add left its resource\n";
        if (!koz::compare_maps(again->map_entries(), again->scanned_entries()).empty())
            failures << "the stored map and the slots disagree\n";

        // What room is left goes to a filler, then the preference file
        // cannot be written again.
        {
            std::ofstream filler(host("filler"), std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
                filler.flush();
        }
        if (koz::write_profile_string(host("app.ini").string(), "Preferences", "Name", std::string(20000, 'n').c_str()))
            failures << "a preference write on the full disk reported success\n";
        if (read_host("app.ini") != old_preferences)
            failures << "the preference file changed: " << read_host("app.ini").substr(0, 60) << "\n";
        for (const auto &entry : std::filesystem::directory_iterator(m_root))
            if (entry.path().filename().string().find("app.ini.") == 0)
                failures << "a temporary file was left: " << entry.path().filename().string() << "\n";
        return failures.str();
    }
};

TEST_F(FullDisk, AFullSmallFileSystemRefusesTheChangeWithItsCauseAndKeepsTheOldData)
{
    koz::test::ChildReport child;
    ASSERT_NO_FATAL_FAILURE(koz::test::run_child(
        [this](int report) {
            const std::string why_not = mount_small_tmpfs(m_root.string(), "4m");
            if (!koz::test::send(report, why_not.empty() ? fill_and_check() : why_not))
                return 3;
            return why_not.empty() ? 0 : skipped;
        },
        child));
    ASSERT_TRUE(WIFEXITED(child.status)) << "the child ended by a signal";
    if (WEXITSTATUS(child.status) == skipped)
        GTEST_SKIP() << "no small file system can be mounted here: " << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    EXPECT_EQ(child.text, "");
}

} // namespace
