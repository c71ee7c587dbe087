// One of several programs writing one container (or one preference file) at
// once, for the tests and runs that check that nothing acknowledged is lost.
//
//   shared_writer write CONTAINER WRITER SECONDS [--unsecured]
//       Adds resources DATA (WRITER * 1000000 + n) for SECONDS, each with
//       content made from WRITER and n. Unless --unsecured, each add runs
//       inside SECURE/UNSECURE together with an increment of the counter
//       COUNT 1 (read, add one, write back). Prints "acked WRITER n" after
//       each change that reported success, "counted WRITER n" when the
//       counter was changed as well.
//   shared_writer verify CONTAINER ACKS...
//       Reads the acknowledgement files of every writer and checks the
//       container: each acknowledged resource present with its content, the
//       counter equal to the increments acknowledged. Prints the figures;
//       exit 0 when nothing is lost. A line "text WRITER n" stands for an
//       add by rsc of TEXT (WRITER * 1000000 + n) holding "rsc WRITER n".
//   shared_writer preferences FILE WRITER TIMES
//       Writes Key<WRITER>=1..TIMES into section [Writers] of FILE, one
//       write at a time; prints the writes that reported success.
//   shared_writer kind PATH
//       Prints the kind of the drive that holds PATH (fixed, network, ...).
//
// CONTAINER and FILE are host paths; the container is reached through the
// drive whose folder holds it (KOZ_DRIVES), so its kind decides whether the
// lock file is taken.
#include "system/profile.h"

#include <kozsys2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string content_of(long writer, long n)
{
    const std::size_t size = 40 + static_cast<std::size_t>((writer * 131 + n * 71) % 1500);
    std::string bytes(size, static_cast<char>('a' + (writer + n) % 26));
    const std::string tag = std::to_string(writer) + ":" + std::to_string(n) + ";";
    for (std::size_t i = 0; i + tag.size() <= size; i += 97)
        bytes.replace(i, tag.size(), tag);
    return bytes;
}

std::unique_ptr<TRESOURCEFILE> open_container(const std::string &host_path)
{
    const std::filesystem::path path = std::filesystem::absolute(host_path);
    const std::string notation = koz::drive_notation(path.parent_path().string());
    if (notation.size() < 2 || notation[1] != ':') {
        std::fprintf(stderr, "shared_writer: no drive holds %s\n", host_path.c_str());
        return nullptr;
    }
    TDISK disk(notation.substr(0, 2).c_str());
    std::string directory = notation;
    if (directory.back() != '\\')
        directory += '\\';
    TPATH folder(directory.c_str());
    const std::string name = path.filename().string();
    return std::make_unique<TRESOURCEFILE>(name.c_str(), &folder, &disk, OPENORCREATE, 0, nullptr);
}

bool add(TRESOURCEFILE &file, const char *type, long id, const std::string &bytes)
{
    TMEMBLOCK block;
    block.APPEND(bytes.data(), static_cast<long>(bytes.size()));
    return file.ADDRESOURCEBLOCK(block, type, id, COMPRESSIONNONE) != 0;
}

bool get(TRESOURCEFILE &file, const char *type, long id, std::string &out)
{
    TMEMBLOCK block;
    if (!file.GETRESOURCEBLOCK(block, type, id))
        return false;
    out.assign(block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH()));
    return true;
}

