/*
 * Takes the file classes through a scratch folder: drive notation, folders, reading and writing,
 * copying, searching, binding data to a program, preferences and a plug-in call. The steps build
 * on each other, since Letter.txt is written first and then searched for, copied and bound, so
 * their order matters. The folder is deleted at the end.
 */
#include "tour.h"

#include <kozsys2.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

void tour_files(Tour &tour)
{
    std::string scratch = (std::filesystem::temp_directory_path() / "kozsys-tour-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and scratch holds the
    // real folder name afterwards.
    if (mkdtemp(scratch.data()) == nullptr) {
        tour.check(false, "a scratch folder");
        return;
    }
    std::string place = koz::drive_notation(scratch);
    tour.say("Drive letters map onto folders: %s is %s", place.c_str(), scratch.c_str());

    TDISK disk(place.c_str());
    TPATH work((place + "\\Letters\\2024\\").c_str());
    tour.check(work.CREATE(), "creating folders");
    char text[128] = "";
    work.GETPATH(text);
    tour.say("Created %s on drive %c: (a drive of kind %d)", text, place[0], static_cast<int>(disk.TYPE()));

    TFILE letter("Letter.txt", &work, &disk, CREATEREPLACE);
    const char body[] = "Dear reader, this letter was written through TFILE.";
    letter.WRITE(body, static_cast<long>(std::strlen(body)));
    letter.WRITELONG(0x12345678);
    tour.say("Wrote %ld bytes; typed numbers are stored big-endian", letter.GETFILELENGTH());
    char back[8] = "";
    letter.SETFILEPOS(0, FROMSTART);
    // Only 4 of the 8 zeroed bytes are filled, which leaves back terminated for the string
    // comparison.
    letter.READ(back, 4);
    letter.SETFILEPOS(200, FROMSTART);
    tour.say("Read back \"%s\"; a position past the end is clamped to %ld", back, letter.GETFILEPOS());
    tour.check(std::strcmp(back, "Dear") == 0 && letter.GETFILEPOS() == letter.GETFILELENGTH(), "reading back");

    TFILE same("LETTER.TXT", &work, &disk, OPENEXISTING);
    tour.say("Names ignore letter case: LETTER.TXT opens Letter.txt: %s", same.OPENED() ? "yes" : "no");
    tour.check(same.OPENED(), "case-blind names");

    TPATH copies((place + "\\Copies\\").c_str());
    copies.CREATE();
    // The arguments stand for 9:30:00 on 15 March 1994. The date is set before COPY because the
    // check below compares the two stamps.
    letter.SETFILEDATE(TTIME().GETTIME(TDIVTIME(9, 30, 0, 3, 15, 1994)));
    letter.COPY("Copy.txt", copies, disk);
    TFILE copy("Copy.txt", &copies, &disk, OPENEXISTING);
    TDIVTIME stamp;
    TTIME().GETDIVTIME(copy.GETFILEDATE(), &stamp);
    tour.say("The copy keeps the time stamp: %04d-%02d-%02d %02d:%02d", stamp.year, stamp.month, stamp.day, stamp.hours, stamp.minutes);
    tour.check(copy.GETFILEDATE() == letter.GETFILEDATE(), "copy keeps the time stamp");

    char found[32] = "";
    int files = 0;
    // FINDFIRST starts the search and FINDNEXT continues it until FINDNOTHING. Copy.txt was put in
    // the Copies folder, not in the one searched here.
    for (TFINDFILETYPE type = work.FINDFIRST("*.TXT", found); type != FINDNOTHING; type = work.FINDNEXT(found))
        ++files;
    tour.say("FINDFIRST/FINDNEXT with *.TXT in %s found %d file(s)", text, files);

    // Bind the letter onto a small program and find it again.
    {
        // The unnamed stream is destroyed at the end of this statement, so the 64 bytes are
        // written out before the binding reads them.
        std::ofstream(scratch + "/Letters/2024/Prog.exe", std::ios::binary) << std::string(64, 'P');
    }
    letter.BINDWITHEXECUTABLE("Prog.exe", &work, &disk, "Bound.exe", &work, &disk, nullptr, nullptr, nullptr);
    TFILE bound("Bound.exe", &work, &disk, OPENEXISTING);
    tour.say(
        "Bound the letter onto Prog.exe: the data starts at offset %ld of %ld bytes", bound.GETPOSINTOEXECUTABLE(), bound.GETFILELENGTH());
    // Prog.exe is 64 bytes long, so data appended to it begins at offset 64.
    tour.check(bound.GETPOSINTOEXECUTABLE() == 64, "bound data found again");

    TPREFERENCEFILE prefs("tour.ini", &disk, &work);
    prefs.PUTSTRING("Font", "Times New Roman");
    prefs.PUTINT("Size", 12);
    prefs.PUTARRAYSTRING("Recent", 0, "Letter.txt");
    // Index 4 leaves a gap after 0, yet the check below expects 2 items: entries are counted, not
    // the highest index.
    prefs.PUTARRAYSTRING("Recent", 4, "Copy.txt");
    tour.say("Preference file %s now reads:", prefs.file_path());
    // Reads the file on its own while prefs is still alive, so the PUT calls must have reached the
    // disk by now.
    std::ifstream ini(scratch + "/Letters/2024/tour.ini");
    for (std::string line; std::getline(ini, line);)
        tour.say("    %s", line.c_str());
    // The names are asked for in other letter case than they were stored in, to show that case
    // does not matter.
    tour.check(prefs.NUMBEROFARRAYITEMS("recent") == 2 && prefs.GETINT("SIZE") == 12, "preference entries");

    TPLUGIN plugins("Tour");
    char name[128] = "";
    char greeting[128] = "";
    char who[128] = "visitor";
    plugins.GETPLUGININFO(0, name, nullptr);
    tour.say("Plug-ins of kind \"Tour\" beside the program: %ld (%s)", plugins.NUMBEROFPLUGINS(), name);
    plugins.CALLPROC(-1, "Greet", who, greeting, nullptr);
    tour.say("Its procedure Greet answers: %s", greeting);
    // Finding "visitor" in the answer shows that the argument reached the plug-in and that its
    // reply came back.
    tour.check(plugins.NUMBEROFPLUGINS() == 1 && std::strstr(greeting, "visitor") != nullptr, "calling a plug-in");

    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing.
    std::filesystem::remove_all(scratch, ignored);
}
