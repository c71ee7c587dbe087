// Reliability: a container survives a program killed at any write, and
// eight programs sharing one container on a network drive lose no update.
#include "tests/resource/resource_fixture.h"
#include "tests/system/child_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Contents = std::map<std::pair<std::string, long>, std::string>;

// The fixed mix of changes, every kind of change in turn: adds, replacements
// in place by the same size and by smaller ones, by larger resources,
// removals, resizes both ways, renames, new ids by index, writes inside a
// resource, compression changes and compactions.
void run_mix(TRESOURCEFILE &file, int step)
{
    std::mt19937 random(static_cast<unsigned>(1000 + step));
    const char *types[] = { "PICT", "TEXT", "DATA" };
    const char *type = types[step % 3];
    const long id = static_cast<long>(random() % 6);
    const std::size_t size = 20 + random() % 300;
    std::string bytes(size, static_cast<char>('a' + step % 26));
    for (std::size_t i = 0; i < size; i += 7)
        bytes[i] = static_cast<char>('0' + (step + static_cast<int>(i)) % 10);
    switch (step % 13) {
    case 0:
    case 1: ContainerTest::add(file, type, id, bytes); break;
    case 2: {
        // The same size again, in place.
        const long present = file.GETRESOURCESIZE(type, id);
        if (present > 0 && file.GETRESOURCECOMPRESSION(type, id) == COMPRESSIONNONE)
            ContainerTest::add(file, type, id, std::string(static_cast<std::size_t>(present), static_cast<char>('A' + step % 26)));
        else
            ContainerTest::add(file, type, id, bytes);
        break;
    }
    case 3: ContainerTest::add(file, type, id, bytes + bytes + bytes + bytes, COMPRESSIONLZW12); break;
    case 4: file.REMOVERESOURCEBLOCK(type, id); break;
    case 5: file.SETRESOURCESIZE(static_cast<long>(size) * 2, "PICT", static_cast<long>(random() % 6)); break;
    case 6: file.SETRESOURCESIZE(static_cast<long>(size / 4), "TEXT", static_cast<long>(random() % 6)); break;
    case 7: file.COMPACTRESOURCEFILE(static_cast<long>(random() % 40)); break;
    case 8: ContainerTest::add(file, type, id, bytes.substr(0, size / 3)); break;
    case 9: file.REIDENTIFYRESOURCE(type, id, types[(step + 1) % 3], static_cast<long>(random() % 6)); break;
    case 10: file.SETRESOURCEINFO(type, 1, static_cast<long>(random() % 6)); break;
    case 11: {
        TMEMBLOCK block = ContainerTest::block_of(bytes.substr(0, 40));
        file.WRITETORESOURCE(block, type, id, 3);
        break;
    }
    default: file.RESOURCECOMPRESSION(type, id, id % 2 == 0 ? COMPRESSIONLZW12 : COMPRESSIONNONE); break;
    }
}

// Used slots per resource; more than one is a duplicate.
std::map<std::pair<std::uint64_t, std::int32_t>, int> slots_per_resource(const std::vector<koz::MapEntry> &entries)
{
    std::map<std::pair<std::uint64_t, std::int32_t>, int> count;
    for (const koz::MapEntry &e : entries)
        if (!e.record.is_free())
            ++count[{ e.record.type.folded(), e.record.id }];
    return count;
}

Contents contents_of(TRESOURCEFILE &file)
{
    Contents all;
    for (const koz::MapEntry &e : file.map_entries()) {
        if (e.record.is_free())
            continue;
        char type[9] {};
        std::memcpy(type, e.record.type.bytes, 8);
        all[{ type, e.record.id }] = ContainerTest::get(file, type, e.record.id);
    }
    return all;
}

