// The spell checker: exact checks over a text, suggestions for misspelt
// words, and loading. bench/spell_peers.sh runs it beside hunspell and
// aspell on the same files and reports the ratios.
//
//   KOZ_SPELL_DICT      folder with dict.* (default: built from /usr/share/dict/words)
//   KOZ_SPELL_TEXT      text to check (default: dictionary words in a fixed order)
//   KOZ_SPELL_MISSPELL  TSV of misspelt words in the first column (default: made here)
#include <kozsys2.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The using declarations give these TSPELL members public access, so the free functions below can
// call them directly.
class BenchSpell : public TSPELL {
public:
    using TSPELL::check_without_suggestions;
    using TSPELL::SPELLINIT;
    using TSPELL::SPELLWORD;
    using TSPELL::STPARSELINE;
};

// Binary mode keeps the bytes of the file as they are. A file that cannot be opened gives an empty
// string.
std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The file is read at the first call only. Later calls return the same list, which lives until the
// program ends.
const std::vector<std::string> &dictionary_words()
{
    static const std::vector<std::string> words = koz::split_lines(read_text("/usr/share/dict/words"));
    return words;
}

// A folder named in the environment is used as it stands. Otherwise a dictionary is built once per
// process, in a temporary folder whose name holds the process id so that two runs at the same time
// do not write to each other's files.
const std::string &dictionary_folder()
{
    static const std::string folder = [] {
        if (const char *given = std::getenv("KOZ_SPELL_DICT"))
            return std::string(given);
        std::string made = (std::filesystem::temp_directory_path() / ("kozspell-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(made);
        koz::DictionaryFiles files;
        koz::DictionaryBuildReport report;
        koz::build_dictionary(dictionary_words(), {}, files, report);
        // Each name starts with a slash because it is appended straight to the folder path. The
        // pairs hold pointers, so the built buffers are not copied.
        for (const auto &[name, bytes] :
            { std::pair { "/dict.D", &files.main }, std::pair { "/dict.I", &files.index }, std::pair { "/dict.APP", &files.application },
                std::pair { "/dict.s", &files.small_words }, std::pair { "/dict.u", &files.user } }) {
            std::ofstream out(made + name, std::ios::binary);
            out.write(reinterpret_cast<const char *>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        }
        return made;
    }();
    return folder;
}

// The words of the text, as the checker's own line parser takes them apart.
const std::vector<std::string> &text_words()
{
    static const std::vector<std::string> words = [] {
        std::string text;
        if (const char *given = std::getenv("KOZ_SPELL_TEXT")) {
            text = read_text(given);
        } else {
            // The seed is fixed, so the same word list gives the same text of at least 1 MB. One
            // word in ten ends its line, which makes lines of about ten words.
            std::mt19937 random(50);
            const auto &all = dictionary_words();
            while (text.size() < (1u << 20))
                text += all[random() % all.size()] + (random() % 10 == 0 ? "\n" : " ");
        }
        BenchSpell parser;
        std::vector<std::string> out;
        for (const std::string &line : koz::split_lines(text)) {
            // The parser keeps its place in the line through these two variables, so they start at
            // zero for each line and must not be reset between calls.
            short position = 0;
            short start = 0;
            char word[koz::spell_word_buffer];
            // Lengths and positions are shorts, which end at 32767. A line of 40000 bytes is
            // therefore parsed only up to byte 30000.
            const auto length = static_cast<short>(std::min<std::size_t>(line.size(), 30000));
            while (parser.STPARSELINE(line.c_str(), word, &start, &position, length) > 0)
                out.emplace_back(word);
        }
        return out;
    }();
    return words;
}

const std::vector<std::string> &misspelt_words()
{
    static const std::vector<std::string> words = [] {
        std::vector<std::string> out;
        if (const char *given = std::getenv("KOZ_SPELL_MISSPELL")) {
            // Only the part before the first tab is kept. A line without a tab is taken whole,
            // because find then returns npos.
            for (const std::string &line : koz::split_lines(read_text(given)))
                out.push_back(line.substr(0, line.find('\t')));
            return out;
        }
        std::mt19937 random(1000);
        const auto &all = dictionary_words();
        while (out.size() < 1000) {
            std::string word = all[random() % all.size()];
            // Short words and words with capitals, apostrophes or accented letters are passed
            // over, and the loop draws again until 1000 are found.
            if (word.size() < 4 || word.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
                continue;
            std::size_t at = random() % word.size();
            // One letter is replaced and the length stays the same: "brown" with at = 4 and a draw
            // of 10 becomes "browk".
            word[at] = static_cast<char>('a' + random() % 26);
            out.push_back(word);
        }
        return out;
    }();
    return words;
}

void BM_SpellCheckText(benchmark::State &state)
{
    BenchSpell spell;
    spell.set_dictionary_directory(dictionary_folder().c_str());
    const auto &words = text_words();
    STRSTRESULT result;
    // Set back to zero in each pass, so the counter reported at the end covers one pass over the
    // text and not the sum of them all.
    std::size_t unknown = 0;
    // Every block is read once before the timing starts.
    for (const std::string &word : words)
        spell.check_without_suggestions(word.c_str(), &result);
    for (auto _ : state) {
        unknown = 0;
        for (const std::string &word : words)
            unknown += spell.check_without_suggestions(word.c_str(), &result) ? 0 : 1;
        benchmark::DoNotOptimize(unknown);
    }
    // Passes times words, so the reported rate is words per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
    state.counters["words"] = static_cast<double>(words.size());
    state.counters["unknown"] = static_cast<double>(unknown);
}
BENCHMARK(BM_SpellCheckText)->Unit(benchmark::kMillisecond);

void BM_SpellSuggest(benchmark::State &state)
{
    BenchSpell spell;
    spell.set_dictionary_directory(dictionary_folder().c_str());
    // The folder and the word list are both ready before the loop, so building them is not timed.
    // There is no warming pass here, unlike in the check above.
    const auto &words = misspelt_words();
    STRSTRESULT result;
    for (auto _ : state)
        for (const std::string &word : words)
            benchmark::DoNotOptimize(spell.SPELLWORD(word.c_str(), 0, nullptr, &result));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_SpellSuggest)->Unit(benchmark::kMillisecond);

void BM_SpellLoad(benchmark::State &state)
{
    BenchSpell spell;
    spell.set_dictionary_directory(dictionary_folder().c_str());
    // The same object is initialised again in each pass, so its construction is left out of the
    // time.
    for (auto _ : state)
        benchmark::DoNotOptimize(spell.SPELLINIT());
}
BENCHMARK(BM_SpellLoad)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
