// squery: evaluates a story query against files and prints the names of
// those that match, the way grep -l does for patterns.
#include <kozsys2.h>

#include "text/story_scan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char *const usage_text = "Usage: squery [-v] [-c] QUERY [FILE...]\n"
                               "Evaluates QUERY against each FILE (standard input when there is none or\n"
                               "for \"-\") and prints the names of the files that match.\n"
                               "\n"
                               "  -v      print the names of the files that do not match\n"
                               "  -c      follow each name with the count of every word of the query\n"
                               "  --help  show this help\n"
                               "\n"
                               "The query language. Words are found anywhere in the text, ignoring the\n"
                               "case of A to Z (\"rain\" matches \"Rainfall\"); keywords ignore case too.\n"
                               "  word              true when the text contains the word\n"
                               "  \"a phrase\"        true when the text contains the phrase, spaces and all;\n"
                               "                    a backslash takes the next character literally\n"
                               "  12                numbers are looked up as written\n"
                               "  all               always true\n"
                               "  not X             true when the text does not contain X; not takes the\n"
                               "                    next token only, so not a or b is (not a) or b; to\n"
                               "                    negate a group write all but not (a or b)\n"
                               "  A and B           both\n"
                               "  A or B            either\n"
                               "  A but not B       A and not B\n"
                               "  exactly N X       X occurs exactly N times (overlapping occurrences count)\n"
                               "  lessthan N X      X occurs fewer than N times\n"
                               "  morethan N X      X occurs more than N times\n"
                               "  ( ... )           grouping\n"
                               "Operators apply strictly from left to right: a or b and c is (a or b) and c.\n"
                               "Line breaks and tabs count as spaces; a carriage return, \":\" or \",\" makes\n"
                               "the query invalid.\n"
                               "\n"
                               "Example: squery 'morethan 3 storm but not (sunny or dry)' *.txt\n"
                               "\n"
                               "Exit status: 0 when a name was printed, 1 when none was, 2 for an invalid\n"
                               "query or a file that could not be read (the other files are still read).\n";

// Runs a query in two ways: first with no story, remembering every word it
// looks up (every unit is evaluated, so all of them are seen), then against
// a scan of the file, answering each lookup from the scan's counts. The file
// is read once, in pieces, so memory does not grow with its size.
class ScannedQuery : public TQUERY {
public:
    using TQUERY::TQUERY;
    // One distinct text the query looks up, with the strongest need that any of its lookups has.
    struct Word {
        std::string text;
        koz::StoryScan::Need need;
    };
    // In the order of first lookup, which is also the order print_counts prints them in. The run
    // without a scan fills it; afterwards it is only read, to set up the scan of each file.
    std::vector<Word> words;
    // Null means that lookups are recorded, set means that they are answered. The scan is
    // borrowed, so it must outlive every run made while it is set here.
    const koz::StoryScan *scan { nullptr };
    // Must be set before the recording run, since remember fixes the need of a word at that time.
    bool count_everything { false };

    // Where the token that made the query invalid begins.
    long error_offset(const char *text)
    {
        // Only meaningful right after QUERY has failed: the parser still stands at the token it
        // refused, and putting that back moves the index in front of it again.
        m_parser->PUTBACKTOKEN();
        long at = m_parser->GETINDEX();
        // The index may stand at the blanks before the token. The loop also ends at the
        // terminating zero, so the result can be the length of the text, which main reports as the
        // end of the query.
        while (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')
            ++at;
        return at;
    }
    long count(const char *word) const { return scan != nullptr ? scan->count(word) : 0; }

protected:
    // While recording, the returned 0 is only a filler, and the answer of that run says nothing
    // about any file.
    TBOOLEAN STORYCONTAINS(const char *word) override
    {
        if (scan != nullptr)
            return scan->count(word) > 0 ? 1 : 0;
        // A presence need lets the reading stop at the first find, which would leave the number
        // too low for -c. So counts are asked for everywhere when they are to be printed.
        remember(word, count_everything ? koz::StoryScan::Need::count : koz::StoryScan::Need::presence);
        return 0;
    }
    // exactly, lessthan and morethan compare numbers, so a word looked up here needs its full
    // count whatever the options are.
    long STORYHAS(const char *word) override
    {
        if (scan != nullptr)
            return scan->count(word);
        remember(word, koz::StoryScan::Need::count);
        return 0;
    }

private:
    void remember(const char *word, koz::StoryScan::Need need)
    {
        // Texts are compared byte for byte, so Rain and rain are kept as two words. A need can
        // rise from presence to count but never falls back: in "rain and morethan 3 rain" the
        // first lookup notes presence, and the second raises the same entry to count.
        for (Word &known : words) {
            if (known.text == word) {
                if (need == koz::StoryScan::Need::count)
                    known.need = need;
                return;
            }
        }
        words.push_back({ word, need });
    }
};

// Reads a file (or standard input for "-") through the scan, in pieces. A
// query that only asks whether words occur stops reading once all of them
// have been found.
bool scan_story(const char *name, koz::StoryScan &scan, std::string &error)
{
    // Returns false with the system's message in error when the file cannot be opened or a read
    // fails; scan then holds at most a part of the text.
    bool is_stdin = std::strcmp(name, "-") == 0;
    int fd = is_stdin ? 0 : open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Only a hint to the system. Its result is ignored because it fails on a pipe, where reading
    // works all the same.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    bool ok = true;
    // Asked before each read, the first one included, so nothing is read for a scan that has
    // nothing left to find.
    while (!scan.settled()) {
        // The bytes go straight into the scan's own buffer, and take must then be told how many
        // came before room is asked for again.
        ssize_t got = read(fd, scan.room(), scan.room_size());
        // A signal that interrupts the read is no error; the loop simply reads again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // The message is taken here because close below may change errno.
            error = std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        scan.take(static_cast<std::size_t>(got));
    }
    // Descriptor 0 was not opened here, so it stays open.
    if (!is_stdin)
        close(fd);
    return ok;
}

// Continues the line that main began with the file's name, as in: notes.txt: "rain" 3, "storm" 0.
// The query's scan must still be set, or every count would be 0.
void print_counts(const ScannedQuery &query)
{
    const char *separator = ": ";
    for (const ScannedQuery::Word &word : query.words) {
        std::printf("%s\"", separator);
        for (char c : word.text) {
            // Quotes and backslashes get a backslash, as the query language wants them within a
            // phrase, so a printed word can be pasted back into a query.
            if (c == '"' || c == '\\')
                std::putchar('\\');
            std::putchar(c);
        }
        std::printf("\" %ld", query.count(word.text.c_str()));
        separator = ", ";
    }
}

} // namespace

