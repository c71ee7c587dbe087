/*
 * Checks how TPLUGIN loads the plug-in libraries of a directory, keeps those of the requested
 * kind, lists their procedures and calls them by name. The fixture copies four built libraries to
 * the temporary drive and adds a folder and a text file with the same extension, which must be
 * passed over. For the filter kind, index 0 is alpha and 1 is beta, while -1 addresses all kept
 * plug-ins in that order.
 */
#include "temp_drive.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Plugins : public TempDrive {
protected:
    void SetUp() override
    {
        // Runs first because host() builds on the root folder that the base class creates.
        TempDrive::SetUp();
        // Also creates Plugins itself, which copy_file needs as an existing target directory.
        std::filesystem::create_directories(host("Plugins/folder.plg"));
        for (const char *name : { "alpha.plg", "beta.plg", "gamma.plg", "noentry.plg" })
            std::filesystem::copy_file(std::filesystem::path(KOZ_TEST_PLUGINS) / name, host(std::string("Plugins/") + name));
        write_host("Plugins/broken.plg", "not a library");
    }

    // True while the library at the host path is loaded in this process.
    bool loaded(const char *name) const
    {
        // RTLD_NOLOAD gives a handle only for a library that is already loaded, and raises its
        // reference count. The dlclose below gives that reference back; otherwise the check itself
        // would keep the library loaded.
        void *handle = dlopen(host(std::string("Plugins/") + name).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
            return false;
        dlclose(handle);
        return true;
    }

    // Splits a block of zero-terminated names by stepping over each name and its terminator:
    // "kept" at 0 puts the next name at 5. The last name must be terminated inside the block.
    static std::vector<std::string> names_in(const TMEMBLOCK &block)
    {
        std::vector<std::string> names;
        for (long at = 0; at < block.GETMEMLENGTH();) {
            names.emplace_back(block.PTR(at));
            at += static_cast<long>(names.back().size()) + 1;
        }
        return names;
    }
};

TEST_F(Plugins, LoadsOnlyTheRequestedKind)
{
    TPATH path("\\PLUGINS\\");
    TDISK disk("T:");
    {
        // The inner braces end this object's life before the later check that alpha.plg is
        // unloaded.
        TPLUGIN filters("filter", &path, &disk);
        EXPECT_EQ(filters.NUMBEROFPLUGINS(), 2) << "kinds compare without case";
        EXPECT_TRUE(loaded("alpha.plg"));
        EXPECT_TRUE(loaded("beta.plg"));
        EXPECT_FALSE(loaded("gamma.plg")) << "another kind is not kept loaded";
        EXPECT_FALSE(loaded("noentry.plg")) << "nor is a library without the entry point";

        char name[128] = "?";
        char kind[128] = "?";
        EXPECT_TRUE(filters.GETPLUGININFO(0, name, kind));
        EXPECT_STREQ(name, "Alpha filter");
        EXPECT_STREQ(kind, "Filter");
        // The kind buffer may be null when only the name is wanted.
        EXPECT_TRUE(filters.GETPLUGININFO(1, name, nullptr));
        EXPECT_EQ(std::string(name), std::string(127, 'B')) << "an unterminated name is cut at 127";
        EXPECT_FALSE(filters.GETPLUGININFO(2, name, kind));
        EXPECT_FALSE(filters.GETPLUGININFO(-1, name, kind));
    }
    EXPECT_FALSE(loaded("alpha.plg")) << "the destructor unloads them";

    TPLUGIN exporters("Exporter", &path, &disk);
    EXPECT_EQ(exporters.NUMBEROFPLUGINS(), 1);
    TPLUGIN none("Spelling", &path, &disk);
    EXPECT_EQ(none.NUMBEROFPLUGINS(), 0);
    TPATH missing("\\MISSING\\");
    TPLUGIN nowhere("Filter", &missing, &disk);
    EXPECT_EQ(nowhere.NUMBEROFPLUGINS(), 0);
}

