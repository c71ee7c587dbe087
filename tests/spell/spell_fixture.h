// Shared by the spelling tests: a scratch folder with a dictionary built
// from a small word list, a checker that opens up the protected operations,
// and a record of the messages shown.
#pragma once

#include <kozsys2.h>

#include "kozsys1/platform/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace spelltest {

// The checker with its protected operations made public for the tests.
class OpenSpell : public TSPELL {
public:
    using TSPELL::CHECKOTHERLIST;
    using TSPELL::CHECKSPELLHIST;
    using TSPELL::FARMOVE;
    using TSPELL::FARSTRINGINDEX;
    using TSPELL::LOCATEDICT;
    using TSPELL::READUSERDICT;
    using TSPELL::SPELLCONVERT;
    using TSPELL::SPELLDICT;
    using TSPELL::SPELLINIT;
    using TSPELL::SPELLWORD;
    using TSPELL::STCLEARHIST;
    using TSPELL::STLOADRESULT;
    using TSPELL::STPARSELINE;
    using TSPELL::STRESETUSERDICT;
    using TSPELL::TOSPELLHIST;
    using TSPELL::TRANSLATEWORD;
    using TSPELL::UPDATEUSERDICT;
    using TSPELL::user_list;
    using TSPELL::user_list_path;

    // Suggestions for a word as SPELLWORD gives them, best first.
    std::vector<std::string> suggest(const char *word)
    {
        STRSTRESULT result;
        SPELLWORD(word, 0, nullptr, &result);
        std::vector<std::string> out;
        for (int i = 0; i < result.count; ++i)
            out.emplace_back(result.suggestions[i]);
        return out;
    }
};

inline std::vector<std::uint8_t> read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline void write_file(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SpellTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path()
            / (std::string("kozspell-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_previous_handler = koz::set_message_box_handler([this](const koz::MessageBoxRequest &request) {
            m_messages.push_back(request.text);
            EXPECT_EQ(request.caption, "Spelling");
            return koz::MessageAnswer::ok;
        });
    }

    void TearDown() override
    {
        koz::set_message_box_handler(m_previous_handler);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Builds the five files from the words into the scratch folder.
    koz::DictionaryFiles build(const std::vector<std::string> &words, const std::vector<std::string> &application = {})
    {
        koz::DictionaryFiles files;
        koz::DictionaryBuildReport report;
        EXPECT_EQ(koz::build_dictionary(words, application, files, report), koz::DictionaryBuildError::none);
        write_file(m_folder / "dict.D", files.main);
        write_file(m_folder / "dict.I", files.index);
        write_file(m_folder / "dict.APP", files.application);
        write_file(m_folder / "dict.s", files.small_words);
        write_file(m_folder / "dict.u", files.user);
        return files;
    }

    // A checker that reads the scratch folder's dictionary.
    void aim(TSPELL &spell) const { spell.set_dictionary_directory(m_folder.c_str()); }

    std::filesystem::path m_folder;
    std::vector<std::string> m_messages;
    koz::MessageBoxHandler m_previous_handler;
};

} // namespace spelltest
