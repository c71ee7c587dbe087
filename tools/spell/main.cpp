// spell: builds the five dictionary files from word lists, checks text
// files against them, and speaks the pipe protocol that editors use with
// ispell-family checkers.
#include "checker.h"
#include "commands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Printed to standard output when asked for with --help, and to standard error when it answers a
// missing or unknown command.
const char *const usage_text
    = "Usage:\n"
      "  spell build [--quiet] [--app LIST] WORDLIST... DIR   compile word lists into DIR/dict.* (DIR is made if missing)\n"
      "  spell check [--dict DIR] [-l] [FILE...]              list unknown words (standard input without FILE)\n"
      "  spell -a [--dict DIR]                                pipe protocol on standard input\n"
      "  spell --help\n"
      "\n"
      "Without --dict the dictionary dict.d is looked for beside the program, then in the folders of PATH.\n"
      "build shows its progress on standard error when that is a terminal; --quiet turns it off.\n"
      "A word list is plain text, one word a line; empty or binary lists are refused.\n"
      "check prints FILE:LINE:COLUMN: word: suggestions for each unknown word;\n"
      "with -l (--list) only the unknown words, one a line, without suggestions.\n"
      "Text may be UTF-8 or Windows-1252: UTF-8 characters are converted to the checker's 8-bit\n"
      "Windows-1252 text, and words are written back as they stand in the input. Columns and offsets\n"
      "count characters. Words with letters beyond a-z (such as naive with a diaeresis) are unknown.\n"
      "Suggestions: the checker's own, ranked with the words one edit away (two where one finds too few).\n"
      "Exit codes: 0 all words known (or done), 1 unknown words found,\n"
      "2 usage or file errors, or a dictionary that is missing or damaged.\n";

} // namespace

// The first argument picks the command and the rest are its own. The exit code of the command is
// returned unchanged, so scripts can tell unknown words (1) from errors (2).
int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(usage_text, stderr);
        return spell_tool::exit_error;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(usage_text, stdout);
        return spell_tool::exit_clean;
    }
    // A copy, because the erase below moves the other arguments down over args[0].
    std::string command = args[0];
    args.erase(args.begin());
    // build takes its arguments unparsed and needs no dictionary, so it leaves before a Checker is
    // made.
    if (command == "build")
        return spell_tool::run_build(args);
    // Refused before the options are read, so the loop below only has to tell check from -a.
    if (command != "check" && command != "-a") {
        std::fprintf(stderr, "spell: unknown command %s\n\n%s", command.c_str(), usage_text);
        return spell_tool::exit_error;
    }
    spell_tool::Checker checker;
    std::vector<std::string> files;
    bool list_only = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Tied to check: after -a the same option falls through to the unexpected argument
        // message.
        if (command == "check" && (args[i] == "-l" || args[i] == "--list")) {
            list_only = true;
        } else if (args[i] == "--dict") {
            if (i + 1 >= args.size()) {
                std::fputs("spell: --dict needs a folder\n", stderr);
                return spell_tool::exit_error;
            }
            // The increment steps over the folder, which would otherwise be taken as a file to
            // check. The folder is set before run_check or run_pipe loads the dictionary.
            checker.set_dictionary_directory(args[++i].c_str());
        } else if (command == "-a") {
            std::fprintf(stderr, "spell -a: unexpected argument %s\n", args[i].c_str());
            return spell_tool::exit_error;
        } else {
            // Reached for check only, since -a has refused everything else above. When no file is
            // named the list stays empty, and run_check then reads standard input.
            files.push_back(args[i]);
        }
    }
    return command == "check" ? spell_tool::run_check(checker, files, list_only) : spell_tool::run_pipe(checker);
}
