// The spell tool's word scanner over arbitrary bytes: every word lies
// inside the input, in order, without overlap, and keeps at most 63
// characters; and reading the input in small pieces, as the tool reads
// files in large ones, finds the same words as reading it whole, whenever
// each piece holds a separator to end at. The first byte sets the piece
// size.
#include "tools/spell/word_scanner.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Found {
    std::string original;
    std::string text;
    std::uint64_t line;
    std::uint64_t column;
    bool operator==(const Found &) const = default;
};

bool is_separator(unsigned char c) { return c < 0x80 && !((c | 32) >= 'a' && (c | 32) <= 'z') && c != '\''; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t piece = 1 + data[0] % 32;
    const std::string_view input(reinterpret_cast<const char *>(data + 1), size - 1);

    std::vector<Found> whole;
    spell_tool::WordScanner scanner;
    std::size_t previous_end = 0;
    scanner.scan(input, true, [&](const spell_tool::Word &word) {
        const std::size_t at = static_cast<std::size_t>(word.original.data() - input.data());
        if (at < previous_end || at + word.original.size() > input.size() || word.original.empty())
            std::abort();
        if (word.length > spell_tool::WordScanner::kept_characters || word.text[word.length] != '\0')
            std::abort();
        previous_end = at + word.original.size();
        whole.push_back({ std::string(word.original), std::string(word.text, word.length), word.line, word.column });
        return true;
    });

    // The same input in pieces, carrying what each piece leaves.
    std::vector<Found> pieces;
    spell_tool::WordScanner piecewise;
    std::string held;
    bool forced = false;
    for (std::size_t at = 0;; at += piece) {
        const bool final = at >= input.size();
        if (!final)
            held.append(input.substr(at, piece));
        if (!final) {
            bool separator = false;
            for (unsigned char c : held)
                separator = separator || is_separator(c);
            forced = forced || !separator;
        }
        const std::size_t used = piecewise.scan(held, final, [&](const spell_tool::Word &word) {
            pieces.push_back({ std::string(word.original), std::string(word.text, word.length), word.line, word.column });
            return true;
        });
        if (used > held.size())
            std::abort();
        held.erase(0, used);
        if (final)
            break;
    }
    if (!forced && pieces != whole)
        std::abort();
    return 0;
}
