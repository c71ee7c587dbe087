#include "kozsys1/platform/drives.h"

#include "kozsys1/platform/dos_name.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace koz {

namespace {

struct Drive {
    bool present { false };
    std::string root;
    bool forced { false };
    DriveKind kind { DriveKind::none };
    std::string current { "\\" };
};

struct DriveTable {
    std::array<Drive, 26> drives;
    char current { 0 };
};

int index_of(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

std::string trim_root(std::string root)
{
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

bool parse_kind(std::string_view text, DriveKind &kind)
{
    static constexpr std::pair<std::string_view, DriveKind> names[] = {
        { "floppy", DriveKind::floppy },
        { "fixed", DriveKind::fixed },
        { "cdrom", DriveKind::cdrom },
        { "network", DriveKind::network },
        { "removable", DriveKind::removable },
    };
    for (const auto &[name, value] : names)
        if (equal_ignoring_case(name, text)) {
            kind = value;
            return true;
        }
    return false;
}

// Applies one LETTER=DIRECTORY[:TYPE] entry; malformed entries are ignored.
void apply_entry(DriveTable &table, std::string_view entry)
{
    if (entry.size() < 2 || entry[1] != '=' || index_of(entry[0]) < 0)
        return;
    Drive &drive = table.drives[static_cast<std::size_t>(index_of(entry[0]))];
    std::string_view directory = entry.substr(2);
    DriveKind kind = DriveKind::none;
    bool forced = false;
    std::size_t colon = directory.rfind(':');
    if (colon != std::string_view::npos && parse_kind(directory.substr(colon + 1), kind)) {
        forced = true;
        directory = directory.substr(0, colon);
    }
    if (directory.empty()) {
        drive = Drive {};
        return;
    }
    if (directory.front() != '/')
        return;
    drive.present = true;
    drive.root = trim_root(std::string(directory));
    drive.forced = forced;
    drive.kind = kind;
    drive.current.assign(1, '\\');
}

bool is_directory(const std::string &host)
{
    struct stat info { };
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string join_host(const std::string &root, std::string_view component)
{
    std::string result = root;
    if (result.empty() || result.back() != '/')
        result.push_back('/');
    result.append(component);
    return result;
}

// Splits a directory text into components, folding "." and ".." away.
void push_components(std::vector<std::string> &components, std::string_view text)
{
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\\' && text[end] != '/')
            ++end;
        std::string_view part = text.substr(at, end - at);
        if (part == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!part.empty() && part != ".") {
            components.emplace_back(part);
        }
        at = end + 1;
    }
}

// The spelling of a component inside a host directory: exact, else the only
// entry that matches when case is ignored, else as given.
std::string find_spelling(const std::string &host_directory, const std::string &component, bool &exists)
{
    struct stat info { };
    if (lstat(join_host(host_directory, component).c_str(), &info) == 0) {
        exists = true;
        return component;
    }
    exists = false;
    DIR *dir = opendir(host_directory.c_str());
    if (dir == nullptr)
        return component;
    std::string found;
    int matches = 0;
    while (dirent *entry = readdir(dir)) {
        if (equal_ignoring_case(entry->d_name, component)) {
            found = entry->d_name;
            ++matches;
        }
    }
    closedir(dir);
    if (matches == 1) {
        exists = true;
        return found;
    }
    return component;
}

// Resolves components under a drive's root, replacing each by its spelling
// on the host; returns the host path. When the whole path is found as given,
// *is_directory (if asked for) tells whether it is a directory itself (not
// a link to one); else it is false.
std::string resolve(const std::string &root, std::vector<std::string> &components, bool *is_directory = nullptr)
{
    std::string host = root;
    for (const std::string &component : components)
        host = join_host(host, component);
    if (is_directory != nullptr)
        *is_directory = false;
    // Most names are spelled as on the host: one look at the whole path
    // settles them.
    struct stat info { };
    if (lstat(host.c_str(), &info) == 0) {
        if (is_directory != nullptr)
            *is_directory = S_ISDIR(info.st_mode);
        return host;
    }
    host = root;
    bool exists = true;
    for (std::string &component : components) {
        if (exists)
            component = find_spelling(host, component, exists);
        host = join_host(host, component);
    }
    return host;
}

std::string dos_text(const std::vector<std::string> &components)
{
    std::string text = "\\";
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            text.push_back('\\');
        text += components[i];
    }
    return text;
}

void choose_start(DriveTable &table)
{
    table.current = 0;
    std::array<char, 4096> buffer {};
    std::string cwd = getcwd(buffer.data(), buffer.size()) != nullptr ? buffer.data() : "";
    std::size_t best = 0;
    for (std::size_t i = 0; i < table.drives.size(); ++i) {
        Drive &drive = table.drives[i];
        if (!drive.present)
            continue;
        if (table.current == 0)
            table.current = static_cast<char>('A' + i);
        const std::string &root = drive.root;
        bool inside = root == "/" ? !cwd.empty() && cwd[0] == '/'
                                  : cwd.compare(0, root.size(), root) == 0 && (cwd.size() == root.size() || cwd[root.size()] == '/');
        if (inside && root.size() + 1 > best) {
            best = root.size() + 1;
            table.current = static_cast<char>('A' + i);
        }
    }
    if (best > 0) {
        Drive &drive = table.drives[static_cast<std::size_t>(index_of(table.current))];
        std::vector<std::string> components;
        push_components(components, std::string_view(cwd).substr(drive.root == "/" ? 0 : drive.root.size()));
        drive.current = dos_text(components);
    }
}

DriveTable &table_storage()
{
    static DriveTable table;
    return table;
}

bool &table_loaded()
{
    static bool loaded = false;
    return loaded;
}

void load(DriveTable &table)
{
    table = DriveTable {};
    apply_entry(table, "C=/");
    if (const char *spec = std::getenv("KOZ_DRIVES")) {
        std::string_view rest(spec);
        while (!rest.empty()) {
            std::size_t comma = rest.find(',');
            apply_entry(table, rest.substr(0, comma));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    choose_start(table);
}

DriveTable &table()
{
    if (!table_loaded()) {
        load(table_storage());
        table_loaded() = true;
    }
    return table_storage();
}

Drive *drive_of(char letter)
{
    int index = index_of(letter);
    if (index < 0)
        return nullptr;
    Drive &drive = table().drives[static_cast<std::size_t>(index)];
    return drive.present ? &drive : nullptr;
}

// Splits "X:rest" into the drive it names (or the current one) and rest.
Drive *take_drive(std::string_view &text, char *letter_out = nullptr)
{
    char letter = table().current;
    if (text.size() >= 2 && text[1] == ':') {
        letter = text[0];
        text.remove_prefix(2);
    }
    if (letter_out != nullptr)
        *letter_out = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
    return drive_of(letter);
}

std::string &last_host_directory()
{
    static std::string last;
    return last;
}

// Moves the host's working directory, unless it was moved there last.
void host_chdir(const std::string &host)
{
    std::string &last = last_host_directory();
    if (host == last)
        return;
    if (chdir(host.c_str()) == 0)
        last = host;
    // On failure the host keeps its working directory; the drive's own
    // record is what every name of the framework is resolved against.
}

void follow_on_host(const Drive &drive)
{
    std::vector<std::string> components;
    push_components(components, drive.current);
    host_chdir(resolve(drive.root, components));
}

std::string unescape_mount_field(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool is_network_type(std::string_view type)
{
    static constexpr std::string_view network[]
        = { "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ncpfs", "ceph", "glusterfs", "fuse.glusterfs", "fuse.sshfs", "sshfs",
              "fuse.s3fs", "davfs", "fuse.davfs2", "lustre", "beegfs", "gpfs", "fuse.rclone", "fuse.cephfs", "coda" };
    return std::find(std::begin(network), std::end(network), type) != std::end(network);
}

// The whole of a small file of the system (such as /proc/self/mountinfo,
// whose size is not known beforehand), read without the C++ streams, whose
// set-up alone costs more than the read.
std::string read_system_file(const char *path)
{
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char piece[4096];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(piece, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// A flag file of the system such as /sys/dev/block/8:16/removable: true when
// it holds a number other than 0.
bool read_flag(const std::string &path)
{
    const std::string text = read_system_file(path.c_str());
    const char *begin = text.data() + std::min(text.find_first_not_of(" \t\n"), text.size());
    long value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    return error == std::errc() && end != begin && value != 0;
}

// What the questions of one MountTableScope share (see drives.h).
struct SharedLookups {
    std::optional<std::string> mount_table;
    std::map<std::string, std::optional<std::string>> real_paths;
    std::map<std::pair<unsigned, unsigned>, bool> removable;
};

thread_local std::optional<SharedLookups> shared_lookups;
thread_local int scope_depth = 0;

// The answer to a question asked before in this scope, or, outside a scope,
// the answer computed now.
template <typename Key, typename Value, typename Compute>
Value remembered(std::map<Key, Value> SharedLookups::*answers, const Key &key, Compute compute)
{
    if (!shared_lookups.has_value())
        return compute();
    std::map<Key, Value> &known = (*shared_lookups).*answers;
    auto found = known.find(key);
    if (found == known.end())
        found = known.emplace(key, compute()).first;
    return found->second;
}

std::string mount_table()
{
    if (!shared_lookups.has_value())
        return read_system_file("/proc/self/mountinfo");
    if (!shared_lookups->mount_table.has_value())
        shared_lookups->mount_table = read_system_file("/proc/self/mountinfo");
    return *shared_lookups->mount_table;
}

// The real path of a host path, or nothing when it cannot be resolved.
std::optional<std::string> real_path(const std::string &path)
{
    const auto resolve_now = [&path]() -> std::optional<std::string> {
        std::array<char, 4096> buffer {};
        if (realpath(path.c_str(), buffer.data()) == nullptr)
            return std::nullopt;
        return std::string(buffer.data());
    };
    return remembered(&SharedLookups::real_paths, path, resolve_now);
}

bool block_device_is_removable(unsigned major, unsigned minor)
{
    const auto read_now = [major, minor] {
        std::string block = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
        return read_flag(block + "/removable") || read_flag(block + "/../removable");
    };
    return remembered(&SharedLookups::removable, std::pair<unsigned, unsigned> { major, minor }, read_now);
}

DriveKind kind_from_mount_table(const std::string &root, char letter)
{
    const std::string real = real_path(root).value_or(root);
    return classify_mount(mount_table(), real, letter, block_device_is_removable);
}

// What the type number of a file system (statfs) says of it without the
// mount table. Only types whose mount-table name classify_mount treats alike
// are listed: a network type there is network here, a local one is local
// (fixed, or removable by its block device, as the mount table's device
// field would say). FUSE file systems (sshfs among them) and every type not
// listed are left to the mount table, which names them.
enum class TypeSays { network, cdrom, local, ask_the_table };

TypeSays what_the_type_says(std::int64_t type)
{
    switch (static_cast<std::uint32_t>(type)) {
    case 0x6969: // nfs, nfs4
    case 0xFF534D42: // cifs
    case 0xFE534D42: // smb3
    case 0x517B: // smbfs
    case 0x01021997: // 9p
    case 0x5346414F: // afs
    case 0x6B414653: // afs
    case 0x00C36400: // ceph
    case 0x73757245: // coda
    case 0x564C: // ncpfs
        return TypeSays::network;
    case 0x9660: // iso9660
    case 0x15013346: // udf
        return TypeSays::cdrom;
    case 0xEF53: // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0xF2F52010: // f2fs
    case 0x3153464A: // jfs
    case 0x52654973: // reiserfs
    case 0x2FC12FC1: // zfs
    case 0xCA451A4E: // bcachefs
    case 0x3434: // nilfs2
    case 0x4D44: // vfat, msdos
    case 0x2011BAB0: // exfat
    case 0x5346544E: // ntfs
    case 0x7366746E: // ntfs3
    case 0x482B: // hfsplus
    case 0x73717368: // squashfs
    case 0xE0F5E1E2: // erofs
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
    case 0x794C7630: // overlay
    case 0x9FA0: // proc
    case 0x62656572: // sysfs
    case 0x1CD1: // devpts
    case 0x63677270: // cgroup2
    case 0x27E0EB: // cgroup
        return TypeSays::local;
    default: return TypeSays::ask_the_table;
    }
}

// What statfs says of the file system that holds path (which exists):
// nothing when it cannot be asked.
std::optional<TypeSays> ask_the_file_system(const std::string &path)
{
    struct statfs info { };
    if (statfs(path.c_str(), &info) != 0)
        return std::nullopt;
    return what_the_type_says(static_cast<std::int64_t>(info.f_type));
}

// The kind of the file system at a drive's root: by its type number where
// that tells, else by the mount table.
DriveKind kind_of_root(const std::string &root, char letter)
{
    const std::optional<TypeSays> says = ask_the_file_system(root);
    if (says == TypeSays::network)
        return DriveKind::network;
    if (says == TypeSays::cdrom)
        return DriveKind::cdrom;
    struct stat info { };
    if (says == TypeSays::local && stat(root.c_str(), &info) == 0) {
        // The mount table's device field is the file system's device.
        const unsigned device_major = major(info.st_dev);
        if (device_major != 0 && block_device_is_removable(device_major, minor(info.st_dev)))
            return (letter == 'A' || letter == 'B') ? DriveKind::floppy : DriveKind::removable;
        return DriveKind::fixed;
    }
    return kind_from_mount_table(root, letter);
}

// The next field of a line, fields being separated by white space; empty at
// the end of the line.
std::string_view next_field(std::string_view &line)
{
    constexpr std::string_view blanks = " \t\v\f\r";
    const std::size_t begin = line.find_first_not_of(blanks);
    if (begin == std::string_view::npos) {
        line = {};
        return {};
    }
    const std::size_t end = std::min(line.find_first_of(blanks, begin), line.size());
    const std::string_view field = line.substr(begin, end - begin);
    line.remove_prefix(end);
    return field;
}

// A device field of the mount table, "MAJOR:MINOR".
bool parse_device(std::string_view field, unsigned &major, unsigned &minor)
{
    const char *end = field.data() + field.size();
    const auto [colon, error] = std::from_chars(field.data(), end, major);
    if (error != std::errc() || colon == end || *colon != ':')
        return false;
    return std::from_chars(colon + 1, end, minor).ec == std::errc();
}

} // namespace

DriveKind classify_mount(std::string_view mountinfo, const std::string &path, char letter, bool (*is_removable)(unsigned, unsigned))
{
    std::size_t best = 0;
    std::string best_type;
    unsigned best_major = 0;
    unsigned best_minor = 0;
    while (!mountinfo.empty()) {
        const std::size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
        std::string_view line = mountinfo.substr(0, end);
        mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
        // id, parent, device, root, mount point, optional fields up to "-",
        // then the file system's type.
        std::string_view fields[5];
        bool complete = true;
        for (std::string_view &field : fields) {
            field = next_field(line);
            complete = complete && !field.empty();
        }
        if (!complete)
            continue;
        std::string_view field;
        do
            field = next_field(line);
        while (!field.empty() && field != "-");
        const std::string_view type = next_field(line);
        if (field != "-" || type.empty())
            continue;
        const std::string mount_point = unescape_mount_field(fields[4]);
        bool inside = mount_point == "/"
            || (path.compare(0, mount_point.size(), mount_point) == 0
                && (path.size() == mount_point.size() || path[mount_point.size()] == '/'));
        // The last of equally long mount points is the one mounted on top.
        if (inside && mount_point.size() >= best) {
            best = mount_point.size();
            best_type = std::string(type);
            best_major = 0;
            best_minor = 0;
            if (!parse_device(fields[2], best_major, best_minor))
                best_major = best_minor = 0;
        }
    }
    if (best_type.empty())
        return DriveKind::none;
    if (is_network_type(best_type))
        return DriveKind::network;
    if (best_type == "iso9660" || best_type == "udf")
        return DriveKind::cdrom;
    if (best_major != 0 && is_removable != nullptr && is_removable(best_major, best_minor))
        return (letter == 'A' || letter == 'B' || letter == 'a' || letter == 'b') ? DriveKind::floppy : DriveKind::removable;
    return DriveKind::fixed;
}

DriveKind kind_by_mount_table(char letter)
{
    const Drive *drive = drive_of(letter);
    if (drive == nullptr)
        return DriveKind::none;
    if (drive->forced)
        return drive->kind;
    return kind_from_mount_table(drive->root, static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter));
}

bool drive_is_network(char letter)
{
    const Drive *drive = drive_of(letter);
    if (drive == nullptr)
        return false;
    if (drive->forced)
        return drive->kind == DriveKind::network;
    // Only whether it is a network drive is asked: a local file system needs
    // no look at its block device.
    const std::optional<TypeSays> says = ask_the_file_system(drive->root);
    if (says == TypeSays::network)
        return true;
    if (says == TypeSays::cdrom || says == TypeSays::local)
        return false;
    return drive_kind(letter) == DriveKind::network;
}

bool on_network_file_system(const std::string &host_path)
{
    // The file system's type number answers for most: statfs of the path, or
    // of the nearest folder above it that exists.
    std::string path = host_path;
    for (;;) {
        if (const std::optional<TypeSays> says = ask_the_file_system(path)) {
            if (*says != TypeSays::ask_the_table)
                return *says == TypeSays::network;
            break;
        }
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || path == "/")
            break;
        path.resize(slash == 0 ? 1 : slash);
    }
    return on_network_file_system_by_mount_table(host_path);
}

bool on_network_file_system_by_mount_table(const std::string &host_path)
{
    std::string path = host_path;
    for (;;) {
        if (std::optional<std::string> real = real_path(path)) {
            path = std::move(*real);
            break;
        }
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0) {
            path.assign(1, '/');
            break;
        }
        path.resize(slash);
    }
    return classify_mount(mount_table(), path, 'C', nullptr) == DriveKind::network;
}

MountTableScope::MountTableScope()
{
    if (scope_depth++ == 0)
        shared_lookups.emplace();
}

MountTableScope::~MountTableScope()
{
    if (--scope_depth == 0)
        shared_lookups.reset();
}

void reload_drive_table()
{
    last_host_directory().clear();
    load(table_storage());
    table_loaded() = true;
}

bool drive_exists(char letter) { return drive_of(letter) != nullptr; }

std::string drive_root(char letter)
{
    const Drive *drive = drive_of(letter);
    return drive != nullptr ? drive->root : std::string();
}

char current_drive() { return table().current; }

bool set_current_drive(char letter)
{
    Drive *drive = drive_of(letter);
    if (drive == nullptr)
        return false;
    char upper = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
    if (upper == table().current)
        return true;
    table().current = upper;
    follow_on_host(*drive);
    return true;
}

std::string current_directory(char letter)
{
    const Drive *drive = drive_of(letter);
    return drive != nullptr ? drive->current : std::string();
}

bool change_directory(std::string_view directory)
{
    char letter = 0;
    Drive *drive = take_drive(directory, &letter);
    if (drive == nullptr || directory.empty())
        return false;
    std::vector<std::string> components;
    if (directory.front() != '\\' && directory.front() != '/')
        push_components(components, drive->current);
    push_components(components, directory);
    bool found_directory = false;
    std::string host = resolve(drive->root, components, &found_directory);
    if (!found_directory && !is_directory(host))
        return false;
    drive->current = dos_text(components);
    if (letter == table().current)
        host_chdir(host);
    return true;
}

std::string host_path(std::string_view name)
{
    Drive *drive = take_drive(name);
    if (drive == nullptr)
        return {};
    std::vector<std::string> components;
    if (name.empty() || (name.front() != '\\' && name.front() != '/'))
        push_components(components, drive->current);
    push_components(components, name);
    return resolve(drive->root, components);
}

std::string drive_notation(std::string_view host)
{
    std::size_t best = 0;
    int best_index = -1;
    for (std::size_t i = 0; i < table().drives.size(); ++i) {
        const Drive &drive = table().drives[i];
        if (!drive.present)
            continue;
        const std::string &root = drive.root;
        bool inside = root == "/" ? !host.empty() && host[0] == '/'
                                  : host.compare(0, root.size(), root) == 0 && (host.size() == root.size() || host[root.size()] == '/');
        if (inside && root.size() + 1 > best) {
            best = root.size() + 1;
            best_index = static_cast<int>(i);
        }
    }
    if (best_index < 0)
        return {};
    const std::string &root = table().drives[static_cast<std::size_t>(best_index)].root;
    std::string rest(host.substr(root == "/" ? 0 : root.size()));
    for (char &c : rest)
        if (c == '/')
            c = '\\';
    if (rest.empty() || rest.front() != '\\')
        rest.insert(rest.begin(), '\\');
    std::string text;
    text.push_back(static_cast<char>('A' + best_index));
    text.push_back(':');
    return text + rest;
}

DriveKind drive_kind(char letter)
{
    const Drive *drive = drive_of(letter);
    if (drive == nullptr)
        return DriveKind::none;
    if (drive->forced)
        return drive->kind;
    return kind_of_root(drive->root, static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter));
}

std::uint64_t drive_free_bytes(char letter)
{
    const Drive *drive = drive_of(letter);
    struct statvfs info { };
    if (drive == nullptr || statvfs(drive->root.c_str(), &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

std::vector<FoundEntry> list_directory(const std::string &host_directory, std::string_view pattern)
{
    std::vector<FoundEntry> found;
    DIR *dir = opendir(host_directory.c_str());
    if (dir == nullptr)
        return found;
    while (dirent *entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() > 31 || !matches_dos_pattern(name, pattern))
            continue;
        FoundEntry item;
        item.name = std::string(name);
        if (entry->d_type == DT_DIR)
            item.is_directory = true;
        else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            item.is_directory = is_directory(join_host(host_directory, name));
        found.push_back(std::move(item));
    }
    closedir(dir);
    std::sort(found.begin(), found.end(), [](const FoundEntry &a, const FoundEntry &b) { return a.name < b.name; });
    return found;
}

} // namespace koz
