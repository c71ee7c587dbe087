// tour: runs through every subsystem of the framework and prints what it
// does. Screens are written as PNG files into the output folder.
#include "tour.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

// The newline is added here, so callers pass formats without one.
void Tour::say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
}

// Prints only on failure and lets the tour go on; main reads the count at the end.
void Tour::check(bool ok, const char *what)
{
    if (!ok) {
        ++m_failures;
        std::printf("  FAILED: %s\n", what);
    }
}

namespace {

// One section of the tour: a heading, and the function that main calls with the shared Tour.
struct Stop {
    const char *title;
    void (*run)(Tour &);
};

// Run from top to bottom. The position here gives the number in the printed heading, counted from
// 1.
const Stop stops[] = {
    { "Memory blocks, geometry and colours", tour_memory },
    { "Tokenizers and the story query", tour_query },
    { "Rich text interchange: RTF written and read", tour_rtf },
    { "Files, paths, preferences and plug-ins", tour_files },
    { "Windows, drawing and pictures", tour_windows },
    { "Controls: buttons, scroll bars, list boxes and signs", tour_controls },
    { "Edit boxes, combo boxes, the clipboard and the choosers", tour_editing },
    { "Spelling: dictionaries and the checker", tour_spell },
    { "Resource containers and compression", tour_resources },
    { "Custom windows: folder and icon lists in a split window, a rolodex, tracking rectangles", tour_custom_windows },
    { "Dialogs: auto-layout, progress, messages, files, palettes and the clipboard", tour_dialogs },
};

void usage(FILE *out)
{
    std::fprintf(out,
        "Usage: tour [--out DIR]\n"
        "Walks through every subsystem of the framework and prints what it does.\n"
        "Screens are written as PNG files into DIR (default: tour-output).\n");
}

} // namespace

int main(int argc, char **argv)
{
    std::string out = "tour-output";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            usage(stdout);
            return 0;
        }
        // When --out is the last argument this test fails and the usage text follows with exit
        // code 2. Otherwise ++i steps over the folder name, so it is not taken for an option
        // itself.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
            continue;
        }
        usage(stderr);
        return 2;
    }
    // The drive layer moves the working directory as the tour changes
    // folders, so a relative output folder is made absolute once, here.
    std::error_code error;
    // The overloads with an error_code report a failure through it instead of throwing.
    std::filesystem::create_directories(out, error);
    std::filesystem::path folder = std::filesystem::absolute(out, error);
    // The is_directory test also catches a path that exists but is a plain file.
    if (error || !std::filesystem::is_directory(folder)) {
        std::fprintf(
            stderr, "tour: cannot create the output folder %s: %s\n", out.c_str(), error ? error.message().c_str() : "not a folder");
        return 1;
    }
    // Normalising works on the text alone: /a/./b/../c becomes /a/c.
    Tour tour(folder.lexically_normal().string());
    int number = 1;
    for (const Stop &stop : stops) {
        tour.say("== %d. %s", number++, stop.title);
        stop.run(tour);
    }
    tour.say("== Tour finished: %s", tour.failures() == 0 ? "everything behaved" : "some checks FAILED");
    // Exit codes: 0 when no check failed, 1 for a failed check or a missing output folder, 2 for
    // wrong arguments.
    return tour.failures() == 0 ? 0 : 1;
}
