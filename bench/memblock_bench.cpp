// Pattern search over a long text, the way story queries count words.
#include <kozsys1.h>

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Deterministic English-like text: words drawn with a skewed frequency.
const TMEMBLOCK &sample_text()
{
    // Built once, on the first call, and kept for the whole run, so each benchmark searches the
    // same bytes.
    static const TMEMBLOCK text = [] {
        static const char *words[]
            = { "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be", "by", "on", "not", "he", "this",
                  "are", "or", "his", "from", "at", "which", "but", "they", "you", "were", "there", "Theatre", "other", "THE", "mother" };
        constexpr std::size_t n = sizeof words / sizeof *words;
        std::mt19937 random(42);
        std::string s;
        s.reserve(8 << 20);
        while (s.size() < (8u << 20)) {
            // The smaller of two draws favours the front of the table: with n = 34, "the" comes up
            // about 67 times in 1156 and "mother" about once. Both draws come from one generator,
            // but their order cannot matter to the minimum.
            std::size_t pick = std::min<std::size_t>(random() % n, random() % n);
            s += words[pick];
            s += (random() % 12 == 0) ? ".\n" : " ";
        }
        TMEMBLOCK block;
        block.APPEND(s.data(), static_cast<long>(s.size()));
        return block;
    }();
    return text;
}

void count_word(benchmark::State &state, const char *word, TBOOLEAN exact)
{
    // Fetched before the timed loop, so building the text is not measured.
    const TMEMBLOCK &text = sample_text();
    auto length = static_cast<long>(std::char_traits<char>::length(word));
    for (auto _ : state) {
        long count = 0;
        // Restarting at the hit itself would find it again without end; a negative position ends
        // the pass.
        for (long at = text.FINDPATTERN(0, word, length, exact, 1); at >= 0; at = text.FINDPATTERN(at + 1, word, length, exact, 1))
            ++count;
        // Makes the count observable, so the compiler cannot drop the searches as dead code.
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.GETMEMLENGTH());
}

void BM_CountExact(benchmark::State &state) { count_word(state, "the", 1); }
void BM_CountFolded(benchmark::State &state) { count_word(state, "the", 0); }
void BM_CountFoldedLong(benchmark::State &state) { count_word(state, "theatre", 0); }

BENCHMARK(BM_CountExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountFolded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountFoldedLong)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