int write_container(const std::string &container, long writer, double seconds, bool secured)
{
    auto file = open_container(container);
    if (!file || !file->RESOURCEFILEISOPEN()) {
        std::fprintf(stderr, "shared_writer: cannot open %s: %s\n", container.c_str(), file ? koz::describe(file->state()) : "no drive");
        return 1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (long n = 1; std::chrono::steady_clock::now() < end; ++n) {
        if (secured)
            file->SECURE();
        const bool added = add(*file, "DATA", writer * 1000000 + n, content_of(writer, n));
        bool counted = false;
        if (secured && added) {
            std::string count;
            const long value = get(*file, "COUNT", 1, count) ? std::strtol(count.c_str(), nullptr, 10) : 0;
            counted = add(*file, "COUNT", 1, std::to_string(value + 1));
        }
        if (secured)
            file->UNSECURE();
        if (!file->RESOURCEFILEISOPEN()) {
            std::fprintf(stderr, "shared_writer %ld: the container closed: %s\n", writer, koz::describe(file->state()));
            return 1;
        }
        if (added)
            std::printf("acked %ld %ld\n", writer, n);
        if (counted)
            std::printf("counted %ld %ld\n", writer, n);
        std::fflush(stdout);
    }
    return 0;
}

int verify(const std::string &container, const std::vector<std::string> &acks)
{
    auto file = open_container(container);
    if (!file || !file->RESOURCEFILEISOPEN()) {
        std::fprintf(stderr, "shared_writer: cannot open %s\n", container.c_str());
        return 1;
    }
    long acknowledged = 0;
    long lost = 0;
    long other = 0;
    long counted = 0;
    std::set<long> acked_ids;
    std::set<long> acked_texts;
    for (const std::string &name : acks) {
        std::ifstream in(name);
        std::string word;
        long writer = 0;
        long n = 0;
        while (in >> word >> writer >> n) {
            if (word == "counted") {
                ++counted;
                continue;
            }
            ++acknowledged;
            if (word == "text") {
                // An add by rsc: TEXT (WRITER * 1000000 + n) holding "rsc WRITER n".
                std::string bytes;
                const long id = writer * 1000000 + n;
                acked_texts.insert(id);
                if (!get(*file, "TEXT", id, bytes))
                    ++lost;
                else if (bytes != "rsc " + std::to_string(writer) + " " + std::to_string(n))
                    ++other;
                continue;
            }
            const long id = writer * 1000000 + n;
            acked_ids.insert(id);
            std::string bytes;
            if (!get(*file, "DATA", id, bytes))
                ++lost;
            else if (bytes != content_of(writer, n))
                ++other;
        }
    }
    long present = 0;
    for (const auto &[type, acked] : { std::make_pair("DATA", &acked_ids), std::make_pair("TEXT", &acked_texts) }) {
        const long count = file->NUMBEROFRESOURCES(type);
        for (long i = 1; i <= count; ++i) {
            long id = 0;
            if (file->GETRESOURCEINFO(type, i, &id, nullptr) && acked->count(id) == 0)
                ++present;
        }
    }
    std::string value;
    const long counter = get(*file, "COUNT", 1, value) ? std::strtol(value.c_str(), nullptr, 10) : 0;
    std::printf("acknowledged %ld, lost %ld, other content %ld, present unacknowledged %ld", acknowledged, lost, other, present);
    if (counted > 0 || counter > 0)
        std::printf(", counter %ld for %ld increments acknowledged", counter, counted);
    std::printf("\n");
    const bool counter_ok = counter == counted;
    return lost == 0 && other == 0 && counter_ok ? 0 : 1;
}

int write_preferences(const std::string &name, long writer, long times)
{
    const std::string key = "Key" + std::to_string(writer);
    long written = 0;
    for (long i = 1; i <= times; ++i)
        if (koz::write_profile_string(name, "Writers", key, std::to_string(i).c_str()))
            ++written;
    std::printf("written %ld %ld\n", writer, written);
    return written == times ? 0 : 1;
}

// The kind of the drive that holds a host path, as the library sees it.
int print_kind(const std::string &host_path)
{
    const std::string notation = koz::drive_notation(std::filesystem::absolute(host_path).parent_path().string());
    if (notation.size() < 2 || notation[1] != ':') {
        std::printf("none\n");
        return 1;
    }
    static const char *const names[] = { "unknown", "floppy", "fixed", "cdrom", "network", "removable" };
    const TDISK disk(notation.substr(0, 2).c_str());
    const int kind = static_cast<int>(disk.TYPE());
    std::printf("%s\n", kind >= 0 && kind <= 5 ? names[kind] : "unknown");
    return 0;
}

int usage()
{
    std::fprintf(stderr,
        "usage: shared_writer write CONTAINER WRITER SECONDS [--unsecured]\n"
        "       shared_writer verify CONTAINER ACKS...\n"
        "       shared_writer preferences FILE WRITER TIMES\n"
        "       shared_writer kind PATH\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "write")
        return write_container(args[1], std::strtol(args[2].c_str(), nullptr, 10), std::strtod(args[3].c_str(), nullptr),
            !(args.size() >= 5 && args[4] == "--unsecured"));
    if (args.size() >= 2 && args[0] == "verify")
        return verify(args[1], { args.begin() + 2, args.end() });
    if (args.size() == 4 && args[0] == "preferences")
        return write_preferences(args[1], std::strtol(args[2].c_str(), nullptr, 10), std::strtol(args[3].c_str(), nullptr, 10));
    if (args.size() == 2 && args[0] == "kind")
        return print_kind(args[1]);
    return usage();
}
