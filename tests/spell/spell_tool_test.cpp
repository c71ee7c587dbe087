// The spell tool, run as a program: build, check and the pipe protocol.
#include "spell_fixture.h"

#include <cstdio>
#include <regex>
#include <sys/wait.h>

namespace {

using namespace spelltest;

// Runs the spell tool through the shell and checks what its caller sees: the exit code, the
// printed text and the files left in the scratch folder. The usual path is to write a word list,
// have the tool's own build command turn it into a dictionary, then feed text to check or -a and
// compare the answers. The tool is a process of its own, so the fixture's message handler never
// sees its messages; they are looked for in the output instead. Exit code 1 means that check found
// unknown words, and 2 that the run failed.
class SpellTool : public SpellTest {
protected:
    // Runs the tool with a shell command line behind its name; returns the
    // exit code and fills the output.
    int run(const std::string &arguments, std::string &output, const std::string &input = "", const std::string &prefix = "")
    {
        std::string input_path = (m_folder / "input.txt").string();
        // Written anew for each run, even when empty, so the tool always has an input that ends
        // and cannot wait for a terminal.
        write_file(input_path, input);
        // The shell splits the line, so a path with a space in it would fall apart into two
        // arguments. Standard error is joined to standard output, which lets the tests find error
        // messages in output.
        std::string command = prefix + std::string(KOZ_SPELL_TOOL) + " " + arguments + " <" + input_path + " 2>&1";
        FILE *pipe = popen(command.c_str(), "r");
        // Lets a test use one string for several runs without finding the answers of an earlier
        // run in it.
        output.clear();
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        int status = pclose(pipe);
        // A shell ended by a signal gives -1, which matches none of the exit codes the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string folder() const { return m_folder.string(); }

    // A dictionary of a few words in the scratch folder.
    void build_words(const std::string &words)
    {
        write_file(m_folder / "words.txt", words);
        std::string output;
        // ASSERT_EQ needs a function that returns void, and on failure it leaves only this helper;
        // the calling test carries on with the failure recorded.
        ASSERT_EQ(run("build " + folder() + "/words.txt " + folder(), output), 0) << output;
    }
};

TEST_F(SpellTool, BuildsAndChecks)
{
    write_file(m_folder / "words.txt", std::string("hello\nworld\nthis\nis\nthe\ntest\ncaf\xc3\xa9\n"));
    std::string output;
    ASSERT_EQ(run("build " + folder() + "/words.txt " + folder(), output), 0) << output;
    // The counts add up to the 7 words: "is" is the small word, café is left out for its accented
    // letter, and the other five are compiled.
    EXPECT_NE(output.find("words read: 7, compiled: 5, small words: 1"), std::string::npos) << output;
    EXPECT_NE(output.find("left out: 1 with other characters"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "dict.D"));

    EXPECT_EQ(run("check --dict " + folder(), output, "Hello world, this is the test.\n"), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(run("check --dict " + folder(), output, "Hello world,\nthis is teh tset\n"), 1);
    // The fields are source, line, column and word, then the suggestions; "-" is standard input.
    // Columns count from 1: in "this is teh tset" the word teh starts at 9 and tset at 13.
    EXPECT_EQ(output, "-:2:9: teh: the, test\n-:2:13: tset: test\n");
    EXPECT_EQ(run("check -l --dict " + folder(), output, "Hello world,\nthis is teh tset\n"), 1);
    EXPECT_EQ(output, "teh\ntset\n");
    // Repeats in any letter case get the first answer again, as written.
    EXPECT_EQ(run("check -l --dict " + folder(), output, "Tset test tset TEST TSET Test tset\n"), 1);
    EXPECT_EQ(output, "Tset\ntset\nTSET\ntset\n");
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
    // Each input line gives one answer per word and then an empty line. With the banner that makes
    // 1 + (6+1) + (1+1) + (0+1) + (1+1) = 13 lines. Offsets count from 0 and include a leading ^,
    // so helo is at 1. The number of suggestions is left open, as it depends on the dictionary.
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
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), shapes.size()) << output;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(shapes[i]))) << i << ": " << lines[i];
    // This small dictionary makes the exact answer known: world is one swap away from wordl, while
    // wold also needs the r dropped and comes second.
    EXPECT_EQ(lines[2], "& wordl 2 6: world, wold");
}

