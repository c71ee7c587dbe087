// spell check: the unknown words of text files, with or without
// suggestions.
#include "checker.h"
#include "commands.h"
#include "suggester.h"
#include "word_scanner.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/platform/drives.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace spell_tool {

namespace {

// Standard output through one buffer, written in large pieces.
class Output {
public:
    ~Output() { flush(); }
    Output() = default;
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void append(std::string_view text)
    {
        m_buffer.append(text);
        if (m_buffer.size() >= 64 * 1024)
            flush();
    }
    void flush()
    {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        std::fflush(stdout);
        m_buffer.clear();
    }

private:
    std::string m_buffer;
};

// An input file opened for reading; -1 with the reason told when it cannot
// be read, or is a folder.
int open_input(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "spell check: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return -1;
    }
    struct stat status { };
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fprintf(stderr, "spell check: %s is a folder, not a text file\n", path.c_str());
        ::close(fd);
        return -1;
    }
    return fd;
}

class Job {
public:
    Job(Checker &checker, bool list_only)
        : m_checker(checker)
        , m_list_only(list_only)
    {
    }

    // Checks one input; false when the dictionary failed on the way or the
    // input could not be read (the reason is told).
    bool check(int fd, const std::string &name)
    {
        StreamScanner scanner(fd);
        const bool read = scanner.scan([&](const Word &word) { return m_list_only ? list(word) : report(word, name); });
        if (!read) {
            std::fprintf(stderr, "spell check: cannot read %s: %s\n", name.c_str(), std::strerror(scanner.error()));
            return false;
        }
        return !m_failed;
    }

    bool found_unknown() const { return m_unknown; }
    void flush() { m_output.flush(); }

private:
    bool list(const Word &word)
    {
        // The checker lowers A-Z before every lookup, so the lowered form
        // is the key: The and the share one entry.
        char key[WordScanner::kept_characters + 1];
        for (std::size_t i = 0; i <= word.length; ++i)
            key[i] = koz::ascii_to_lower(word.text[i]);
        // The cache (512 KB) is made at the first word, so that a tool run on
        // an empty input does not clear it.
        if (m_cache == nullptr)
            m_cache = std::make_unique<AnswerCache>();
        std::uint32_t hash = 0;
        int known = m_cache->find(key, word.length, hash);
        if (known < 0) {
            known = m_checker.known(word.text, m_result) ? 1 : 0;
            if (failed())
                return false;
            m_cache->add(key, word.length, hash, known == 1);
        }
        if (known == 0) {
            m_unknown = true;
            m_output.append(word.original);
            m_output.append("\n");
        }
        return true;
    }

    bool report(const Word &word, const std::string &name)
    {
        if (m_checker.check(word.text, m_result))
            return true;
        if (failed())
            return false;
        m_unknown = true;
        char place[64];
        std::snprintf(
            place, sizeof place, ":%llu:%llu: ", static_cast<unsigned long long>(word.line), static_cast<unsigned long long>(word.column));
        m_output.append(name);
        m_output.append(place);
        m_output.append(word.original);
        if (word.truncated || (m_result.flags & koz::spell_flag_too_long)) {
            m_output.append(" (longer than 25 letters)\n");
            return true;
        }
        const std::vector<std::string> suggestions = suggest(m_checker, word.text, m_result);
        for (std::size_t i = 0; i < suggestions.size(); ++i) {
            m_output.append(i == 0 ? ": " : ", ");
            m_output.append(suggestions[i]);
        }
        m_output.append("\n");
        return true;
    }

    // The dictionary could not be used: its message was shown once.
    bool failed()
    {
        if (m_result.flags & koz::spell_flag_no_dictionary)
            m_failed = true;
        return m_failed;
    }

    Checker &m_checker;
    bool m_list_only;
    std::unique_ptr<AnswerCache> m_cache; // list_only: made at the first word
    STRSTRESULT m_result;
    Output m_output;
    bool m_unknown { false };
    bool m_failed { false };
};

} // namespace

bool load_dictionary(Checker &checker, const char *command)
{
    if (checker.load())
        return true;
    std::fprintf(stderr, "spell %s: no usable dictionary (dict.d and its four companions) in", command);
    const std::vector<std::string> folders = checker.dictionary_search_folders();
    for (std::size_t i = 0; i < folders.size(); ++i)
        std::fprintf(stderr, "%s %s", i ? "," : "", koz::host_path(folders[i]).c_str());
    if (folders.empty())
        std::fputs(" no folder", stderr);
    std::fputs("; name the folder with --dict DIR (spell build makes one)\n", stderr);
    return false;
}

int run_check(Checker &checker, const std::vector<std::string> &files, bool list_only)
{
    // Inputs that cannot be read are told before any work.
    std::vector<int> inputs;
    for (const std::string &path : files) {
        const int fd = open_input(path);
        if (fd < 0) {
            for (int open : inputs)
                ::close(open);
            return exit_error;
        }
        inputs.push_back(fd);
    }
    if (!load_dictionary(checker, "check"))
        return exit_error;
    Job job(checker, list_only);
    bool sound = true;
    if (files.empty()) {
        sound = job.check(0, "-");
    } else {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (sound)
                sound = job.check(inputs[i], files[i]);
            ::close(inputs[i]);
        }
    }
    job.flush();
    if (!sound)
        return exit_error;
    return job.found_unknown() ? exit_unknown_words : exit_clean;
}

} // namespace spell_tool
