// Drive T: on a fresh folder for one dialog test: the files given (with
// their folders) each hold "x", \ of T: is the current folder, and message
// boxes are answered OK and kept in asked (a message box would wait for a
// person who is not there). All is put back when it goes.
#pragma once

#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/message_box.h"
#include "system/disk.h"
#include "system/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace koz::test {

inline char *text(const char *s) { return const_cast<char *>(s); }

inline std::string disk_text(const TDISK &d)
{
    char out[8] = {};
    d.GETDISK(out);
    return out;
}

inline std::string path_text(TPATH &p)
{
    char out[512] = {};
    p.GETPATH(out);
    return out;
}

class DialogDrive {
public:
    // name names the folder in the test's temporary directory.
    DialogDrive(const std::string &name, std::initializer_list<const char *> files)
        : root(std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        for (const char *file : files) {
            std::filesystem::create_directories((root / file).parent_path());
            std::ofstream(root / file) << "x";
        }
        setenv("KOZ_DRIVES", ("T=" + root.string()).c_str(), 1);
        koz::reload_drive_table();
        koz::set_current_drive('T');
        TPATH top(text("\\"));
        top.MOUNT();
        m_before = koz::set_message_box_handler([this](const koz::MessageBoxRequest &r) {
            asked.push_back(r);
            return koz::MessageAnswer::ok;
        });
    }
    ~DialogDrive()
    {
        koz::set_message_box_handler(m_before);
        std::filesystem::current_path(m_start);
        unsetenv("KOZ_DRIVES");
        koz::reload_drive_table();
        std::filesystem::remove_all(root);
    }
    DialogDrive(const DialogDrive &) = delete;
    DialogDrive &operator=(const DialogDrive &) = delete;

    const std::filesystem::path root;
    std::vector<koz::MessageBoxRequest> asked;

private:
    std::filesystem::path m_start = std::filesystem::current_path();
    koz::MessageBoxHandler m_before;
};

} // namespace koz::test