TEST_F(SpellTool, PipeCommandsAddAcceptAndSave)
{
    write_file(m_folder / "words.txt", std::string("hello\n"));
    std::string output;
    ASSERT_EQ(run("build " + folder() + "/words.txt " + folder(), output), 0) << output;
    // The * line adds a word to the user list, @ accepts one for this run only, and # saves the
    // list. These commands print nothing, so the answers to the two text lines follow each other
    // directly in the output. Only qwerty reaches dict.u, with a capital and a closing comma.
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

TEST_F(SpellTool, DamagedDictionaryIsReportedOnceWithExitTwo)
{
    build_words("hello\nworld\ncat\ndog\nbird\nfish\n");
    // The last bytes of dict.D damaged: every block behind them too.
    auto main = read_file(m_folder / "dict.D");
    // The length stays the same and the other dictionary files are untouched, so the dictionary is
    // still found and the damage shows only once words are looked up.
    for (std::size_t i = main.size() / 2; i < main.size(); ++i)
        main[i] = 0;
    write_file(m_folder / "dict.D", main);
    // Ten words over two lines, with repeats, so that a message for each failed lookup would push
    // the count above one.
    const std::string text = "hello world fish bird dog cat fish bird\nworld fish\n";
    for (const char *mode : { "check", "check -l", "-a" }) {
        SCOPED_TRACE(mode);
        std::string output;
        EXPECT_EQ(run(std::string(mode) + " --dict " + folder(), output, text), 2);
        std::size_t messages = 0;
        for (std::size_t at = output.find("Spelling:"); at != std::string::npos; at = output.find("Spelling:", at + 1))
            ++messages;
        EXPECT_EQ(messages, 1u) << output;
    }
}

TEST_F(SpellTool, BadInputsAreRefusedWithTheirReason)
{
    build_words("hello\n");
    std::filesystem::create_directories(m_folder / "sub");
    std::string random;
    // A fixed sequence, the same in every run: 13, 252, 235 and so on. As 7919 is odd, any 256
    // steps in a row give every byte value once, so the file holds each of them 16 times, zero
    // included.
    for (int i = 0; i < 4096; ++i)
        random.push_back(static_cast<char>((i * 7919 + 13) % 256));
    write_file(m_folder / "random.bin", random);
    write_file(m_folder / "symbols.txt", std::string("123\n---\n"));
    // A plain file where the last case below wants a parent folder, so that creating the folder
    // must fail.
    write_file(m_folder / "plain", std::string("x"));
    struct Case {
        std::string arguments;
        const char *message;
    };
    const std::vector<Case> cases {
        { "check --dict " + folder() + " " + folder() + "/sub", "is a folder" },
        { "check -l --dict " + folder() + " " + folder() + "/missing.txt", "cannot read" },
        { "build " + folder() + "/sub " + folder() + "/out", "is a folder" },
        { "build /dev/null " + folder() + "/out", "is empty" },
        { "build " + folder() + "/random.bin " + folder() + "/out", "binary" },
        { "build " + folder() + "/symbols.txt " + folder() + "/out", "hold no word" },
        { "build " + folder() + "/words.txt " + folder() + "/plain/out", "cannot create the folder" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        // The input is a known word, so a check that fell back to standard input would end with 0
        // and fail here.
        EXPECT_EQ(run(c.arguments, output, "hello\n"), 2);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    // Four of the refused builds name this folder, so a word list must be turned down before its
    // output folder is made.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out"));
    // A missing output folder is made, parents and all.
    std::string output;
    EXPECT_EQ(run("build " + folder() + "/words.txt " + folder() + "/new/deeper", output), 0) << output;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "new" / "deeper" / "dict.D"));
}

TEST_F(SpellTool, Utf8AndWindows1252TextKeepTheirWords)
{
    build_words("naive\ncafe\nhello\n");
    // naïve and café in UTF-8 and in Windows-1252: whole words, unknown
    // (the dictionary holds a-z only), written back as they came; columns
    // count characters.
    struct Case {
        std::string input;
        std::string expected;
    };
    // In both encodings café is at column 7, after five characters and a space; counting bytes
    // would give 8 for UTF-8. In the last case the curly quotes count as one character each, which
    // puts don’t at 9. A hex escape takes in every hex digit behind it, so a letter from a to f
    // directly after one would change the byte.
    const std::vector<Case> cases {
        { "na\xc3\xafve caf\xc3\xa9 hello\n", "-:1:1: na\xc3\xafve\n-:1:7: caf\xc3\xa9\n" },
        { "na\xefve caf\xe9 hello\n", "-:1:1: na\xefve\n-:1:7: caf\xe9\n" },
        { "\xe2\x80\x9chello\xe2\x80\x9d don\xe2\x80\x99t\n", "-:1:9: don\xe2\x80\x99t: done, dot\n" },
    };
    build_words("naive\ncafe\nhello\ndone\ndot\n");
    for (const Case &c : cases) {
        std::string output;
        EXPECT_EQ(run("check --dict " + folder(), output, c.input), 1);
        EXPECT_EQ(output, c.expected);
    }
    std::string output;
    EXPECT_EQ(run("check -l --dict " + folder(), output, cases[0].input), 1);
    EXPECT_EQ(output, "na\xc3\xafve\ncaf\xc3\xa9\n");
}

TEST_F(SpellTool, PipeTerseModeCaseAndMissingDictionary)
{
    build_words("the\nworld\nhello\ntest\n");
    std::string output;
    // After ! known words get no star, so the first text line gives only the answer for Teh and an
    // empty line; % brings the stars back. Suggestions take on the letter case of the word: The
    // for Teh, THE for TEH.
    ASSERT_EQ(run("-a --dict " + folder(), output, "!\nhello Teh world\n%\nhello TEH\n"), 0);
    std::vector<std::string> lines = koz::split_lines(output);
    ASSERT_EQ(lines.size(), 6u) << output;
    EXPECT_EQ(lines[1], "& Teh 2 6: The, Test");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "*");
    EXPECT_EQ(lines[4], "& TEH 2 6: THE, TEST");
    // Without --dict and nothing along PATH: where it looked, no banner.
    std::filesystem::create_directories(m_folder / "empty");
    // The setting holds for this one command. It ends in a space because run puts the tool's name
    // straight behind it.
    EXPECT_EQ(run("-a", output, "hello\n", "PATH=" + folder() + "/empty "), 2);
    EXPECT_EQ(output.find("International Ispell"), std::string::npos) << output;
    EXPECT_NE(output.find(folder() + "/empty"), std::string::npos) << output;
    EXPECT_NE(output.find("--dict"), std::string::npos) << output;
}