// A run of adds with map updating off, as a program filling a container
// does: new resources (some with room to grow), a replacement in its own
// slot (split) and by a larger one, a free slot taken, a removal; then
// updating on again and more adds, which write their slots over the stored
// map (resources of a few hundred bytes, so that writes cross pages).
void run_bulk(TRESOURCEFILE &file, int step)
{
    if (step == 0)
        file.DISABLEUPDATINGRESOURCEMAP();
    if (step == 13)
        file.ENABLEUPDATINGRESOURCEMAP();
    file.ROOMTOGROW(step % 4 == 3 ? 50 : 0);
    const std::size_t size = step < 13 ? 30 + static_cast<std::size_t>(step * 211 % 400) : 300 + static_cast<std::size_t>(step * 37 % 100);
    const std::string bytes(size, static_cast<char>('a' + step % 26));
    switch (step) {
    case 5: ContainerTest::add(file, "BULK", 1, bytes.substr(0, 10)); break;
    case 8: ContainerTest::add(file, "BULK", 2, bytes + bytes); break;
    case 11: file.REMOVERESOURCEBLOCK("BULK", 4); break;
    default: ContainerTest::add(file, "BULK", step, bytes); break;
    }
}

using Mix = void (*)(TRESOURCEFILE &, int);

class Reliability : public ContainerTest {
protected:
    void killed_at_every_write(Mix mix, int steps, int least_kill_points);
};

// A writer killed at each write of the mix in turn, on a fixed and on a
// network drive: the next opener finds every finished change, the one in
// flight old or new and whole, one slot per resource, and a removal then
// removes a resource for good.
TEST_F(Reliability, AKilledWriterLeavesEveryFinishedChangeAndTheOneInFlightWhole) { killed_at_every_write(run_mix, 39, 200); }

TEST_F(Reliability, AKilledBulkWriterLeavesEveryFinishedAddAndTheOneInFlightWhole) { killed_at_every_write(run_bulk, 24, 60); }

