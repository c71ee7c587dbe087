/*
 * Creates a resource container, fills, compacts and reopens it, then opens a shortened copy to
 * show how damage is handled. The container is reached through a drive letter, which needs the
 * KOZ_DRIVES variable changed for the whole process and the drive table reloaded. Both are put
 * back at the end.
 */
#include "tour.h"

#include <kozsys2.h>

#include <cstdlib>
#include <filesystem>
#include <string>

void tour_resources(Tour &tour)
{
    // The container lives in the tour's output folder, reached as drive R:.
    const std::string folder = std::filesystem::absolute(tour.output_dir()).string();
    const char *old_drives = std::getenv("KOZ_DRIVES");
    // The text is copied because setenv may invalidate the pointer getenv returned; old_drives is
    // later only compared with null.
    const std::string kept = old_drives != nullptr ? old_drives : "";
    // R= goes in front of any earlier list, with a comma only if there is one.
    setenv("KOZ_DRIVES", (std::string("R=") + folder + (kept.empty() ? "" : "," + kept)).c_str(), 1);
    koz::reload_drive_table();
    // OPENORCREATE would reuse a container left by an earlier run and upset the ids and sizes
    // checked below.
    std::filesystem::remove(folder + "/TOUR.RES");

    TPATH path("R:\\");
    TDISK disk("R:");
    {
        // The inner block ends this object's life before the same container is opened again
        // further down.
        TRESOURCEFILE file("TOUR.RES", &path, &disk, OPENORCREATE, 0, nullptr);
        tour.check(file.RESOURCEFILEISOPEN() != 0, "container opened");
        std::string poem;
        // Sixty copies of a 50-character sentence make 3000 bytes, repetitive enough for LZW to
        // shrink well.
        for (int i = 0; i < 60; ++i)
            poem += "The container keeps pictures, texts and settings. ";
        TMEMBLOCK text;
        text.APPEND(poem.data(), static_cast<long>(poem.size()));
        file.ADDRESOURCEBLOCK(text, "TEXT", 1, COMPRESSIONLZW12);
        TMEMBLOCK small;
        small.APPENDNSTRING("a small setting", 0);
        file.ADDRESOURCEBLOCK(small, "PREF", 1, COMPRESSIONLZW12);
        tour.say("Stored TEXT 1 (%zu bytes) in %ld bytes with LZW; PREF 1 (15 bytes) as a stored block of %ld", poem.size(),
            file.GETRESOURCESIZE("TEXT", 1), file.GETRESOURCESIZE("PREF", 1));
        tour.check(file.GETRESOURCEDECOMPRESSEDSIZE("TEXT", 1) == static_cast<long>(poem.size()), "decompressed size");

        TMEMBLOCK back;
        tour.check(file.GETRESOURCEBLOCK(back, "TEXT", 1) && back.GETMEMLENGTH() == static_cast<long>(poem.size()), "read back");
        small.APPENDNSTRING(", now a little longer", 0);
        file.ADDRESOURCEBLOCK(small, "PREF", 2, COMPRESSIONNONE);
        // The removed block's space is what UNCOMPACTEDSPACE reports next and COMPACTRESOURCEFILE
        // gives back.
        file.REMOVERESOURCEBLOCK("PREF", 1);
        tour.say("%ld types, %ld bytes to recover by compaction", file.NUMBEROFTYPES(), file.UNCOMPACTEDSPACE());
        file.COMPACTRESOURCEFILE(0);
        tour.say("After compaction: %ld bytes to recover", file.UNCOMPACTEDSPACE());
        tour.check(file.UNCOMPACTEDSPACE() == 0, "compaction");
        // Compares the entries in the stored map with those found by scanning the slots; an empty
        // result means that they agree.
        const auto differences = koz::compare_maps(file.map_entries(), file.scanned_entries());
        tour.say("The stored map and a scan of the slots %s", differences.empty() ? "agree" : "DIFFER");
        tour.check(differences.empty(), "map and slots agree");
    }
    TRESOURCEFILE again("TOUR.RES", &path, &disk, OPENEXISTING, 0, nullptr);
    long id = 0;
    long size = 0;
    again.GETRESOURCEINFO("PREF", 1, &id, &size);
    tour.say("Reopened: PREF %ld holds %ld bytes; a unique id for TEXT would be %ld", id, size, again.UNIQUEID("TEXT"));
    // The 1 passed to GETRESOURCEINFO is a position, not an id: PREF 1 was removed, so the first
    // PREF is now id 2. For TEXT, id 1 is taken, so 2 is the next free id.
    tour.check(id == 2 && again.UNIQUEID("TEXT") == 2, "reopened container");

    // A copy cut short is opened as damaged: what is left can be read, but
    // nothing is written to it until an explicit repair.
    {
        std::error_code error;
        std::filesystem::copy_file(folder + "/TOUR.RES", folder + "/CUT.RES", std::filesystem::copy_options::overwrite_existing, error);
        std::filesystem::resize_file(folder + "/CUT.RES", std::filesystem::file_size(folder + "/TOUR.RES") - 10, error);
        const auto cut_size = std::filesystem::file_size(folder + "/CUT.RES", error);
        TRESOURCEFILE cut("CUT.RES", &path, &disk, OPENEXISTING, 0, nullptr);
        TMEMBLOCK note;
        note.APPENDNSTRING("refused", 0);
        const bool refused = cut.ADDRESOURCEBLOCK(note, "NOTE", 1, COMPRESSIONNONE) == 0;
        tour.say("A copy cut by 10 bytes: %s (%s); %ld PREF resources readable; a change %s", koz::describe(cut.state()),
            cut.damage().c_str(), cut.NUMBEROFRESOURCES("PREF"), refused ? "is refused" : "was made");
        // Comparing the file size with the one taken before opening shows that neither the opening
        // nor the refused change altered the length. This must come before repair().
        tour.check(
            cut.state() == koz::ContainerState::damaged && refused && std::filesystem::file_size(folder + "/CUT.RES", error) == cut_size,
            "a damaged container is left as it is");
        tour.check(cut.repair() && cut.state() == koz::ContainerState::open, "repaired from its slots");
    }

    // A variable that was not set at the start is unset again instead of being left empty.
    if (old_drives != nullptr)
        setenv("KOZ_DRIVES", kept.c_str(), 1);
    else
        unsetenv("KOZ_DRIVES");
    // The table does not follow the variable by itself, so it is reloaded after the change.
    koz::reload_drive_table();
}
