// spell: builds the five dictionary files from word lists, checks text
// files against them, and speaks the pipe protocol that editors use with
// ispell-family checkers.
#include <kozsys2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char *const usage_text = "Usage:\n"
                               "  spell build [--app LIST] WORDLIST... DIR   compile word lists into DIR/dict.*\n"
                               "  spell check [--dict DIR] [-l] [FILE...]    list unknown words (standard input without FILE)\n"
                               "  spell -a [--dict DIR]                      pipe protocol on standard input\n"
                               "  spell --help\n"
                               "\n"
                               "Without --dict the dictionary dict.d is looked for beside the program, then along PATH.\n"
                               "check prints FILE:LINE:COLUMN: word: suggestions for each unknown word;\n"
                               "with -l (--list) only the unknown words, one a line, without suggestions.\n"
                               "Exit codes: 0 all words known (or done), 1 unknown words found, 2 usage or file errors.\n";

bool read_text(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool write_bytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int run_build(const std::vector<std::string> &args)
{
    std::vector<std::string> lists;
    std::vector<std::string> application_lists;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--app" && i + 1 < args.size())
            application_lists.push_back(args[++i]);
        else
            lists.push_back(args[i]);
    }
    if (lists.size() < 2) {
        std::fputs("spell build: give at least one word list and the output folder\n", stderr);
        return 2;
    }
    std::string folder = lists.back();
    lists.pop_back();
    if (folder.back() != '/')
        folder += '/';
    std::vector<std::string> words;
    std::vector<std::string> application;
    std::uint64_t list_bytes = 0;
    for (auto *target : { &words, &application }) {
        for (const std::string &path : target == &words ? lists : application_lists) {
            std::string text;
            if (!read_text(path, text)) {
                std::fprintf(stderr, "spell build: cannot read %s\n", path.c_str());
                return 2;
            }
            if (target == &words)
                list_bytes += text.size();
            for (std::string &line : koz::split_lines(text))
                target->push_back(std::move(line));
        }
    }
    koz::DictionaryFiles files;
    koz::DictionaryBuildReport report;
    if (auto error = koz::build_dictionary(words, application, files, report); error != koz::DictionaryBuildError::none) {
        std::fprintf(stderr, "spell build: %s\n", koz::describe(error));
        return 2;
    }
    const std::pair<const char *, const std::vector<std::uint8_t> *> outputs[] = {
        { "dict.D", &files.main },
        { "dict.I", &files.index },
        { "dict.APP", &files.application },
        { "dict.s", &files.small_words },
        { "dict.u", &files.user },
    };
    std::uint64_t total = 0;
    for (const auto &[name, bytes] : outputs) {
        if (!write_bytes(folder + name, *bytes)) {
            std::fprintf(stderr, "spell build: cannot write %s%s\n", folder.c_str(), name);
            return 2;
        }
        total += bytes->size();
    }
    std::printf("words read: %u, compiled: %u, small words: %u, application words: %u\n", report.words_read, report.main_words,
        report.small_words, report.application_words);
    std::printf("left out: %u with other characters, %u longer than 25; %u final 's or ' dropped\n", report.left_out_characters,
        report.left_out_too_long, report.endings_dropped);
    for (const auto &[name, bytes] : outputs)
        std::printf("%-9s %9zu bytes\n", name, bytes->size());
    std::printf("total     %9llu bytes, %.1f%% of the %llu bytes of the word lists\n", static_cast<unsigned long long>(total),
        list_bytes ? 100.0 * static_cast<double>(total) / static_cast<double>(list_bytes) : 0.0,
        static_cast<unsigned long long>(list_bytes));
    return 0;
}

// The checker with the protected operations that the tool needs.
class Checker : public TSPELL {
public:
    bool load()
    {
        STRSTRESULT result;
        SPELLWORD("a", 0, nullptr, &result);
        return (result.flags & koz::spell_flag_no_dictionary) == 0;
    }

    bool check(const char *word, STRSTRESULT &result) { return SPELLWORD(word, 0, nullptr, &result) != 0; }
    bool known(const char *word, STRSTRESULT &result) { return check_without_suggestions(word, &result) != 0; }