TEST_F(SpellTool, SecondStageFindsTheObviousFixesFirst)
{
    build_words("the\nworld\nwould\nword\nthey\nthen\nhelp\nhello\nspelling\n");
    const std::vector<std::pair<std::string, std::string>> cases {
        { "teh", "the" },
        { "hte", "the" },
        { "wrold", "world" },
        { "Wrold", "World" },
        { "spleling", "spelling" },
        { "helo", "hello" },
        // Two edits away, in a block that the checker's own search never reads.
        { "psellnig", "spelling" },
    };
    for (const auto &[typo, fix] : cases) {
        std::string output;
        // Unlike check, -a ends with 0 even when a word is unknown.
        EXPECT_EQ(run("-a --dict " + folder(), output, typo + "\n"), 0);
        std::vector<std::string> lines = koz::split_lines(output);
        ASSERT_GE(lines.size(), 2u);
        const std::size_t colon = lines[1].find(": ");
        // A word without suggestions is answered with a # line that has no colon, so this stops
        // before the text is cut up.
        ASSERT_NE(colon, std::string::npos) << lines[1];
        std::string first = lines[1].substr(colon + 2);
        // With a single suggestion there is no comma; find then gives npos and substr keeps the
        // whole text.
        first = first.substr(0, first.find(','));
        EXPECT_EQ(first, fix) << lines[1];
    }
}

TEST_F(SpellTool, BuildShowsProgressOnlyOnATerminal)
{
    write_file(m_folder / "words.txt", std::string("hello\nworld\n"));
    std::string output;
    // Not a terminal: standard error stays quiet.
    ASSERT_EQ(run("build " + folder() + "/words.txt " + folder() + " 2>" + folder() + "/err.txt >/dev/null", output), 0);
    EXPECT_TRUE(read_file(m_folder / "err.txt").empty());
    if (std::system("script --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "script (util-linux) is not installed, so no terminal can be had";
    const std::string build = std::string(KOZ_SPELL_TOOL) + " build " + folder() + "/words.txt " + folder();
    // script runs the build on a terminal of its own. run still adds the tool's name at the end,
    // and "true ||" makes the shell skip that second call. The exit code is therefore that of
    // true, and only the output tells how the build went.
    ASSERT_EQ(run("", output, "", "script -qec '" + build + "' /dev/null; true ||"), 0);
    EXPECT_NE(output.find("spell build: compiling 100%"), std::string::npos) << output;
    ASSERT_EQ(run("", output, "", "script -qec '" + build + " --quiet' /dev/null; true ||"), 0);
    EXPECT_EQ(output.find("compiling"), std::string::npos) << output;
    // --quiet drops the progress but keeps the closing summary.
    EXPECT_NE(output.find("words read: 2"), std::string::npos) << output;
}

} // namespace
