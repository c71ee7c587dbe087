// Lock files, the updating switch, the map check between two openers,
// passwords and bound containers.
#include "tests/resource/resource_fixture.h"

#include <gtest/gtest.h>

#include "kozsys1/platform/file_state.h"
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs containers against other openers: a second object in the same program, a forked child, or a
// lock file written by hand. On a network drive the lock is a file beside the container, holding a
// token and its owner; on a local drive it is taken on the container's own descriptor. Tests of
// the lock file therefore switch the drive before they open a container. The later tests check
// what the openers see of each other's changes, and what a password or a bound program refuses.
class Sharing : public ContainerTest {
protected:
    // Maps T: to the same folder again, now marked as a network drive, so host() paths still lead
    // to the files.
    void network_drive() { map_drives("T=" + m_root.string() + ":network"); }
};

TEST(LockName, FromTheContainerName)
{
    struct Case {
        const char *name, *lock;
    };
    // The "$" takes the place of the third letter of the extension and keeps what follows it. A
    // shorter extension gets it added, and a name without one gets ".$".
    for (const Case &c : { Case { "DATA.RES", "DATA.RE$" }, Case { "DATA.R", "DATA.R$" }, Case { "DATA.RS", "DATA.RS$" },
             Case { "REPORT", "REPORT.$" }, Case { "A.LONGER", "A.LO$GER" } })
        EXPECT_EQ(koz::lock_file_name(c.name), c.lock) << c.name;
}

TEST_F(Sharing, LocalDrivesTakeNoLock)
{
    auto file = open();
    file->SECURE();
    EXPECT_FALSE(std::filesystem::exists(host("DATA.RE$")));
    file->UNSECURE();
}

// On a local drive a container holds its file open for its life (the lock
// on a duplicate of that descriptor): one opened to read only, for reading
// only; and nothing stays open once the object has gone.
TEST_F(Sharing, ALocalContainerHoldsItsFileOpenForWhatItMayDo)
{
    // The temporary container is gone at the end of this statement, so no descriptor is left over
    // when the counting starts.
    ASSERT_TRUE(add(*open(), "DATA", 1, "one"));
    // The links under /proc/self/fd show resolved paths, so the path compared with them must be
    // resolved too.
    const std::filesystem::path target = std::filesystem::canonical(host("DATA.RES"));
    const auto access_modes = [&target] {
        std::vector<int> modes;
        for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            // An entry that cannot be read as a link gives an empty path, which does not match,
            // instead of an exception.
            std::error_code error;
            if (std::filesystem::read_symlink(fd.path(), error) != target)
                continue;
            // The "flags:" value in fdinfo is octal, hence base 8; O_ACCMODE leaves just the bits
            // for reading and writing.
            std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
            for (std::string key, value; info >> key >> value;)
                if (key == "flags:")
                    modes.push_back(std::stoi(value, nullptr, 8) & O_ACCMODE);
        }
        return modes;
    };
    EXPECT_TRUE(access_modes().empty());
    TPATH path("T:\\");
    TDISK disk("T:");
    {
        TRESOURCEFILE reader("DATA.RES", &path, &disk, OPENEXISTING, 0, nullptr, koz::ContainerAccess::read_only);
        ASSERT_TRUE(reader.RESOURCEFILEISOPEN());
        // Two descriptors, the one held for the container's life and its duplicate for the lock. A
        // duplicate shares the access mode of its original, so both are read-only here and both
        // read-write for the writer below.
        EXPECT_EQ(access_modes(), (std::vector<int> { O_RDONLY, O_RDONLY }));
        EXPECT_EQ(get(reader, "DATA", 1), "one");
    }
    EXPECT_TRUE(access_modes().empty()) << "closed with the object";
    {
        auto writer = open();
        EXPECT_EQ(access_modes(), (std::vector<int> { O_RDWR, O_RDWR }));
    }
    EXPECT_TRUE(access_modes().empty());
}

