// A temporary folder mapped as drive T: for the length of one test. The
// drive table, the host's working directory and KOZ_DRIVES are put back
// afterwards.
#pragma once

#include <kozsys2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TempDrive : public testing::Test {
protected:
    void SetUp() override
    {
        m_start = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "kozsys-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        map_drives("T=" + m_root.string());
        ASSERT_TRUE(koz::set_current_drive('T'));
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_start);
        unsetenv("KOZ_DRIVES");
        koz::reload_drive_table();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Sets KOZ_DRIVES and reads the table again.
    static void map_drives(const std::string &drives)
    {
        setenv("KOZ_DRIVES", drives.c_str(), 1);
        koz::reload_drive_table();
    }

    std::filesystem::path host(const std::string &relative) const { return m_root / relative; }

    void write_host(const std::string &relative, const std::string &bytes) const
    {
        std::filesystem::create_directories(host(relative).parent_path());
        std::ofstream(host(relative), std::ios::binary) << bytes;
    }

    std::string read_host(const std::string &relative) const
    {
        std::ifstream in(host(relative), std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    std::filesystem::path m_start;
    std::filesystem::path m_root;
};
