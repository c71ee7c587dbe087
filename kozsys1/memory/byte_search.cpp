// Linear-time byte search with optional ASCII case folding.
//
// Both kinds of search look for the needle's first and last bytes sixteen
// positions at a time and compare the rest of the needle only where both
// fit. Folding costs nothing extra there: a letter matches in either case
// exactly when the haystack byte with bit 0x20 set equals the lower-case
// letter, so each needle byte carries an OR mask (0x20 for A to Z and a to
// z, 0 for every other byte) and one comparison tests both cases. Setting up
// a search costs a few instructions and no tables, which matters because a
// word count starts one search behind every match it finds.
//
// Checking candidates is quadratic on adversarial input (a needle such as
// aaa...aba against a run of a's makes every position a candidate that fails
// late), so the scan counts the bytes it compares and hands the rest of the
// haystack to a Knuth-Morris-Pratt scan (folded) or memmem (exact, two-way)
// once that count outgrows a small multiple of the distance covered.
#include "kozsys1/memory/memblock.h"

#include "kozsys1/core/ascii.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The OR mask that makes a byte compare equal in both letter cases.
constexpr std::uint8_t case_mask(std::uint8_t c, bool fold) { return (fold && is_ascii_letter(c)) ? 0x20 : 0; }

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

std::int64_t find_linear(const std::uint8_t *hay, std::size_t n, const std::uint8_t *needle, std::size_t m, std::size_t from, bool fold)
{
    if (fold)
        return find_folded_kmp(hay, n, needle, m, from);
    const void *p = memmem(hay + from, n - from, needle, m);
    return p == nullptr ? -1 : static_cast<const std::uint8_t *>(p) - hay;
}

// One byte, in either letter case when folding.
std::int64_t find_one_byte(const std::uint8_t *hay, std::size_t n, std::uint8_t c, bool fold)
{
    const std::uint8_t mask = case_mask(c, fold);
    const std::uint8_t want = c | mask;
    if (mask == 0) {
        const void *p = std::memchr(hay, c, n);
        return p == nullptr ? -1 : static_cast<const std::uint8_t *>(p) - hay;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
    const __m128i vwant = _mm_set1_epi8(static_cast<char>(want));
    for (; i + 16 <= n; i += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, vmask), vwant)));
        if (bits != 0)
            return static_cast<std::int64_t>(i + static_cast<std::size_t>(__builtin_ctz(bits)));
    }
#endif
    for (; i < n; ++i)
        if ((hay[i] | mask) == want)
            return static_cast<std::int64_t>(i);
    return -1;
}

// A needle of two or more bytes, m <= n.
class NeedleScan {
public:
    NeedleScan(const std::uint8_t *hay, std::size_t n, const std::uint8_t *needle, std::size_t m, bool fold)
        : m_hay(hay)
        , m_n(n)
        , m_needle(needle)
        , m_m(m)
        , m_fold(fold)
        , m_first_mask(case_mask(needle[0], fold))
        , m_first(needle[0] | m_first_mask)
        , m_last_mask(case_mask(needle[m - 1], fold))
        , m_last(needle[m - 1] | m_last_mask)
    {
    }

    std::int64_t run()
    {
        std::size_t pos = 0;
        const std::size_t last_start = m_n - m_m;
#if defined(__SSE2__)
        const __m128i first_mask = _mm_set1_epi8(static_cast<char>(m_first_mask));
        const __m128i first = _mm_set1_epi8(static_cast<char>(m_first));
        const __m128i last_mask = _mm_set1_epi8(static_cast<char>(m_last_mask));
        const __m128i last = _mm_set1_epi8(static_cast<char>(m_last));
        // Blocks of 16 start positions whose last bytes all lie in the haystack.
        for (; pos + 16 <= last_start + 1; pos += 16) {
            __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_hay + pos));
            __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_hay + pos + m_m - 1));
            __m128i both = _mm_and_si128(
                _mm_cmpeq_epi8(_mm_or_si128(heads, first_mask), first), _mm_cmpeq_epi8(_mm_or_si128(tails, last_mask), last));
            auto bits = static_cast<unsigned>(_mm_movemask_epi8(both));
            while (bits != 0) {
                std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(bits));
                if (middle_matches(at))
                    return static_cast<std::int64_t>(at);
                if (over_budget(at))
                    return find_linear(m_hay, m_n, m_needle, m_m, at, m_fold);
                bits &= bits - 1;
            }
        }
#endif
        for (; pos <= last_start; ++pos) {
            if ((m_hay[pos] | m_first_mask) != m_first || (m_hay[pos + m_m - 1] | m_last_mask) != m_last)
                continue;
            if (middle_matches(pos))
                return static_cast<std::int64_t>(pos);
            if (over_budget(pos))
                return find_linear(m_hay, m_n, m_needle, m_m, pos, m_fold);
        }
        return -1;
    }

private:
    // Compares the bytes between the first and the last, counting the work.
    bool middle_matches(std::size_t at)
    {
        const std::uint8_t *p = m_hay + at;
        std::size_t i = 1;
        if (m_fold) {
            while (i + 1 < m_m && fold_ascii(p[i]) == fold_ascii(m_needle[i]))
                ++i;
        } else {
            while (i + 1 < m_m && p[i] == m_needle[i])
                ++i;
        }
        m_work += i;
        return i + 1 >= m_m;
    }

    bool over_budget(std::size_t at) const { return m_work > 64 + 4 * m_m + 4 * at; }

    const std::uint8_t *m_hay;
    std::size_t m_n;
    const std::uint8_t *m_needle;
    std::size_t m_m;
    bool m_fold;
    std::uint8_t m_first_mask;
    std::uint8_t m_first;
    std::uint8_t m_last_mask;
    std::uint8_t m_last;
    std::size_t m_work { 0 };
};

} // namespace

std::int64_t find_bytes(
    const std::uint8_t *haystack, std::size_t haystack_length, const std::uint8_t *needle, std::size_t needle_length, bool fold)
{
    if (needle_length == 0 || needle_length > haystack_length)
        return -1;
    if (needle_length == 1)
        return find_one_byte(haystack, haystack_length, needle[0], fold);
    return NeedleScan(haystack, haystack_length, needle, needle_length, fold).run();
}

} // namespace koz