TEST_F(Sharing, LocksNestAndHoldTheToken)
{
    network_drive();
    auto file = open("DATA.RES");
    ASSERT_TRUE(file->RESOURCEFILEISOPEN());
    EXPECT_FALSE(std::filesystem::exists(host("DATA.RE$"))) << "the constructor gives its lock back";
    // Two calls need two calls of UNSECURE: the lock file must outlive the first and go with the
    // second.
    file->SECURE();
    file->SECURE();
    ASSERT_TRUE(std::filesystem::exists(host("DATA.RE$")));
    const std::string lock = read_host("DATA.RE$");
    // The token is raw binary; the process number, a blank, the host name and a line end follow it
    // as text. read_lock_owner takes the owner from that text, by which a waiting program can tell
    // whether the owner still runs.
    ASSERT_GE(lock.size(), 4u) << "the 32-bit token first";
    EXPECT_EQ(lock.substr(4), std::to_string(getpid()) + " " + koz::host_name() + "\n") << "then its owner";
    const koz::LockOwner owner = koz::read_lock_owner(host("DATA.RE$").c_str());
    EXPECT_EQ(owner.pid, getpid());
    EXPECT_TRUE(owner.on_this_host && owner.running);
    file->UNSECURE();
    EXPECT_TRUE(std::filesystem::exists(host("DATA.RE$")));
    file->UNSECURE();
    EXPECT_FALSE(std::filesystem::exists(host("DATA.RE$")));
    // One call more than was secured. It must not leave the count below zero, or the next SECURE
    // would not make a lock file.
    file->UNSECURE();

    // A second container of the same program shares the token.
    file->SECURE();
    // The lock file is there while this constructor wants the lock. It gets in because the token
    // is this program's own; a foreign token would make it wait.
    auto other = open("DATA.RES");
    EXPECT_TRUE(other->RESOURCEFILEISOPEN());
    file.reset();
    EXPECT_FALSE(std::filesystem::exists(host("DATA.RE$"))) << "the destructor releases a lock still held";
}

// While one program holds the lock, another program (a child process, with
// a token of its own) waits in SECURE until the lock is given back.
TEST_F(Sharing, SecureKeepsOtherProgramsWaiting)
{
    network_drive();
    auto file = open();
    // Taken before the fork, so the child is sure to find the lock in place.
    file->SECURE();
    ASSERT_TRUE(std::filesystem::exists(host("DATA.RE$")));
    const std::string held = read_host("DATA.RE$");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Answers the "Still Trying" box at once, so that the child goes on trying and does not
        // stop at a dialog.
        koz::set_message_box_handler([](const koz::MessageBoxRequest &) { return koz::MessageAnswer::ok; });
        const auto start = std::chrono::steady_clock::now();
        // The constructor takes the lock as well, so the wait may already happen here. The clock
        // was started before it to cover both.
        auto other = open();
        other->SECURE();
        const auto waited = std::chrono::steady_clock::now() - start;
        const std::string now_held = read_host("DATA.RE$");
        // Compares the first 4 bytes only, the token. They must differ from the parent's, which
        // shows that the child made a lock of its own and did not share the old one.
        const bool own_token = now_held.size() >= 4 && now_held.substr(0, 4) != held.substr(0, 4);
        other->UNSECURE();
        // Leaves without running destructors; the child also has a copy of the parent's container
        // object, which must not release anything here. The result goes back as the exit status,
        // since a failed check in the child would not reach the parent's test run.
        _exit(waited >= std::chrono::milliseconds(250) && own_token ? 0 : 1);
    }
    // Longer than the 250 ms the child must have waited, which leaves 150 ms for it to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(read_host("DATA.RE$"), held) << "the lock stays this program's while it holds it";
    file->UNSECURE();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program waited for the lock, then took it";
}

