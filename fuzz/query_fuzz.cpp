// Asks arbitrary queries of an arbitrary story. The input's first byte
// gives the length of the query; the rest is the story. Checks that the same
// query gives the same result twice and that an answer is 0 or 1.
#include <kozsys2.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::size_t query_length = data[0];
    if (query_length > size - 1)
        query_length = size - 1;
    TMEMBLOCK query;
    query.APPEND(data + 1, static_cast<long>(query_length));
    TMEMBLOCK story;
    story.APPEND(data + 1 + query_length, static_cast<long>(size - 1 - query_length));
    TQUERY asker(&story);
    TBOOLEAN first = 0;
    TBOOLEAN second = 0;
    TBOOLEAN valid = asker.QUERY(&query, &first);
    if (asker.QUERY(&query, &second) != valid || (valid && first != second))
        __builtin_trap();
    if (valid && first != 0 && first != 1)
        __builtin_trap();
    asker.SETSTORY(nullptr);
    asker.QUERY(&query, &first);
    return 0;
}
