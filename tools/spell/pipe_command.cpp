// spell -a: the pipe protocol that editors use with ispell-family checkers.
// A banner, then for each input line one answer line per word and an empty
// line behind them. Lines that begin with a command character change the
// state instead: *word adds to the user list, @word accepts for the
// session, # saves the user list, ! turns terse mode on (no answers for
// correct words) and % off, ^ checks the rest of the line as text; ~, +, -
// and & are accepted and ignored.
#include "checker.h"
#include "commands.h"
#include "suggester.h"
#include "word_scanner.h"

#include "kozsys1/core/text_codec.h"

#include <cstdio>
#include <string>

namespace spell_tool {

namespace {

// One line of standard input, without its line feed; false at the end of
// the input. (Standard input through stdio: the C++ streams would cost every
// run of the tool their set-up at start.)
bool read_line(std::string &line)
{
    line.clear();
    int c;
    while ((c = std::getc(stdin)) != EOF) {
        if (c == '\n')
            return true;
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

// A word given with a command, in the checker's 8-bit text.
std::string command_word(const std::string &text)
{
    if (auto converted = koz::utf8_to_cp1252(text))
        return *converted;
    return text;
}

} // namespace

int run_pipe(Checker &checker)
{
    // The dictionary is loaded before the banner, so that an editor sees
    // the reason on standard error instead of a banner with no checker.
    if (!load_dictionary(checker, "-a"))
        return exit_error;
    std::printf("@(#) International Ispell Version 3.2.06 (but really kozsys spell %s)\n", "0.1");
    std::fflush(stdout);
    bool terse = false;
    std::string line;
    std::string out;
    STRSTRESULT result;
    while (read_line(line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t offset_base = 0;
        if (!line.empty()) {
            switch (line[0]) {
            case '*': checker.add(command_word(line.substr(1))); continue;
            case '@': checker.IGNOREWORD(command_word(line.substr(1)).c_str()); continue;
            case '#': checker.save(); continue;
            case '!': terse = true; continue;
            case '%': terse = false; continue;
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
        out.clear();
        bool failed = false;
        WordScanner scanner;
        scanner.scan(line, true, [&](const Word &word) {
            const bool correct = checker.check(word.text, result);
            if (result.flags & koz::spell_flag_no_dictionary) {
                failed = true;
                return false;
            }
            const std::string offset = std::to_string(word.column - 1 + offset_base);
            if (correct) {
                if (!terse)
                    out += "*\n";
                return true;
            }
            const std::vector<std::string> suggestions = suggest(checker, word.text, result);
            if (suggestions.empty()) {
                out.append("# ").append(word.original).append(" ").append(offset).append("\n");
                return true;
            }
            out.append("& ")
                .append(word.original)
                .append(" ")
                .append(std::to_string(suggestions.size()))
                .append(" ")
                .append(offset)
                .append(":");
            for (std::size_t i = 0; i < suggestions.size(); ++i)
                out.append(i ? ", " : " ").append(suggestions[i]);
            out += "\n";
            return true;
        });
        if (failed)
            return exit_error;
        out += "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    checker.save();
    return exit_clean;
}

} // namespace spell_tool
