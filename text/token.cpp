/*
 * Resets a token in place, dropping its picture pointer without freeing it.
 */
#include "text/token.h"

namespace koz::token {

void clear(TTOKEN &token)
{
    token.kind = nothing;
    token.text[0] = 0;
    token.value = 0;
    token.picture = nullptr;
    token.tab = TTABSTOP {};
}

} // namespace koz::token
