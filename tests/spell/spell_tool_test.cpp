// The spell tool, run as a program: build, check and the pipe protocol.
#include "spell_fixture.h"

#include <cstdio>
#include <regex>
#include <sys/wait.h>

namespace {

using namespace spelltest;

class SpellTool : public SpellTest {
protected:
    // Runs the tool with a shell command line behind its name; returns the
    // exit code and fills the output.
    int run(const std::string &arguments, std::string &output, const std::string &input = "")
    {
        std::string input_path = (m_folder / "input.txt").string();
        write_file(input_path, input);
        std::string command = std::string(KOZ_SPELL_TOOL) + " " + arguments + " <" + input_path + " 2>&1";
        FILE *pipe = popen(command.c_str(), "r");
        output.clear();
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string folder() const { return m_folder.string(); }
};

TEST_F(SpellTool, BuildsAndChecks)
{
    write_file(m_folder / "words.txt", std::string("hello\nworld\nthis\nis\nthe\ntest\ncaf\xc3\xa9\n"));
    std::string output;
    ASSERT_EQ(run("build " + folder() + "/words.txt " + folder(), output), 0) << output;
    EXPECT_NE(output.find("words read: 7, compiled: 5, small words: 1"), std::string::npos) << output;
    EXPECT_NE(output.find("left out: 1 with other characters"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "dict.D"));

    EXPECT_EQ(run("check --dict " + folder(), output, "Hello world, this is the test.\n"), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(run("check --dict " + folder(), output, "Hello world,\nthis is teh tset\n"), 1);
    EXPECT_EQ(output, "-:2:9: teh: test\n-:2:13: tset\n");
    EXPECT_EQ(run("check -l --dict " + folder(), output, "Hello world,\nthis is teh tset\n"), 1);
    EXPECT_EQ(output, "teh\ntset\n");
    write_file(m_folder / "text.txt", std::string("wordl\n"));
    EXPECT_EQ(run("check --dict " + folder() + " " + folder() + "/text.txt", output), 1);
    EXPECT_EQ(output, folder() + "/text.txt:1:1: wordl: world\n");
}

TEST_F(SpellTool, PipeProtocolHasTheShapeOfHunspellsAnswers)
{
    write_file(m_folder / "words.txt", std::string("hello\nworld\nwold\nthis\nis\nthe\ntest\nhelp\n"));
    std::string output;
    ASSERT_EQ(run("build " + folder() + "/words.txt " + folder(), output), 0) << output;
    // hunspell -a answers this input with:
    //   @(#) International Ispell Version 3.2.06 (but really Hunspell 1.7.1)
    //   *
    //   & wordl 5 6: world, word, words, wordy, word l
    //   *
    //   *
    //   & teh 13 21: the, eh, teth, tech, tee, tea, ten, ter, tel, ted, meh, Neh, t eh
    //   *
    //   (empty line)
    //   & helo 11 1: hole, help, helot, hello, halo, hero, hell, held, helm, he lo, he-lo
    //   (empty line)
    //   (empty line)
    //   # zzxqj 0
    //   (empty line)
    const std::string input = "Hello wordl, this is teh test\n^helo\n\nzzxqj\n";
    ASSERT_EQ(run("-a --dict " + folder(), output, input), 0) << output;
    std::vector<std::string> lines = koz::split_lines(output);
    const std::vector<std::string> shapes {
        R"(@\(#\) International Ispell Version 3\.2\.06 \(but really .*\))",
        R"(\*)",
        R"(& wordl [0-9]+ 6: [a-z]+(, [a-z]+)*)",
        R"(\*)",
        R"(\*)",
        R"(& teh [0-9]+ 21: [a-z]+(, [a-z]+)*)",
        R"(\*)",
        "",
        R"(& helo [0-9]+ 1: [a-z]+(, [a-z]+)*)",
        "",
        "",
        R"(# zzxqj 0)",
        "",
    };
    ASSERT_EQ(lines.size(), shapes.size()) << output;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(shapes[i]))) << i << ": " << lines[i];
    EXPECT_EQ(lines[2], "& wordl 2 6: world, wold");
}

TEST_F(SpellTool, PipeCommandsAddAcceptAndSave)
{
    write_file(m_folder / "words.txt", std::string("hello\n"));
    std::string output;
    ASSERT_EQ(run("build " + folder() + "/words.txt " + folder(), output), 0) << output;
    ASSERT_EQ(run("-a --dict " + folder(), output, "qwerty zork\n*qwerty\n@zork\nqwerty zork\n#\n"), 0);
    EXPECT_NE(output.find("# qwerty 0\n# zork 7\n\n*\n*\n\n"), std::string::npos) << output;
    auto list = read_file(m_folder / "dict.u");
    EXPECT_EQ(std::string(list.begin(), list.end()), "Qwerty,");
}

TEST_F(SpellTool, UsageAndErrors)
{
    std::string output;
    EXPECT_EQ(run("--help", output), 0);
    EXPECT_NE(output.find("Usage:"), std::string::npos);
    EXPECT_EQ(run("", output), 2);
    EXPECT_EQ(run("frobnicate", output), 2);
    EXPECT_EQ(run("build " + folder(), output), 2);
    EXPECT_EQ(run("build " + folder() + "/missing.txt " + folder(), output), 2);
    EXPECT_EQ(run("check --dict " + folder() + "/nothing", output, "word\n"), 2);
    EXPECT_NE(output.find("Spelling: Can not locate the dictionary files."), std::string::npos) << output;
}

} // namespace