TEST_F(Plugins, ProcedureNames)
{
    TPATH path("\\PLUGINS\\");
    TDISK disk("T:");
    TPLUGIN filters("Filter", &path, &disk);
    TMEMBLOCK names;
    // Five bytes, so the terminator is stored too and the next name starts cleanly. The returned 5
    // counts the appended names only, not "kept".
    names.APPEND("kept", 5);
    EXPECT_EQ(filters.GETPROCNAMES(-1, names), 5);
    EXPECT_EQ(names_in(names), (std::vector<std::string> { "kept", "Upper", "Shared", "Count", "Shared", "Beta" }))
        << "appended in list order; a list without an empty name ends with its array";
    TMEMBLOCK second;
    EXPECT_EQ(filters.GETPROCNAMES(1, second), 2);
    // "Shared" and "Beta" with their terminators take 7 + 5 bytes.
    EXPECT_EQ(second.GETMEMLENGTH(), 12);
    EXPECT_EQ(filters.GETPROCNAMES(2, second), 0);
    EXPECT_EQ(filters.GETPROCNAMES(-2, second), 0);
    TPLUGIN exporters("Exporter", &path, &disk);
    // Still 1 although the block already holds two names: the result counts what this call added.
    EXPECT_EQ(exporters.GETPROCNAMES(0, second), 1);
}

TEST_F(Plugins, CallsByName)
{
    TPATH path("\\PLUGINS\\");
    TDISK disk("T:");
    TPLUGIN filters("Filter", &path, &disk);
    struct Case {
        long index;
        const char *procedure;
        bool exists;
        bool called;
        const char *a; // what the first buffer holds afterwards
    };
    // Index -1 searches the kept plug-ins in order and stops at the first match, so "Shared" runs
    // alpha's version there and beta's with index 1.
    const Case cases[] = {
        { -1, "Beta", true, true, "1" }, // only the second plug-in exports it
        { -1, "Shared", true, true, "alpha" }, // the first in list order
        { 1, "Shared", true, true, "beta" },
        { 0, "Upper", true, true, "ABC" },
        { 0, "Beta", false, false, "abc" },
        { -1, "Gamma", false, false, "abc" }, // its plug-in was not kept
        { -1, "Nothing", false, false, "abc" },
        { 2, "Upper", false, false, "abc" },
    };
    for (const Case &c : cases) {
        // Fresh buffers for each case: "abc" left in the first one shows that no procedure ran.
        char a[16] = "abc";
        char b[16] = "de";
        char out[16] = "";
        EXPECT_EQ(static_cast<bool>(filters.PROCEXISTS(c.index, c.procedure)), c.exists) << c.index << " " << c.procedure;
        EXPECT_EQ(static_cast<bool>(filters.CALLPROC(c.index, c.procedure, a, b, out)), c.called) << c.index << " " << c.procedure;
        EXPECT_STREQ(a, c.a) << c.index << " " << c.procedure;
    }
    char a[16] = "abc";
    char b[16] = "de";
    char c[16] = "";
    // Count adds the lengths of "abc" and "de"; 5 is above its limit of 3, hence "long".
    EXPECT_TRUE(filters.CALLPROC(0, "Count", a, b, c));
    EXPECT_STREQ(c, "long") << "the three buffers arrive in order";
}

TEST_F(Plugins, DefaultPlaceIsTheProgramsDirectory)
{
    char application[256] = "";
    ASSERT_TRUE(TSYSTEMSTATUS().GETAPPLICATION(application, sizeof application));
    TPLUGIN beside("Filter");
    EXPECT_EQ(beside.NUMBEROFPLUGINS(), 0) << "the test program's directory holds no plug-ins, only its plugins folder";
    // Cuts after the last backslash and keeps it, so C:\BIN\TEST would give C:\BIN\plugins\.
    TPATH plugins((std::string(application).substr(0, std::string(application).rfind('\\') + 1) + "plugins\\").c_str());
    TPLUGIN built("Filter", &plugins, nullptr);
    EXPECT_EQ(built.NUMBEROFPLUGINS(), 2) << "a path given replaces the directory, the drive stays the program's";
}

} // namespace