    // Calls back for each word of the line with its offset.
    template <typename Visit> void each_word(const std::string_view line, Visit visit)
    {
        // Lines are taken in pieces that the 16-bit positions can hold; a
        // piece ends at a blank so that no word is split.
        std::size_t base = 0;
        while (base < line.size()) {
            std::size_t piece = std::min<std::size_t>(line.size() - base, 30000);
            if (base + piece < line.size()) {
                std::size_t blank = line.find_last_of(" \t", base + piece);
                if (blank != std::string::npos && blank > base)
                    piece = blank - base;
            }
            short position = 0;
            short start = 0;
            char word[koz::spell_word_buffer];
            while (STPARSELINE(line.data() + base, word, &start, &position, static_cast<short>(piece)) > 0)
                visit(static_cast<const char *>(word), base + static_cast<std::size_t>(start));
            base += piece;
        }
    }

    bool add(const std::string &word) { return ADDWORD(word.c_str()) != 0; }
    void save() { STRESETUSERDICT(nullptr, nullptr); }
};

void print_suggestions(const STRSTRESULT &result, const char *separator)
{
    for (int i = 0; i < result.count; ++i)
        std::printf("%s%s", i ? separator : "", result.suggestions[i]);
}

int run_check(Checker &checker, const std::vector<std::string> &files, bool list_only)
{
    if (!checker.load())
        return 2;
    bool unknown = false;
    STRSTRESULT result;
    auto check_text = [&](const std::string &text, const std::string &name) {
        std::size_t number = 0;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            const std::string_view line(text.data() + at, end - at);
            at = end + 1;
            ++number;
            checker.each_word(line, [&](const char *word, std::size_t offset) {
                if (list_only) {
                    if (!checker.known(word, result)) {
                        unknown = true;
                        std::printf("%s\n", word);
                    }
                    return;
                }
                if (checker.check(word, result))
                    return;
                unknown = true;
                std::printf("%s:%zu:%zu: %s", name.c_str(), number, offset + 1, word);
                if (result.flags & koz::spell_flag_too_long)
                    std::printf(" (longer than 25 letters)");
                else if (result.count > 0)
                    std::printf(": ");
                print_suggestions(result, ", ");
                std::printf("\n");
            });
        }
    };
    if (files.empty()) {
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        check_text(buffer.str(), "-");
    } else {
        for (const std::string &path : files) {
            std::string text;
            if (!read_text(path, text)) {
                std::fprintf(stderr, "spell check: cannot read %s\n", path.c_str());
                return 2;
            }
            check_text(text, path);
        }
    }
    return unknown ? 1 : 0;
}

// The ispell pipe protocol: a banner, then one answer line per word of each
// input line and an empty line behind them.
int run_pipe(Checker &checker)
{
    std::printf("@(#) International Ispell Version 3.2.06 (but really kozsys spell %s)\n", "0.1");
    std::fflush(stdout);
    if (!checker.load())
        return 2;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t offset_base = 0;
        if (!line.empty()) {
            switch (line[0]) {
            case '*': checker.add(line.substr(1)); continue;
            case '@': checker.IGNOREWORD(line.substr(1).c_str()); continue;
            case '#': checker.save(); continue;
            case '!':
            case '%':
            case '~':
            case '+':
            case '-':
            case '&': continue;
            case '^':
                line.erase(0, 1);
                offset_base = 1;
                break;
            default: break;
            }
        }
        checker.each_word(line, [&](const char *word, std::size_t offset) {
            STRSTRESULT result;
            if (checker.check(word, result)) {
                std::printf("*\n");
            } else if (result.count > 0) {
                std::printf("& %s %u %zu: ", word, result.count, offset + offset_base);
                print_suggestions(result, ", ");
                std::printf("\n");
            } else {
                std::printf("# %s %zu\n", word, offset + offset_base);
            }
        });
        std::printf("\n");
        std::fflush(stdout);
    }
    checker.save();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(usage_text, stdout);
        return 0;
    }
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "build")
        return run_build(args);
    if (command != "check" && command != "-a") {
        std::fprintf(stderr, "spell: unknown command %s\n\n%s", command.c_str(), usage_text);
        return 2;
    }
    Checker checker;
    std::vector<std::string> files;
    bool list_only = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (command == "check" && (args[i] == "-l" || args[i] == "--list")) {
            list_only = true;
        } else if (args[i] == "--dict") {
            if (i + 1 >= args.size()) {
                std::fputs("spell: --dict needs a folder\n", stderr);
                return 2;
            }
            checker.set_dictionary_directory(args[++i].c_str());
        } else if (command == "-a") {
            std::fprintf(stderr, "spell -a: unexpected argument %s\n", args[i].c_str());
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    return command == "check" ? run_check(checker, files, list_only) : run_pipe(checker);
}
