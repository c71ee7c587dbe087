// RTF reading and writing speed. The reader runs over generated documents
// of 1 MB and 5 MB (formatted paragraphs, table rows and one metafile
// picture group of 200 KB of hexadecimal digits); the two times show
// whether the cost grows linearly. The writer runs over a long token
// stream. bench/rtf_peers.sh sets the reader beside unrtf and pandoc.
#include <kozsys2.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string generated_document(std::size_t target)
{
    // The indexes below are drawn with % 25, so the table must keep exactly 25 entries. Two of
    // them carry escapes: \'e9 is a character given by its code, and \{ and \} are literal braces
    // that must not open or close a group.
    static const char *words[] = { "the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "and", "runs", "far", "away", "into",
        "green", "fields", "where", "nobody", "has", "ever", "seen", "such", "a", "caf\\'e9", "\\{braced\\}", "time" };
    // The fixed seed makes repeated runs of one build parse the same document.
    std::mt19937 random(6);
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}{\\f2\\fmodern Courier New;}}\r\n"
                    "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
                    "{\\info{\\title Benchmark}{\\author bench}}\r\n";
    bool picture_done = false;
    // The size is tested only between blocks, so the document ends up a little longer than the
    // target.
    while (s.size() < target) {
        // About one pass in twenty adds a table row. It skips the picture test below, so the
        // picture can only follow a paragraph.
        if (random() % 20 == 0) {
            s += "\\trowd\\cellx2000\\cellx4000\\cellx6000\\intbl ";
            for (int cell = 0; cell < 3; ++cell)
                s += std::string("cell ") + words[random() % 25] + "\\cell ";
            s += "\\row\r\n";
            continue;
        }
        // Font numbers 0 to 2 match the font table above. Sizes run from 20 to 28 in steps of 2;
        // RTF counts half points, so that is 10 to 14 points.
        s += "\\pard\\plain\\ql\\sa120\\f" + std::to_string(random() % 3) + "\\fs" + std::to_string(20 + 2 * (random() % 5)) + " ";
        for (int w = 0; w < 60; ++w) {
            unsigned r = random() % 20;
            const char *word = words[random() % 25];
            // Bold and italic end with their group, while the colour is set outside a group and
            // needs its own \cf0 to go back.
            if (r == 0)
                s += std::string("{\\b ") + word + "}";
            else if (r == 1)
                s += std::string("{\\i ") + word + "}";
            else if (r == 2)
                s += std::string("\\cf2 ") + word + "\\cf0 ";
            else
                s += word;
            s += w % 12 == 11 ? "\r\n" : " ";
        }
        s += "\\par\r\n";
        if (!picture_done && s.size() > target / 2) {
            s += "{\\pict\\wmetafile8\\picw17639\\pich17639\\picwgoal10000\\pichgoal10000\r\n";
            static const char hex[] = "0123456789abcdef";
            // 100000 bytes at two digits each make 200000 digits, with a line break after every 64
            // bytes, or 128 digits.
            for (int i = 0; i < 100000; ++i) {
                s += hex[random() % 16];
                s += hex[random() % 16];
                if (i % 64 == 63)
                    s += "\r\n";
            }
            s += "}\\par\r\n";
            picture_done = true;
        }
    }
    s += "}";
    return s;
}

void read_document(benchmark::State &state)
{
    // The benchmark argument counts megabytes: 5 << 20 asks for 5242880 bytes.
    std::string text = generated_document(static_cast<std::size_t>(state.range(0)) << 20);
    TMEMBLOCK source;
    source.APPEND(text.data(), static_cast<long>(text.size()));
    TIMPORTRTF reader;
    TTOKEN token;
    for (auto _ : state) {
        // Building the text and filling the block stay outside the loop, so only the parse is
        // timed.
        reader.BEGIN(&source);
        long tokens = 0;
        while (reader.TOKEN(&token))
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    // The rate uses the real length of the text, since it runs past the target.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void write_tokens(benchmark::State &state)
{
    std::vector<TTOKEN> tokens;
    std::mt19937 random(7);
    // Half of the tokens are text and each of the other three kinds gets about a sixth, all made
    // before the timing starts.
    for (int i = 0; i < 200000; ++i) {
        TTOKEN t;
        switch (random() % 6) {
        case 0:
            t.kind = 303;
            t.value = static_cast<std::int32_t>(random() % 2);
            break;
        case 1:
            t.kind = 302;
            t.value = 240;
            break;
        case 2: t.kind = 201; break;
        default:
            t.kind = 200;
            std::strcpy(t.text, "some words of running text ");
            break;
        }
        tokens.push_back(t);
    }
    TEXPORTRTF writer;
    writer.ADDFONT(0, "fswiss", "Arial");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // A new block for each pass keeps the output of one pass out of the next; making and
        // freeing it is part of the measured time.
        TMEMBLOCK out;
        writer.BEGIN(&out);
        for (TTOKEN &t : tokens)
            writer.TOKEN(&t);
        writer.END();
        // The length is read after END, so that whatever END writes is counted too.
        bytes += out.GETMEMLENGTH();
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(read_document)->Name("BM_ReadRtf/MB")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(write_tokens)->Name("BM_WriteRtf")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