// Another program puts a new file in the container's place (a copy renamed
// over it, as a restore or an editor's save does). A program that opened
// the old file locks the new one from then on: programs that open the new
// file wait for it, and its changes go into the file that has the name.
TEST_F(Sharing, AContainerReplacedByAnotherFileIsLockedUnderItsName)
{
    // The other program starts first, so that it holds none of this one's
    // locks, and opens the container when told to.
    int go[2];
    // The pipe holds the child back until the parent has the lock on the new file.
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With its own copy of the write end closed, the child's read ends if the parent goes away
        // without writing, and it exits with 2 instead of hanging.
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1)
            _exit(2);
        // A short limit makes the child's open fail with lock_failed while the parent still holds
        // the lock, and that failure is the result the test wants.
        koz::set_lock_wait_limit_milliseconds(300);
        auto other = open();
        const bool kept_out = other->state() == koz::ContainerState::lock_failed;
        _exit(kept_out ? 0 : 1);
    }
    close(go[0]);
    auto file = open();
    ASSERT_TRUE(add(*file, "DATA", 1, "old"));
    // A copy renamed over the name is a different file, while the descriptor that the open
    // container holds still leads to the old one.
    std::filesystem::copy_file(host("DATA.RES"), host("NEW.RES"));
    std::filesystem::rename(host("NEW.RES"), host("DATA.RES"));
    // Has to notice that the name now means another file and lock that one. A lock on the old file
    // would keep nobody out.
    file->SECURE();
    ASSERT_TRUE(add(*file, "DATA", 2, "under the lock"));
    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    int status = 0;
    // The lock is held until the child has ended; given back earlier, it would let the child in.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program opening the new file waits for the lock held on it";
    file->UNSECURE();
    // A fresh opener reads the file that has the name now. DATA 1 came with the copy, and DATA 2
    // is there only if the change was written to the new file.
    auto other = open();
    EXPECT_EQ(get(*other, "DATA", 2), "under the lock");
    EXPECT_EQ(get(*other, "DATA", 1), "old");
}

TEST_F(Sharing, AForeignLockMakesTheTakerWait)
{
    network_drive();
    auto file = open();
    // Just a token without an owner behind it. The length is given so that the string holds
    // exactly these 4 bytes.
    write_host("DATA.RE$", std::string("\x01\x02\x03\x04", 4));
    // Atomic because the handler counts while the owner thread reads.
    std::atomic<int> boxes { 0 };
    auto previous = koz::set_message_box_handler([&](const koz::MessageBoxRequest &request) {
        EXPECT_EQ(request.text, "Still Trying");
        EXPECT_EQ(request.caption, "Securing");
        ++boxes;
        return koz::MessageAnswer::ok;
    });
    // The owner lets go once the taker has said it is still trying (at
    // least 100 tries of 5 ms), however busy the machine is.
    std::thread owner([&] {
        // If no box ever comes, the thread removes the lock after 20 seconds all the same, so that
        // SECURE can return and the test fails instead of hanging.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (boxes.load() == 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::filesystem::remove(host("DATA.RE$"));
    });
    const auto start = std::chrono::steady_clock::now();
    file->SECURE();
    const auto waited = std::chrono::steady_clock::now() - start;
    // Joined before the handler is put back, since both use local variables of this test.
    owner.join();
    koz::set_message_box_handler(previous);
    // The box comes after 100 tries of 5 ms, and the lock is not removed before it, so the wait
    // cannot be shorter than 500 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_GE(boxes.load(), 1) << "every 100 tries";
    EXPECT_TRUE(file->RESOURCEFILEISOPEN());
    EXPECT_NE(read_host("DATA.RE$").substr(0, 4), std::string("\x01\x02\x03\x04", 4));
    file->UNSECURE();
}