void Reliability::killed_at_every_write(Mix mix, int steps, int least_kill_points)
{
    // The states after each step, from a run that is not interrupted.
    std::vector<Contents> states;
    {
        auto file = open("REFER.RES");
        states.push_back(contents_of(*file));
        for (int step = 0; step < steps; ++step) {
            mix(*file, step);
            states.push_back(contents_of(*file));
        }
    }
    int total_kills = 0;
    for (const char *kind : { ":fixed", ":network" }) {
        SCOPED_TRACE(kind);
        map_drives("T=" + m_root.string() + kind);
        int trials = 0;
        int kill_point = 1;
        bool finished = false;
        while (!finished && trials < 800) {
            std::filesystem::remove(host("CRASH.RES"));
            // The child reports a byte a finished step.
            koz::test::ChildReport child;
            ASSERT_NO_FATAL_FAILURE(koz::test::run_child(
                [&](int report) {
                    auto file = open("CRASH.RES");
                    koz::kill_at_container_write(kill_point);
                    for (int step = 0; step < steps; ++step) {
                        mix(*file, step);
                        if (!koz::test::send(report, "."))
                            return 3;
                    }
                    return 0;
                },
                child));
            const int completed = static_cast<int>(child.text.size());
            const int status = child.status;
            finished = WIFEXITED(status);
            if (finished) {
                ASSERT_EQ(WEXITSTATUS(status), 0);
                ASSERT_EQ(completed, steps);
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            }
            ++trials;
            SCOPED_TRACE("killed at write " + std::to_string(kill_point) + " after " + std::to_string(completed) + " steps");

            {
                // A reader that may not write sees one version of each.
                TPATH path("T:\\");
                TDISK disk("T:");
                TRESOURCEFILE reader("CRASH.RES", &path, &disk, OPENEXISTING, 0, nullptr, koz::ContainerAccess::read_only);
                for (const auto &[key, count] : slots_per_resource(reader.map_entries()))
                    EXPECT_EQ(count, 1) << "a reader sees " << count << " versions of id " << key.second;
            }
            auto file = open("CRASH.RES");
            ASSERT_TRUE(file->RESOURCEFILEISOPEN());
            auto check = [&](const char *when) {
                SCOPED_TRACE(when);
                const Contents &before = states[static_cast<std::size_t>(completed)];
                const Contents &after = states[static_cast<std::size_t>(std::min(completed + 1, steps))];
                const Contents now = contents_of(*file);
                for (const auto &[key, value] : now) {
                    const auto b = before.find(key);
                    const auto a = after.find(key);
                    EXPECT_TRUE((b != before.end() && b->second == value) || (a != after.end() && a->second == value))
                        << key.first << " " << key.second << " holds neither its old nor its new content: " << value.size() << " bytes ["
                        << value.substr(0, 20) << "] old " << (b != before.end() ? b->second.substr(0, 20) : "-") << " new "
                        << (a != after.end() ? a->second.substr(0, 20) : "-");
                }
                for (const auto &[key, value] : before) {
                    const auto a = after.find(key);
                    if (a != after.end() && a->second == value) {
                        EXPECT_TRUE(now.count(key)) << key.first << " " << key.second << " was lost";
                    }
                }
                for (const auto &[key, count] : slots_per_resource(file->map_entries()))
                    EXPECT_EQ(count, 1) << "versions in the map of id " << key.second;
            };
            check("as opened");
            // A program that mends the container holds its lock (on a
            // network drive a reader alone never writes).
            file->SECURE();
            file->REBUILDRESOURCEMAP();
            check("after rebuilding the map");
            EXPECT_TRUE(koz::compare_maps(file->map_entries(), file->scanned_entries()).empty());
            for (const auto &[key, count] : slots_per_resource(file->scanned_entries()))
                EXPECT_EQ(count, 1) << "slots on disk for id " << key.second;
            // Every resource removed stays removed.
            const Contents present = contents_of(*file);
            for (const auto &[key, value] : present)
                EXPECT_TRUE(file->REMOVERESOURCEBLOCK(key.first.c_str(), key.second));
            file->UNSECURE();
            file.reset();
            auto again = open("CRASH.RES");
            EXPECT_TRUE(contents_of(*again).empty()) << "a removed resource came back";
            if (HasFailure())
                return;
            ++kill_point;
        }
        EXPECT_TRUE(finished) << "the mix needs more than " << trials << " kill points";
        EXPECT_GE(trials, least_kill_points) << "the mix is to be killed at " << least_kill_points << " or more points";
        std::printf("%s drive: killed at %d different writes\n", kind + 1, trials - 1);
        total_kills += trials - 1;
    }
    RecordProperty("kill_points", total_kills);
}

// Eight programs each add one to a counter 100 times under SECURE, on a
// network drive (the lock file and the operating system's lock) and on a
// fixed one (the operating system's lock alone); and eight more add
// resources of their own without securing, every one acknowledged kept.
TEST_F(Reliability, EightProgramsCountToEightHundredOnEveryDriveKind)
{
    for (const char *kind : { ":network", ":fixed" }) {
        SCOPED_TRACE(kind);
        map_drives("T=" + m_root.string() + kind);
        std::filesystem::remove(host("COUNT.RES"));
        {
            auto file = open("COUNT.RES");
            ASSERT_TRUE(add(*file, "COUNT", 1, "0"));
        }
        constexpr int programs = 8;
        constexpr int rounds = 100;
        std::vector<pid_t> children;
        for (int p = 0; p < 2 * programs; ++p) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                auto file = open("COUNT.RES");
                for (int r = 0; r < rounds; ++r) {
                    if (p < programs) {
                        file->SECURE();
                        const int count = std::stoi(get(*file, "COUNT", 1));
                        if (!add(*file, "COUNT", 1, std::to_string(count + 1)))
                            _exit(2);
                        file->UNSECURE();
                    } else if (!add(*file, "OWN", p * 1000 + r, std::string(100 + r, static_cast<char>('a' + p)))) {
                        _exit(3);
                    }
                }
                _exit(0);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        auto file = open("COUNT.RES");
        EXPECT_EQ(get(*file, "COUNT", 1), std::to_string(programs * rounds));
        long kept = 0;
        for (int p = programs; p < 2 * programs; ++p)
            for (int r = 0; r < rounds; ++r)
                kept += get(*file, "OWN", p * 1000 + r) == std::string(100 + r, static_cast<char>('a' + p));
        EXPECT_EQ(kept, programs * rounds) << "acknowledged resources kept whole";
        EXPECT_TRUE(koz::compare_maps(file->map_entries(), file->scanned_entries()).empty());
        EXPECT_FALSE(std::filesystem::exists(host("COUNT.RE$"))) << "no lock file left behind";
    }
}

} // namespace