int main(int argc, char **argv)
{
    bool invert = false;
    bool counts = false;
    int i = 1;
    // Options end at the first argument that does not begin with a dash. A lone "-" is not an
    // option either, as its second character is the terminating zero.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != 0; ++i) {
        // Skipping the "--" itself lets a query that begins with a dash follow it.
        if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "-v")) {
            invert = true;
        } else if (!std::strcmp(argv[i], "-c")) {
            counts = true;
        } else if (!std::strcmp(argv[i], "-vc") || !std::strcmp(argv[i], "-cv")) {
            invert = counts = true;
        } else {
            std::fprintf(stderr, "squery: unknown option %s\nTry 'squery --help' for more information.\n", argv[i]);
            return 2;
        }
    }
    if (i >= argc) {
        std::fputs("squery: no query given\nUsage: squery [-v] [-c] QUERY [FILE...]\n", stderr);
        return 2;
    }
    const char *query_text = argv[i++];
    std::vector<const char *> names(argv + i, argv + argc);
    if (names.empty())
        names.push_back("-");

    TMEMBLOCK query_block;
    // The block gets the characters of the query without the terminating zero.
    query_block.APPEND(query_text, static_cast<long>(std::strlen(query_text)));
    ScannedQuery query;
    query.count_everything = counts;
    TBOOLEAN answer = 0;
    // The recording run: scan is still null, so this checks the syntax and fills query.words, and
    // answer is not used. An invalid query ends the program before any file is opened.
    if (!query.QUERY(&query_block, &answer)) {
        long at = query.error_offset(query_text);
        std::fprintf(stderr, "squery: invalid query: %s\n", query_text);
        // The offset counts bytes from 0 and is printed from 1.
        std::fprintf(stderr, "squery: unexpected %s at character %ld\n", query_text[at] == 0 ? "end of the query" : "token", at + 1);
        std::fputs("Try 'squery --help' for the query language.\n", stderr);
        return 2;
    }

    bool printed = false;
    bool failed = false;
    for (const char *name : names) {
        // A fresh scan for each file, so that no count carries over from the one before.
        koz::StoryScan scan;
        for (const ScannedQuery::Word &word : query.words)
            scan.add_word(word.text, word.need);
        std::string error;
        // A file that cannot be read is never printed, not even with -v, since nothing is known
        // about its match. The loop goes on, and the failure shows in the exit status.
        if (!scan_story(name, scan, error)) {
            std::fprintf(stderr, "squery: %s: %s\n", name, error.c_str());
            failed = true;
            continue;
        }
        query.scan = &scan;
        // The same text passed the recording run, so only answer is looked at here.
        query.QUERY(&query_block, &answer);
        bool matched = answer != 0;
        // Without -v a match is printed, with -v a miss: the name appears just when the two flags
        // differ.
        if (matched != invert) {
            std::fputs(std::strcmp(name, "-") == 0 ? "(standard input)" : name, stdout);
            if (counts)
                print_counts(query);
            std::putchar('\n');
            printed = true;
        }
        // The scan dies at the end of this round, so the pointer to it must go first; print_counts
        // above still needed it.
        query.scan = nullptr;
    }
    // Output is buffered, so a full disk or a closed pipe may show only when the rest is written
    // out here.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "squery: writing the output failed: %s\n", std::strerror(errno));
        return 2;
    }
    // A file that failed outweighs any names printed, so a caller never takes an incomplete run
    // for a full answer.
    if (failed)
        return 2;
    return printed ? 0 : 1;
}