TEST_F(Sharing, AStaleLockOfADeadProgramIsBrokenAndALiveOneEndsTheWaitAtTheLimit)
{
    network_drive();
    auto file = open();
    // A program of this machine that has ended, and its leftover temporary
    // file, made a minute ago.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    // Collecting the child matters: until then its process number stays in use, and the owner
    // would not count as gone.
    waitpid(dead, nullptr, 0);
    const std::string token("\x01\x02\x03\x04", 4);
    write_host("DATA.RE$", token + std::to_string(dead) + " " + koz::host_name() + "\n");
    // The temporary file carries the owner's process number in its name, which ties it to the same
    // dead program.
    const std::string leftover = "DATA.RE$." + std::to_string(dead) + ".0badf00d";
    write_host(leftover, token);
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    std::filesystem::last_write_time(host(leftover), old);
    EXPECT_FALSE(koz::read_lock_owner(host("DATA.RE$").c_str()).running);
    const auto start = std::chrono::steady_clock::now();
    file->SECURE();
    // Breaking the lock of a dead owner must not take the long wait that a live one gets.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(file->RESOURCEFILEISOPEN());
    EXPECT_EQ(koz::read_lock_owner(host("DATA.RE$").c_str()).pid, getpid()) << "the lock is ours";
    EXPECT_FALSE(std::filesystem::exists(host(leftover))) << "the dead program's temporary file is gone";
    file->UNSECURE();

    // A live owner (this test's parent shell, say) is waited for only up to
    // the limit; then the container is closed with a state that says why.
    write_host("DATA.RE$", token + std::to_string(getppid()) + " " + koz::host_name() + "\n");
    // Applies to the whole program, so the old value is kept and put back below, as is the message
    // box handler.
    const auto previous = koz::set_lock_wait_limit_milliseconds(300);
    auto boxes = koz::set_message_box_handler([](const koz::MessageBoxRequest &) { return koz::MessageAnswer::ok; });
    const auto waited_from = std::chrono::steady_clock::now();
    // The wait is inside the constructor. It still returns an object, so callers have to check
    // RESOURCEFILEISOPEN or state() before they use it.
    auto second = open();
    const auto waited = std::chrono::steady_clock::now() - waited_from;
    koz::set_message_box_handler(boxes);
    koz::set_lock_wait_limit_milliseconds(previous);
    EXPECT_FALSE(second->RESOURCEFILEISOPEN());
    EXPECT_EQ(second->state(), koz::ContainerState::lock_failed);
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(3));
    EXPECT_EQ(read_host("DATA.RE$").substr(0, 4), token) << "a live owner's lock stays";
}

TEST_F(Sharing, ALockThatCanNeitherBeMadeNorReadEndsTheWait)
{
    network_drive();
    // The container gets a folder of its own, so that the folder can vanish while the drive stays.
    std::filesystem::create_directory(host("GONE"));
    TPATH path("T:\\GONE\\");
    TDISK disk("T:");
    TRESOURCEFILE file("DATA.RES", &path, &disk, OPENORCREATE, 0, nullptr);
    ASSERT_TRUE(file.RESOURCEFILEISOPEN());
    // With the folder gone, no lock file can be created and there is none to read, so waiting for
    // an owner would never end.
    std::filesystem::remove_all(host("GONE"));
    // This limit is separate from the one for waiting on a live owner; it covers a lock that
    // cannot be reached at all.
    const auto previous = koz::set_lock_give_up_milliseconds(200);
    file.SECURE();
    koz::set_lock_give_up_milliseconds(previous);
    EXPECT_FALSE(file.RESOURCEFILEISOPEN()) << "left closed";
    // A closed container answers look-ups with "not there", and the UNSECURE after the failed
    // SECURE must do no harm.
    EXPECT_FALSE(file.RESOURCEEXISTS("DATA", 1));
    file.UNSECURE();
}

TEST_F(Sharing, ASecondOpenerSeesChangesAtOnce)
{
    auto writer = open();
    // Both are opened while the container is empty, so whatever the reader finds later it must
    // have noticed after opening.
    auto reader = open();
    ASSERT_TRUE(add(*writer, "DATA", 1, "first"));
    EXPECT_EQ(get(*reader, "DATA", 1), "first");
    // Several changes within the same second, each seen.
    for (int i = 0; i < 5; ++i) {
        // Each text is one byte longer than the last, from 9 to 13 bytes, so old contents or an
        // old size cannot pass for the new ones.
        const std::string content = "version " + std::to_string(i) + std::string(static_cast<std::size_t>(i), '!');
        ASSERT_TRUE(add(*writer, "DATA", 1, content));
        EXPECT_EQ(get(*reader, "DATA", 1), content);
    }
    // The roles change here: the former reader has to take up the writer's last map before it adds
    // its own entry, or DATA 1 would be lost or outdated.
    ASSERT_TRUE(add(*reader, "DATA", 2, "from the reader"));
    EXPECT_EQ(get(*writer, "DATA", 2), "from the reader");
    EXPECT_EQ(get(*writer, "DATA", 1), get(*reader, "DATA", 1)) << "the second writer worked from the fresh map";
}

