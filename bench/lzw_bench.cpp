// The 12-bit LZW coder in memory, on English-like text, random bytes and a
// repeated block (bench/lzw-vs-compress.sh sets it beside compress).
#include <kozsys2.h>

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

TMEMBLOCK make_text(std::size_t n)
{
    static const char *words[] = { "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be", "by", "on",
        "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "they", "you", "were", "there", "resource", "container",
        "compression", "table", "string", "window", "dialog", "picture", "number", "letter" };
    constexpr std::size_t count = sizeof words / sizeof *words;
    // The fixed seed makes the same text on every run, so that figures can be compared between
    // runs.
    std::mt19937 random(42);
    std::string s;
    while (s.size() < n) {
        // The smaller of two draws favours the front of the table, where the common words stand.
        // Of the 40 words the first comes up with a chance of 79 in 1600, the last with 1 in 1600.
        s += words[std::min<std::size_t>(random() % count, random() % count)];
        s += (random() % 11 == 0) ? ".\n" : " ";
    }
    // The loop ends on a whole word and may overshoot, so the text is cut to exactly n bytes.
    s.resize(n);
    TMEMBLOCK block;
    block.APPEND(s.data(), static_cast<long>(n));
    return block;
}

TMEMBLOCK make_random(std::size_t n)
{
    std::mt19937 random(20);
    TMEMBLOCK block(static_cast<long>(n));
    for (std::size_t i = 0; i < n; ++i)
        block.PTR(0)[i] = static_cast<char>(random());
    return block;
}

TMEMBLOCK make_repeat(std::size_t n)
{
    TMEMBLOCK one = make_text(1000);
    TMEMBLOCK block;
    // Grows by whole units of 1000 bytes, so the result can be longer than asked: 8,388,608
    // becomes 8,389,000. The callers therefore count with the length of the block and not with
    // size.
    while (static_cast<std::size_t>(block.GETMEMLENGTH()) < n)
        block.APPEND(one.PTR(0), one.GETMEMLENGTH());
    return block;
}

constexpr std::size_t size = 8 << 20;

void compress(benchmark::State &state, TMEMBLOCK (*make)(std::size_t))
{
    const TMEMBLOCK input = make(size);
    TCOMPRESSION compression;
    long out = 0;
    for (auto _ : state) {
        // The coder works on the block in place, so each round needs a fresh copy of the input;
        // the copying is part of the time.
        TMEMBLOCK block(input);
        // When LZW reports failure the data is packed as a stored block instead, and that second
        // call is timed too.
        if (!compression.COMPRESSMEMBLOCK(block, COMPRESSIONLZW12))
            compression.COMPRESSMEMBLOCK(block, COMPRESSIONSTORED);
        out = block.GETMEMLENGTH();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * input.GETMEMLENGTH());
    // Input over output, so 2.00 means packed to half; the output length is that of the last
    // round.
    state.counters["ratio"] = static_cast<double>(input.GETMEMLENGTH()) / static_cast<double>(out);
}

void decompress(benchmark::State &state, TMEMBLOCK (*make)(std::size_t))
{
    const TMEMBLOCK input = make(size);
    TCOMPRESSION compression;
    // Packed once before the loop, with the same fallback as in compress, so only copying and
    // unpacking are timed.
    TMEMBLOCK packed(input);
    if (!compression.COMPRESSMEMBLOCK(packed, COMPRESSIONLZW12))
        compression.COMPRESSMEMBLOCK(packed, COMPRESSIONSTORED);
    for (auto _ : state) {
        TMEMBLOCK block(packed);
        compression.DECOMPRESSMEMBLOCK(block);
        benchmark::DoNotOptimize(block.PTR(0));
    }
    // Counts the unpacked bytes, as compress does, so the two speeds can be set side by side.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * input.GETMEMLENGTH());
}

// BENCHMARK takes a function with the state as its only parameter, so each pairing of direction
// and input gets a wrapper, whose name appears in the report.
void BM_CompressText(benchmark::State &state) { compress(state, make_text); }
void BM_DecompressText(benchmark::State &state) { decompress(state, make_text); }
void BM_CompressRandom(benchmark::State &state) { compress(state, make_random); }
void BM_DecompressRandom(benchmark::State &state) { decompress(state, make_random); }
void BM_CompressRepeat(benchmark::State &state) { compress(state, make_repeat); }
void BM_DecompressRepeat(benchmark::State &state) { decompress(state, make_repeat); }

BENCHMARK(BM_CompressText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressRepeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressRepeat)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
