// Linear-time byte search with optional ASCII case folding.
//
// Exact searches go to memmem, which glibc implements with the two-way
// algorithm and vector code. Folded searches use Horspool's skip table on
// folded bytes; because Horspool is quadratic on adversarial input (long runs
// of a repeated letter), the scan counts the bytes it compares and hands the
// rest of the haystack to a folded Knuth-Morris-Pratt scan once that count
// outgrows a small multiple of the distance covered.
#include "frame/companion/memblock.h"

#include <array>
#include <cstring>
#include <vector>

namespace koz {

int compare_bytes(const std::uint8_t *a, const std::uint8_t *b, std::size_t length, bool fold)
{
    if (!fold) {
        int r = std::memcmp(a, b, length);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t x = fold_ascii(a[i]);
        std::uint8_t y = fold_ascii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

namespace {

std::int64_t find_folded_kmp(const std::uint8_t *hay, std::size_t n, const std::uint8_t *needle, std::size_t m, std::size_t from)
{
    std::vector<std::size_t> failure(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && fold_ascii(needle[i]) != fold_ascii(needle[k]))
            k = failure[k - 1];
        if (fold_ascii(needle[i]) == fold_ascii(needle[k]))
            ++k;
        failure[i] = k;
    }
    for (std::size_t i = from, k = 0; i < n; ++i) {
        std::uint8_t c = fold_ascii(hay[i]);
        while (k > 0 && c != fold_ascii(needle[k]))
            k = failure[k - 1];
        if (c == fold_ascii(needle[k]))
            ++k;
        if (k == m)
            return static_cast<std::int64_t>(i + 1 - m);
    }
    return -1;
}

// Finds one byte in either of its letter cases.
std::int64_t find_folded_byte(const std::uint8_t *hay, std::size_t n, std::uint8_t c)
{
    std::uint8_t lower = fold_ascii(c);
    std::uint8_t upper = (lower >= 'a' && lower <= 'z') ? static_cast<std::uint8_t>(lower - 32) : lower;
    if (lower == upper) {
        const void *p = std::memchr(hay, lower, n);
        return p == nullptr ? -1 : static_cast<const std::uint8_t *>(p) - hay;
    }
    for (std::size_t i = 0; i < n; ++i)
        if ((hay[i] | 0x20) == lower)
            return static_cast<std::int64_t>(i);
    return -1;
}

std::int64_t find_folded(const std::uint8_t *hay, std::size_t n, const std::uint8_t *needle, std::size_t m)
{
    if (m == 1)
        return find_folded_byte(hay, n, needle[0]);
    std::array<std::uint8_t, 64> folded_small {};
    std::vector<std::uint8_t> folded_large;
    std::uint8_t *folded = folded_small.data();
    if (m > folded_small.size()) {
        folded_large.resize(m);
        folded = folded_large.data();
    }
    for (std::size_t i = 0; i < m; ++i)
        folded[i] = fold_ascii(needle[i]);

    std::array<std::size_t, 256> skip {};
    skip.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        std::uint8_t c = folded[i];
        skip[c] = m - 1 - i;
        if (c >= 'a' && c <= 'z')
            skip[c - 32] = m - 1 - i;
    }
    const std::uint8_t last = folded[m - 1];
    std::size_t budget = 4 * m + 64;
    std::size_t work = 0;
    std::size_t pos = 0;
    while (pos + m <= n) {
        std::uint8_t tail = hay[pos + m - 1];
        if (fold_ascii(tail) == last) {
            std::size_t i = 0;
            while (i + 1 < m && fold_ascii(hay[pos + i]) == folded[i])
                ++i;
            work += i + 1;
            if (i + 1 == m)
                return static_cast<std::int64_t>(pos);
            if (work > budget + 4 * pos)
                return find_folded_kmp(hay, n, needle, m, pos);
        }
        pos += skip[tail];
    }
    return -1;
}

} // namespace

std::int64_t find_bytes(
    const std::uint8_t *haystack, std::size_t haystack_length, const std::uint8_t *needle, std::size_t needle_length, bool fold)
{
    if (needle_length == 0 || needle_length > haystack_length)
        return -1;
    if (!fold) {
        const void *p = memmem(haystack, haystack_length, needle, needle_length);
        return p == nullptr ? -1 : static_cast<const std::uint8_t *>(p) - haystack;
    }
    return find_folded(haystack, haystack_length, needle, needle_length);
}

} // namespace koz