TEST_F(Sharing, DisabledUpdatingLeavesReadersScanning)
{
    auto file = open();
    ASSERT_TRUE(add(*file, "DATA", 1, "one"));
    file->DISABLEUPDATINGRESOURCEMAP();
    for (long id = 2; id <= 20; ++id)
        ASSERT_TRUE(add(*file, "DATA", id, "resource " + std::to_string(id)));
    ASSERT_TRUE(file->REMOVERESOURCEBLOCK("DATA", 5));
    // A map offset of 0 in the header means that there is no stored map, which makes other openers
    // scan the slots.
    EXPECT_EQ(u32(read_host("DATA.RES"), 6), 0u) << "no stored map while updating is off";
    {
        auto other = open();
        // Ids 1 to 20 without the removed 5.
        EXPECT_EQ(other->NUMBEROFRESOURCES("DATA"), 19);
        EXPECT_EQ(get(*other, "DATA", 20), "resource 20");
    }
    file->ENABLEUPDATINGRESOURCEMAP();
    const std::string bytes = read_host("DATA.RES");
    EXPECT_NE(u32(bytes, 6), 0u) << "the stored map is back";
    auto other = open();
    EXPECT_EQ(other->NUMBEROFRESOURCES("DATA"), 19);
    // Both lists count free slots too, so the rebuilt map must cover the whole chain and not just
    // the 19 used resources.
    EXPECT_EQ(other->map_entries().size(), other->scanned_entries().size());

    // Rebuilding a map that is already right must not change what is found.
    file->REBUILDRESOURCEMAP();
    EXPECT_EQ(file->NUMBEROFRESOURCES("DATA"), 19);
}

TEST_F(Sharing, AScanningReaderOnASharedDriveWritesNothingWithoutTheLock)
{
    network_drive();
    auto writer = open();
    ASSERT_TRUE(add(*writer, "DATA", 1, "one"));
    // Opened and read while the stored map is still there, so the reader already holds a map that
    // the next change makes outdated.
    auto reader = open();
    EXPECT_EQ(get(*reader, "DATA", 1), "one");
    writer->DISABLEUPDATINGRESOURCEMAP();
    ASSERT_TRUE(add(*writer, "DATA", 2, "two"));
    // Another program's change is in progress: its lock is on the container.
    write_host("DATA.RE$", std::string("\x01\x02\x03\x04", 4));
    // Taken after the foreign lock is in place, so that any byte the reader writes from here on
    // shows up in the comparison.
    const std::string before = read_host("DATA.RES");
    ASSERT_EQ(u32(before, 6), 0u) << "readers must scan";
    EXPECT_EQ(get(*reader, "DATA", 2), "two") << "the reader sees the change by scanning";
    // A scan is otherwise written back as a stored map. Here the lock belongs to someone else, so
    // the reader keeps its result to itself.
    EXPECT_EQ(read_host("DATA.RES"), before) << "and leaves the container as the writer has it";
    // The foreign lock goes first, because storing the map again changes the container and would
    // have to wait for it.
    std::filesystem::remove(host("DATA.RE$"));
    writer->ENABLEUPDATINGRESOURCEMAP();
    EXPECT_NE(u32(read_host("DATA.RES"), 6), 0u);
}