namespace {

// Steps of two processes, kept in step by two pipes.
class Turns {
public:
    Turns()
    {
        if (pipe(m_to_child) != 0 || pipe(m_to_parent) != 0)
            std::abort();
    }
    void tell_child() { signal(m_to_child[1]); }
    void wait_for_parent() { wait(m_to_child[0]); }
    void tell_parent() { signal(m_to_parent[1]); }
    void wait_for_child() { wait(m_to_parent[0]); }

private:
    static void signal(int fd)
    {
        const char byte = 1;
        if (write(fd, &byte, 1) != 1)
            std::abort();
    }
    static void wait(int fd)
    {
        char byte;
        if (read(fd, &byte, 1) != 1)
            _exit(9);
    }
    int m_to_child[2];
    int m_to_parent[2];
};

// A reader that finds the slots changed behind its back (another object
// appended one with updating off) writes the map it rebuilds behind the new
// end of data, not over the new slot at the old one.
TEST_F(Reliability, AMapRebuiltFromTheSlotsGoesBehindTheirNewEnd)
{
    auto reader = open();
    ASSERT_TRUE(add(*reader, "DATA", 1, "one"));
    ASSERT_TRUE(add(*reader, "DATA", 2, "two"));
    {
        auto writer = open();
        writer->DISABLEUPDATINGRESOURCEMAP();
        ASSERT_TRUE(add(*writer, "DATA", 3, "three, appended"));
        EXPECT_EQ(reader->GETRESOURCESIZE("DATA", 1), 3);
        EXPECT_EQ(get(*reader, "DATA", 3), "three, appended");
        EXPECT_EQ(get(*writer, "DATA", 3), "three, appended");
        writer->ENABLEUPDATINGRESOURCEMAP();
    }
    auto fresh = open();
    EXPECT_EQ(get(*fresh, "DATA", 3), "three, appended");
    EXPECT_EQ(fresh->scanned_entries().size(), 3u);
}

TEST_F(Reliability, ASecondProcessSeesEveryChange)
{
    auto file = open();
    ASSERT_TRUE(add(*file, "DATA", 1, "first"));
    Turns turns;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto mine = open();
        int failures = 0;
        failures += get(*mine, "DATA", 1) != "first";
        turns.tell_parent();
        turns.wait_for_parent(); // changed within the same second
        failures += get(*mine, "DATA", 1) != "second";
        turns.tell_parent();
        turns.wait_for_parent(); // changed again, and more added with updating off
        failures += get(*mine, "DATA", 1) != "third, longer than before";
        failures += get(*mine, "DATA", 2) != "added while updating is off";
        failures += mine->NUMBEROFRESOURCES("DATA") != 2;
        _exit(failures);
    }
    turns.wait_for_child();
    ASSERT_TRUE(add(*file, "DATA", 1, "second"));
    turns.tell_child();
    turns.wait_for_child();
    file->DISABLEUPDATINGRESOURCEMAP();
    ASSERT_TRUE(add(*file, "DATA", 1, "third, longer than before"));
    ASSERT_TRUE(add(*file, "DATA", 2, "added while updating is off"));
    EXPECT_EQ(u32(read_host("DATA.RES"), 6), 0u) << "the other process has to scan";
    turns.tell_child();
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "changes the second process did not see";
    file->ENABLEUPDATINGRESOURCEMAP();
}

} // namespace
