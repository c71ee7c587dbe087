/*
 * Exercises the memory block (text, pattern search, numbers, insert and remove), then a rectangle
 * and a packed colour, checking some results against known values.
 */
#include "tour.h"

#include <kozsys2.h>

void tour_memory(Tour &tour)
{
    TMEMBLOCK block;
    block.APPENDNSTRING("The quick brown fox jumps over the lazy dog. THE END.", 1);
    tour.say("A block holds %ld bytes: \"%s\"", block.GETMEMLENGTH(), block.PTR(0));

    long exact = 0;
    long folded = 0;
    // Each search resumes one byte past the last hit, and a negative result ends it. Only "the
    // lazy" matches exactly, while folding case adds "The" and "THE".
    for (long at = block.FINDPATTERN(0, "the", 3, 1, 1); at >= 0; at = block.FINDPATTERN(at + 1, "the", 3, 1, 1))
        ++exact;
    for (long at = block.FINDPATTERN(0, "the", 3, 0, 1); at >= 0; at = block.FINDPATTERN(at + 1, "the", 3, 0, 1))
        ++folded;
    tour.say("\"the\" occurs %ld times exactly and %ld times ignoring case", exact, folded);
    tour.check(exact == 1 && folded == 3, "pattern counts");

    TMEMBLOCK numbers;
    numbers.APPENDNUMBER(0x8003, MEMSHORT);
    numbers.APPENDNUMBER(123456789, MEMLONG);
    tour.say("Little-endian numbers: 0x8003 reads back as %ld, then %ld", numbers.COPYNUMBERFROM(0, MEMSHORT),
        numbers.COPYNUMBERFROM(2, MEMLONG));
    // As a signed 16-bit number, 0x8003 is 32771 - 65536 = -32765.
    tour.check(numbers.COPYNUMBERFROM(0, MEMSHORT) == -32765, "sign extension");

    block.INSERT(4, "very ", 5);
    // The insert gives "The very quick", and dropping the first four bytes leaves "very quick".
    block.REMOVE(0, 4);
    tour.say("After an insert and a remove: \"%s\"", block.PTR(0));

    TRECTANGLE r(10, 10, 100, 50);
    r.INFLATE(5, 5);
    tour.say("A rectangle inflated by 5: left %d top %d width %d height %d; (12,12) inside: %s", r.left, r.top, r.width, r.height,
        r.POINTIN(TPOINT(12, 12)) ? "yes" : "no");
    TRGB orange(255, 128, 0);
    tour.say("Orange packs as 0x%06lX", static_cast<long>(orange));
    // Red is the low byte: 255 + 128 * 256 = 0x0080FF.
    tour.check(static_cast<long>(orange) == 0x0080FF, "colour packing");
}