TEST_F(Sharing, PasswordsIgnoreLetterCase)
{
    {
        auto file = open("DATA.RES", "Secret");
        ASSERT_TRUE(file->RESOURCEFILEISOPEN());
        ASSERT_TRUE(add(*file, "DATA", 1, "hidden"));
    }
    // The password stands in the header at byte 134 in the letters it was given, ended by a zero.
    // Letter case is therefore set aside when comparing, not when storing.
    EXPECT_EQ(read_host("DATA.RES").substr(134, 7), std::string("Secret\0", 7));
    auto same = open("DATA.RES", "sECRET");
    EXPECT_TRUE(same->RESOURCEFILEISOPEN());
    EXPECT_FALSE(same->RESOURCEFILENEEDSPASSWORD());
    auto none = open("DATA.RES", nullptr);
    EXPECT_FALSE(none->RESOURCEFILEISOPEN());
    EXPECT_TRUE(none->RESOURCEFILENEEDSPASSWORD());
    EXPECT_EQ(get(*none, "DATA", 1), "<missing>");
    // One letter more than the real password: agreeing at the start is not enough.
    auto wrong = open("DATA.RES", "Secrets");
    EXPECT_TRUE(wrong->RESOURCEFILENEEDSPASSWORD());

    // A null password takes the protection away, so the next opener gets in without one. The
    // container that was opened with the old password stays usable and can set a new one.
    ASSERT_TRUE(same->SETPASSWORD(nullptr));
    EXPECT_TRUE(open("DATA.RES", nullptr)->RESOURCEFILEISOPEN());
    ASSERT_TRUE(same->SETPASSWORD("new"));
    EXPECT_TRUE(open("DATA.RES", "NEW")->RESOURCEFILEISOPEN());
}

TEST_F(Sharing, ABoundContainerIsReadInPlace)
{
    {
        auto file = open();
        ASSERT_TRUE(add(*file, "DATA", 1, "inside the program"));
        // A compressed resource goes along to show that unpacking also works when the container
        // does not begin at byte 0 of its file.
        ASSERT_TRUE(add(*file, "DATA", 2, std::string(3000, 'x'), COMPRESSIONLZW12));
    }
    const std::string program = "MZ this stands for a program" + std::string(100, 'p');
    write_host("PROG.EXE", program);
    {
        auto file = open();
        TPATH path("T:\\");
        TDISK disk("T:");
        ASSERT_TRUE(file->BINDWITHEXECUTABLE("PROG.EXE", &path, &disk, "OUT.EXE", &path, &disk, nullptr, nullptr, nullptr));
    }
    const std::string bound = read_host("OUT.EXE");
    // The program comes first and unchanged, with the container appended behind it.
    ASSERT_EQ(bound.substr(0, program.size()), program);
    auto file = open("OUT.EXE", nullptr, OPENEXISTING);
    ASSERT_TRUE(file->RESOURCEFILEISOPEN());
    EXPECT_EQ(get(*file, "DATA", 1), "inside the program");
    EXPECT_EQ(get(*file, "DATA", 2), std::string(3000, 'x'));
    const long at = file->GETRESOURCEOFFSETINTOFILE("DATA", 1);
    // The offset counts from the start of the whole file, not of the container: 128 bytes of
    // program, 256 of header and 32 of record put the data at 416. A caller can use it directly on
    // the executable.
    EXPECT_EQ(at, static_cast<long>(program.size()) + 256 + 32);
    EXPECT_EQ(bound.substr(static_cast<std::size_t>(at), 18), "inside the program");
    // Every kind of change is tried once: adding, removing, compacting and setting a password.
    // Each must report failure, and the comparison of the bytes afterwards shows that none wrote
    // anything before it gave up.
    EXPECT_FALSE(add(*file, "DATA", 3, "refused"));
    EXPECT_FALSE(file->REMOVERESOURCEBLOCK("DATA", 1));
    EXPECT_FALSE(file->COMPACTRESOURCEFILE(0));
    EXPECT_FALSE(file->SETPASSWORD("x"));
    EXPECT_EQ(read_host("OUT.EXE"), bound) << "the program is not changed";
}

} // namespace
