// spell build: word lists in, the five dictionary files out.
#include "commands.h"

#include <kozsys2.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace spell_tool {

namespace {

// A progress line on standard error, shown only when it is a terminal and
// not asked to be quiet.
class Progress {
public:
    explicit Progress(bool quiet)
        : m_shown(!quiet && isatty(2) != 0)
    {
    }
    ~Progress()
    {
        // The carriage return goes back to the start of the line and the escape sequence erases
        // from there to its end. With nothing drawn there is nothing to wipe, hence m_dirty.
        if (m_shown && m_dirty)
            std::fputs("\r\033[K", stderr);
    }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Redraws in place: a carriage return without a line feed lets each call write over the one
    // before. The label is kept by pointer only, so it must outlive the object; the callers pass
    // string literals.
    void show(const char *what, std::uint64_t done, std::uint64_t total)
    {
        if (!m_shown)
            return;
        // A total of zero counts as finished, which also avoids a division by zero. The product is
        // taken in 64 bits and the quotient rounds down: 2 of 3 gives 200 / 3 = 66.
        const int percent = total ? static_cast<int>(100 * done / total) : 100;
        // Repeated calls within one percent of the same stage write nothing. The label is compared
        // by address, not by its letters.
        if (percent == m_percent && what == m_what)
            return;
        m_percent = percent;
        m_what = what;
        std::fprintf(stderr, "\rspell build: %s %3d%%", what, percent);
        std::fflush(stderr);
        m_dirty = true;
    }

private:
    bool m_shown;
    bool m_dirty { false };
    // No real percent is -1, so the first call draws even at 0.
    int m_percent { -1 };
    const char *m_what { nullptr };
};

// Whether a word list looks like text: no zero byte, and control
// characters other than tab, line feed, carriage return and form feed in
// at most one byte of a hundred.
bool looks_like_text(const std::string &text)
{
    std::size_t controls = 0;
    // Read as unsigned, so that bytes from 0x80 up do not turn negative and count as controls
    // where char is signed.
    for (unsigned char c : text) {
        if (c == 0)
            return false;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            ++controls;
    }
    // Multiplying keeps this in whole numbers: one control in 100 bytes passes (100 <= 100), one
    // in 99 does not (100 <= 99). Empty text passes as well, so read_word_list turns it away
    // beforehand.
    return controls * 100 <= text.size();
}

// Reads a word list whole; false with the reason told.
bool read_word_list(const std::string &path, std::string &text)
{
    std::error_code error;
    // The error_code form does not throw. A path that does not exist gives false here and is told
    // by the failing fopen below, with its reason from errno.
    if (std::filesystem::is_directory(path, error)) {
        std::fprintf(stderr, "spell build: %s is a folder, not a word list\n", path.c_str());
        return false;
    }
    // Through stdio: the C++ file streams would make every start of the
    // tool copy their tables in and bind them (spell check included).
    std::FILE *in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "spell build: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    text.clear();
    std::vector<char> piece(64 * 1024);
    std::size_t got = 0;
    while ((got = std::fread(piece.data(), 1, piece.size(), in)) > 0)
        text.append(piece.data(), got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it has to
    // be asked before fclose ends the stream.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        std::fprintf(stderr, "spell build: cannot read %s\n", path.c_str());
        return false;
    }
    if (text.empty()) {
        std::fprintf(stderr, "spell build: %s is empty, not a word list\n", path.c_str());
        return false;
    }
    if (!looks_like_text(text)) {
        std::fprintf(stderr, "spell build: %s holds binary data, not a word list (one word a line)\n", path.c_str());
        return false;
    }
    return true;
}

// The output folder, made when it does not exist; false with the reason told.
bool prepare_folder(const std::string &folder)
{
    std::error_code error;
    if (std::filesystem::exists(folder, error)) {
        if (std::filesystem::is_directory(folder, error))
            return true;
        std::fprintf(stderr, "spell build: %s is not a folder\n", folder.c_str());
        return false;
    }
    // Missing parent folders are made too. If exists gave false because of an error, the attempt
    // here fails and tells the reason.
    if (!std::filesystem::create_directories(folder, error)) {
        std::fprintf(stderr, "spell build: cannot create the folder %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

// The lines of the main and the application word lists; false with the
// reason told.
bool read_lists(const std::vector<std::string> &lists, const std::vector<std::string> &application_lists, std::vector<std::string> &words,
    std::vector<std::string> &application, std::uint64_t &list_bytes, Progress &progress)
{
    const std::size_t list_count = lists.size() + application_lists.size();
    std::size_t lists_read = 0;
    // One loop serves both kinds of list; the address of the target tells which paths to read and
    // whether their bytes count.
    for (auto *target : { &words, &application }) {
        for (const std::string &path : target == &words ? lists : application_lists) {
            // Shows the lists finished so far, not the one being read: with two lists the line
            // says 0% and then 50%.
            progress.show("reading", lists_read++, list_count);
            std::string text;
            if (!read_word_list(path, text))
                return false;
            // Only the main lists count, so the percentage in the report compares the output with
            // them and leaves the application lists out.
            if (target == &words)
                list_bytes += text.size();
            for (std::string &line : koz::split_lines(text))
                target->push_back(std::move(line));
        }
    }
    return true;
}

using Outputs = std::array<std::pair<const char *, const std::vector<std::uint8_t> *>, 5>;

// Replaces the file at path. False covers a failed open, a short write and a failed close.
bool write_bytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    // An empty vector may have a null data pointer, so nothing is written then and the file is
    // left with no bytes.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result matters because
    // buffered bytes may reach the disk only now, and a full disk can show up here.
    return std::fclose(out) == 0 && written;
}

void print_report(const koz::DictionaryBuildReport &report, const Outputs &outputs, std::uint64_t total, std::uint64_t list_bytes)
{
    std::printf("words read: %u, compiled: %u, small words: %u, application words: %u\n", report.words_read, report.main_words,
        report.small_words, report.application_words);
    std::printf("left out: %u with other characters, %u longer than 25; %u final 's or ' dropped\n", report.left_out_characters,
        report.left_out_too_long, report.endings_dropped);
    // Sizes come from the vectors in memory, in the order in which run_build wrote them.
    for (const auto &[name, bytes] : outputs)
        std::printf("%-9s %9zu bytes\n", name, bytes->size());
    std::printf("total     %9llu bytes, %.1f%% of the %llu bytes of the word lists\n", static_cast<unsigned long long>(total),
        list_bytes ? 100.0 * static_cast<double>(total) / static_cast<double>(list_bytes) : 0.0,
        static_cast<unsigned long long>(list_bytes));
}

} // namespace

// Everything is read and compiled in memory before the output folder is touched, so unusable lists
// neither create a folder nor replace an existing dictionary.
int run_build(const std::vector<std::string> &args)
{
    std::vector<std::string> lists;
    std::vector<std::string> application_lists;
    bool quiet = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--app" && i + 1 < args.size())
            application_lists.push_back(args[++i]);
        else if (args[i] == "--quiet" || args[i] == "-q")
            quiet = true;
        else
            lists.push_back(args[i]);
    }
    // The folder is the last argument that is not an option: "a.txt b.txt out" reads two lists and
    // writes to out. Options may stand anywhere between.
    if (lists.size() < 2) {
        std::fputs("spell build: give at least one word list and the output folder\n", stderr);
        return exit_error;
    }
    std::string folder = lists.back();
    lists.pop_back();

    Progress progress(quiet);
    std::vector<std::string> words;
    std::vector<std::string> application;
    std::uint64_t list_bytes = 0;
    if (!read_lists(lists, application_lists, words, application, list_bytes, progress))
        return exit_error;
    koz::DictionaryFiles files;
    koz::DictionaryBuildReport report;
    const auto error = koz::build_dictionary(
        words, application, files, report, [&](std::uint32_t done, std::uint32_t total) { progress.show("compiling", done, total); });
    if (error != koz::DictionaryBuildError::none) {
        std::fprintf(stderr, "spell build: %s\n", koz::describe(error));
        return exit_error;
    }
    // Compiling can succeed with nothing kept; stopping here keeps an empty dictionary from
    // replacing a good one.
    if (report.main_words + report.small_words + report.application_words == 0) {
        std::fputs("spell build: the word lists hold no word of the letters a-z and the apostrophe\n", stderr);
        return exit_error;
    }
    if (!prepare_folder(folder))
        return exit_error;
    if (folder.back() != '/')
        folder += '/';
    // Holds pointers into files, which must stay alive and unchanged until the report is printed.
    // The order here is the order of writing and of the report.
    const Outputs outputs = { {
        { "dict.D", &files.main },
        { "dict.I", &files.index },
        { "dict.APP", &files.application },
        { "dict.s", &files.small_words },
        { "dict.u", &files.user },
    } };
    std::uint64_t total = 0;
    int written = 0;
    for (const auto &[name, bytes] : outputs) {
        // Counts the files already written, so the five steps show 0, 20, 40, 60 and 80%; the call
        // behind the loop brings the line to 100%.
        progress.show("writing", static_cast<std::uint64_t>(written++), std::size(outputs));
        if (!write_bytes(folder + name, *bytes)) {
            std::fprintf(stderr, "spell build: cannot write %s%s: %s\n", folder.c_str(), name, std::strerror(errno));
            return exit_error;
        }
        total += bytes->size();
    }
    progress.show("writing", std::size(outputs), std::size(outputs));
    print_report(report, outputs, total, list_bytes);
    return exit_clean;
}

} // namespace spell_tool
