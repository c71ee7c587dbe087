/*
 * Checks that a LibraryFrame runs a table of construct callbacks on the first entry and the
 * matching destroy callbacks in reverse on the exit, and that the loaded library has already
 * entered its own frame and built its shared objects. The table's callbacks append to one global
 * event list, so a test must clear it before entering.
 */
#include <kozsys2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

using koz::LibraryFrame;
using koz::StaticObject;

std::vector<std::string> events;

// The last entry has a null destroy callback, so three constructions are followed by two
// destructions.
const StaticObject statics[] = {
    { "disk", [] { events.emplace_back("construct disk"); }, [] { events.emplace_back("destroy disk"); } },
    { "path", [] { events.emplace_back("construct path"); }, [] { events.emplace_back("destroy path"); } },
    { "colours", [] { events.emplace_back("construct colours"); }, nullptr },
};

TEST(Library, StaticsAreBuiltInOrderAndDestroyedInReverse)
{
    events.clear();
    LibraryFrame frame;
    int marker = 0;
    EXPECT_EQ(frame.enter(&marker, LibraryFrame::heap_size, "", statics), 1);
    EXPECT_EQ(frame.instance(), &marker);
    EXPECT_EQ(frame.enter(&marker, LibraryFrame::heap_size, "", statics), 1) << "a second entry does nothing";
    EXPECT_EQ(frame.leave(0), 1);
    EXPECT_EQ(frame.leave(0), 1) << "a second exit does nothing";
    EXPECT_EQ(
        events, (std::vector<std::string> { "construct disk", "construct path", "construct colours", "destroy path", "destroy disk" }));
}

TEST(Library, ExitWithoutEntryDestroysNothing)
{
    events.clear();
    // Without an entry, leave still returns 1 but must run no destroy callback.
    LibraryFrame frame;
    EXPECT_EQ(frame.leave(0), 1);
    EXPECT_TRUE(events.empty());
}

TEST(Library, LoadedLibraryHasEnteredItsFrame)
{
    EXPECT_TRUE(koz::library_frame().entered());
    // The handle is the library's load address, as the loader tells it.
    Dl_info info {};
    ASSERT_NE(dladdr(reinterpret_cast<const void *>(&koz::library_instance), &info), 0);
    EXPECT_EQ(koz::library_instance(), info.dli_fbase);
}

} // namespace

namespace {

TEST(Library, SharedDriveAndFolderAreBuiltAtLoad)
{
    char drive[32] = "";
    char folder[128] = "";
    EXPECT_TRUE(koz::shared_disk().GETDISK(drive));
    EXPECT_TRUE(koz::shared_path().GETPATH(folder));
    EXPECT_EQ(drive[1], ':');
    EXPECT_EQ(folder[0], '\\') << "a folder of the current drive";
    EXPECT_TRUE(koz::drive_exists(drive[0]));
}

} // namespace
