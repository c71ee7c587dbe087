/*
 * Counts the matches of a pattern in a memory block, resuming one past each hit; exactly two mean
 * success.
 */
#include <cstdio>
#include <kozsys2.h>

int main()
{
    TMEMBLOCK story;
    story.APPENDNSTRING("It was the best of times, it was the worst of times.", 1);
    long count = 0;
    for (long at = story.FINDPATTERN(0, "TIMES", 5, 0, 1); at >= 0; at = story.FINDPATTERN(at + 1, "TIMES", 5, 0, 1))
        ++count;
    std::printf("\"times\" occurs %ld times\n", count);
    return count == 2 ? 0 : 1;
}
