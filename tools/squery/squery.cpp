// squery: evaluates a story query against files and prints the names of
// those that match, the way grep -l does for patterns.
#include <kozsys2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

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

// Remembers every word that the query looks up, in order, once each.
class RecordingQuery : public TQUERY {
public:
    using TQUERY::TQUERY;
    std::vector<std::string> words;
    // Where the token that made the query invalid begins.
    long error_offset(const char *text)
    {
        m_parser->PUTBACKTOKEN();
        long at = m_parser->GETINDEX();
        while (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')
            ++at;
        return at;
    }
    long count(const char *word) { return TQUERY::STORYHAS(word); }

protected:
    TBOOLEAN STORYCONTAINS(const char *word) override
    {
        remember(word);
        return TQUERY::STORYCONTAINS(word);
    }
    long STORYHAS(const char *word) override
    {
        remember(word);
        return TQUERY::STORYHAS(word);
    }

private:
    void remember(const char *word)
    {
        for (const std::string &known : words)
            if (known == word)
                return;
        words.emplace_back(word);
    }
};

// Reads a whole file (or standard input for "-") into the block.
bool read_story(const char *name, TMEMBLOCK &story, std::string &error)
{
    bool is_stdin = std::strcmp(name, "-") == 0;
    FILE *file = is_stdin ? stdin : std::fopen(name, "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = true;
    // A regular file is read in one piece into a block of its size; what
    // follows (a file that grew meanwhile, or a pipe) is read in chunks.
    struct stat info { };
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= 0x7FFFFFFF) {
        auto expected = static_cast<long>(info.st_size);
        if (story.SETMEMLENGTH(expected) && story.GETMEMLENGTH() == expected)
            story.SETMEMLENGTH(static_cast<long>(std::fread(story.PTR(0), 1, static_cast<std::size_t>(expected), file)));
        else
            story.SETMEMLENGTH(0);
    } else {
        story.SETMEMLENGTH(0);
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        if (got > 0) {
            long before = story.GETMEMLENGTH();
            if (static_cast<unsigned long>(before) + got > 0x7FFFFFFFul) {
                error = "file too large (more than 2 GB)";
                ok = false;
                break;
            }
            story.APPEND(buffer.data(), static_cast<long>(got));
            if (story.GETMEMLENGTH() != before + static_cast<long>(got)) {
                error = "out of memory";
                ok = false;
                break;
            }
        }
        if (got < buffer.size()) {
            if (std::ferror(file)) {
                error = std::strerror(errno);
                ok = false;
            }
            break;
        }
    }
    if (!is_stdin)
        std::fclose(file);
    return ok;
}

void print_counts(RecordingQuery &query)
{
    const char *separator = ": ";
    for (const std::string &word : query.words) {
        std::printf("%s\"", separator);
        for (char c : word) {
            if (c == '"' || c == '\\')
                std::putchar('\\');
            std::putchar(c);
        }
        std::printf("\" %ld", query.count(word.c_str()));
        separator = ", ";
    }
}

} // namespace

int main(int argc, char **argv)
{
    bool invert = false;
    bool counts = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != 0; ++i) {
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
    query_block.APPEND(query_text, static_cast<long>(std::strlen(query_text)));
    RecordingQuery query;
    TBOOLEAN answer = 0;
    if (!query.QUERY(&query_block, &answer)) {
        long at = query.error_offset(query_text);
        std::fprintf(stderr, "squery: invalid query: %s\n", query_text);
        std::fprintf(stderr, "squery: unexpected %s at character %ld\n", query_text[at] == 0 ? "end of the query" : "token", at + 1);
        std::fputs("Try 'squery --help' for the query language.\n", stderr);
        return 2;
    }

    bool printed = false;
    bool failed = false;
    TMEMBLOCK story;
    for (const char *name : names) {
        std::string error;
        if (!read_story(name, story, error)) {
            std::fprintf(stderr, "squery: %s: %s\n", name, error.c_str());
            failed = true;
            continue;
        }
        query.SETSTORY(&story);
        query.words.clear();
        query.QUERY(&query_block, &answer);
        if ((answer != 0) == invert)
            continue;
        std::fputs(std::strcmp(name, "-") == 0 ? "(standard input)" : name, stdout);
        if (counts)
            print_counts(query);
        std::putchar('\n');
        printed = true;
    }
    query.SETSTORY(nullptr);
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "squery: writing the output failed: %s\n", std::strerror(errno));
        return 2;
    }
    if (failed)
        return 2;
    return printed ? 0 : 1;
}
