// Story queries over long texts: counting a word the way STORYHAS does
// (repeated FINDPATTERN, folded and exact) and a query of 20 units.
//
// The texts are read from the files named by KOZ_BENCH_TEXT (about 50 MB)
// and KOZ_BENCH_SMALL_TEXT (about 1 MB); query_vs_grep.sh sets them to the
// peers' corpora. Without them a deterministic English-like text is made.
#include <kozsys2.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// The fixed seed gives the same text for the same size on each run. Whole words are added until
// size is reached, so the result may run over: the longest step is "fatiguing" plus ".\n", 11
// bytes, hence at most 10 too many, which the 16 spare bytes reserved below cover.
TMEMBLOCK made_up_text(std::size_t size)
{
    static const char *const words[] = { "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be", "by",
        "on", "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "they", "you", "were", "there", "Theatre", "other",
        "The", "mother", "fatiguing", "storm", "rain" };
    constexpr std::size_t n = sizeof words / sizeof *words;
    std::mt19937 random(50);
    std::string s;
    s.reserve(size + 16);
    while (s.size() < size) {
        // The minimum of two draws makes late words rare: with n = 37, "the" (index 0) has about
        // 73 chances in 1369 and "fatiguing" (index 34) about 5.
        std::size_t pick = std::min<std::size_t>(random() % n, random() % n);
        s += words[pick];
        s += (random() % 12 == 0) ? ".\n" : " ";
    }
    TMEMBLOCK block;
    block.APPEND(s.data(), static_cast<long>(s.size()));
    return block;
}

// An unset or empty variable selects the made-up text. A name that cannot be opened ends the
// program with status 2 instead, so figures for the wrong text are not mistaken for those of the
// requested one.
TMEMBLOCK text_from(const char *variable, std::size_t fallback_size)
{
    const char *name = std::getenv(variable);
    if (name == nullptr || *name == 0)
        return made_up_text(fallback_size);
    TMEMBLOCK block;
    FILE *file = std::fopen(name, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "bench_query: cannot read %s (%s)\n", name, variable);
        std::exit(2);
    }
    char buffer[1 << 16];
    // Appends only the bytes just read, since the last chunk is usually shorter than the buffer.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        block.APPEND(buffer, static_cast<long>(got));
    std::fclose(file);
    return block;
}

// Loaded on first use and then shared by the folded and exact counts, so both search the same
// bytes.
TMEMBLOCK &large_text()
{
    static TMEMBLOCK text = text_from("KOZ_BENCH_TEXT", 50'000'000);
    return text;
}

// Also loaded on first use, so a run filtered to the counting benchmarks never reads it.
TMEMBLOCK &small_text()
{
    static TMEMBLOCK text = text_from("KOZ_BENCH_SMALL_TEXT", 1'000'000);
    return text;
}

// Exposes STORYHAS, the count that queries make.
class CountingQuery : public TQUERY {
public:
    using TQUERY::TQUERY;
    long count(const char *word) { return STORYHAS(word); }
};

// Counts through the query class, while count_exact drives FINDPATTERN itself. The count is
// assigned afresh by each iteration and declared outside the loop, so the counter shows the
// occurrences of one pass.
void count_folded(benchmark::State &state, const char *word)
{
    TMEMBLOCK &text = large_text();
    CountingQuery query(&text);
    long count = 0;
    for (auto _ : state) {
        count = query.count(word);
        benchmark::DoNotOptimize(count);
    }
    state.counters["occurrences"] = static_cast<double>(count);
    // The cast keeps the product in 64 bits: at 50,000,000 bytes a pass, 43 iterations already
    // exceed a 32-bit signed integer.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.GETMEMLENGTH());
}

void count_exact(benchmark::State &state, const char *word)
{
    TMEMBLOCK &text = large_text();
    auto length = static_cast<long>(std::strlen(word));
    long count = 0;
    for (auto _ : state) {
        // Without this reset the counter would report the sum over the iterations, which varies
        // with how many the library chooses to run.
        count = 0;
        for (long at = text.FINDPATTERN(0, word, length, 1, 1); at >= 0; at = text.FINDPATTERN(at + 1, word, length, 1, 1))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["occurrences"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.GETMEMLENGTH());
}

// Twenty word units (plain words, phrases, counts and negations), three of
// them inside a group.
const char *const twenty_units = "the and of but not qzxjv or \"in the\" and morethan 100 a and lessthan 1000000 was "
                                 "and not zyzzyva and (fatiguing or \"of the\" or exactly 0 xqj) and to and is "
                                 "and that but not \"xx yy\" and for and it and with and by and on and not \"zz top\"";

// The query text is put into its block once, outside the loop, and handed to QUERY anew in each
// iteration. The return value tells whether the query was valid; its result comes back separately
// through answer.
void BM_Query20Units(benchmark::State &state)
{
    TMEMBLOCK &text = small_text();
    TQUERY query(&text);
    TMEMBLOCK q;
    q.APPEND(twenty_units, static_cast<long>(std::strlen(twenty_units)));
    TBOOLEAN answer = 0;
    for (auto _ : state) {
        if (!query.QUERY(&q, &answer))
            state.SkipWithError("the query is invalid");
        benchmark::DoNotOptimize(answer);
    }
    // The text counts once per query, however many units search it, so this rate cannot be
    // compared directly with those of the single-word counts.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.GETMEMLENGTH());
}

// The three words cover a frequent, a rare and, in the made-up text, an absent word.
void BM_CountFolded_the(benchmark::State &state) { count_folded(state, "the"); }
void BM_CountFolded_fatiguing(benchmark::State &state) { count_folded(state, "fatiguing"); }
void BM_CountFolded_qzxjv(benchmark::State &state) { count_folded(state, "qzxjv"); }
void BM_CountExact_the(benchmark::State &state) { count_exact(state, "the"); }
void BM_CountExact_fatiguing(benchmark::State &state) { count_exact(state, "fatiguing"); }
void BM_CountExact_qzxjv(benchmark::State &state) { count_exact(state, "qzxjv"); }

BENCHMARK(BM_CountFolded_the)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountFolded_fatiguing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountFolded_qzxjv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountExact_the)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountExact_fatiguing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountExact_qzxjv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query20Units)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
