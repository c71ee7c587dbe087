// The drive table: how drive letters, the current drive and the current
// directory of each drive map onto the host's single tree of directories.
//
// * Each drive letter stands for a host directory, its root. By default C:
//   is the host's root "/", so \HOME\USER\DATA\ on C: is /home/user/DATA/.
//   The environment variable KOZ_DRIVES adds or replaces drives, as a comma
//   separated list of LETTER=DIRECTORY[:TYPE] entries, for example
//   "C=/,D=/media/cdrom,N=/srv/share:network". The type (floppy, fixed,
//   cdrom, network, removable) overrides what the mount table says. A letter
//   that is not in the table is no drive.
// * The process keeps a current drive and a current directory for every
//   drive. At start the current drive is the one whose root holds the
//   working directory (the longest match), with that working directory as
//   its current directory; every other drive starts at its root. Changing
//   the current drive or the current directory of the current drive also
//   changes the host's working directory (when it was not moved there last
//   already), so that plain names opened by other code of the program land
//   in the same place. The framework itself always works with full host
//   paths and never depends on the host's working directory.
// * Names are resolved component by component: a component that exists with
//   exactly the given spelling is taken; otherwise the one entry of the
//   directory that matches it when the case of A to Z is ignored. When there
//   is no such entry, or more than one, the component keeps the spelling
//   given, so that a new file or directory is created with it. "." and ".."
//   are resolved by the text and never climb above the drive's root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace koz {

enum class DriveKind : std::uint8_t { none = 0, floppy = 1, fixed = 2, cdrom = 3, network = 4, removable = 5 };

// Reads KOZ_DRIVES again and resets the current drive and directories as at
// start. The table is read on first use; tests call this after changing the
// variable.
void reload_drive_table();

// True when the letter (either case) is a drive.
bool drive_exists(char letter);
// The host directory of a drive ("" for no drive), without a closing slash
// except for "/".
std::string drive_root(char letter);

// The current drive as an upper-case letter.
char current_drive();
// Makes a drive current; false (and nothing changes) when it is no drive.
bool set_current_drive(char letter);

// The current directory of a drive in drive notation without the drive,
// such as "\WORK\LETTERS" or "\" for the root; "" for no drive. Components
// have the spelling found on the host.
std::string current_directory(char letter);

// Changes the current directory of the current drive. The text is absolute
// ("\WORK") or relative to the current directory ("SUB", ".."); a leading
// "X:" selects another drive's current directory to change (the current
// drive stays). False when the place is not an existing directory.
bool change_directory(std::string_view directory);

// The host path of a name in drive notation. An optional "X:" chooses the
// drive, else the current drive; a name that does not begin with a backslash
// is taken relative to that drive's current directory. "" when the drive is
// not in the table.
std::string host_path(std::string_view name);

// The host path in drive notation ("C:\HOME\USER\APP"), through the drive
// whose root is the longest prefix of it; "" when no drive holds it.
std::string drive_notation(std::string_view host);

// The kind of a drive, from the table's type or else from the file system at
// its root: its type number (statfs) tells network file systems, CD file
// systems and the common local ones apart (a local one on a removable block
// device is removable, or floppy for A: and B:); FUSE file systems and
// types not known are classified by the mount table (see classify_mount),
// which gives the same answers for the types known.
DriveKind drive_kind(char letter);
// The same, by the mount table alone (for tests that compare the two).
DriveKind kind_by_mount_table(char letter);
// True when drive_kind would give network, without looking at a local file
// system's block device.
bool drive_is_network(char letter);

// The kind of the file system that holds a host path, by a mount table in
// the form of /proc/self/mountinfo (the longest mount point that holds the
// path decides): network file systems give network, iso9660 and udf cdrom,
// a block device that is_removable reports as such floppy for A: and B: and
// removable otherwise, anything else mounted fixed; none when no mount holds
// the path.
DriveKind classify_mount(std::string_view mountinfo, const std::string &path, char letter, bool (*is_removable)(unsigned, unsigned));

// True when the host path (or the nearest folder above it that exists) lies
// on a network file system, whatever kind its drive has: a drive whose root
// is "/" holds network mounts as well. The file system's type number
// answers where it tells (as for drive_kind), the mount table otherwise.
bool on_network_file_system(const std::string &host_path);
// The same, by the mount table alone.
bool on_network_file_system_by_mount_table(const std::string &host_path);

// While an object of this class lives, the questions above asked on this
// thread share what they read of the system: the mount table is read once,
// each path is resolved to its real path once and each block device's
// removable flag is read once. Open one around a single operation that asks
// several of them (opening a container asks whether its drive is a network
// drive and whether the file lies on a network file system); nothing is
// kept after the outermost one ends, so a mount made between operations is
// always seen.
class MountTableScope {
public:
    MountTableScope();
    ~MountTableScope();
    MountTableScope(const MountTableScope &) = delete;
    MountTableScope &operator=(const MountTableScope &) = delete;
};

// The bytes free to an unprivileged user on the drive (0 for no drive).
std::uint64_t drive_free_bytes(char letter);

// One directory entry found by a search.
struct FoundEntry {
    std::string name;
    bool is_directory { false };
};

// The entries of a host directory whose names match a pattern (see
// matches_dos_pattern), "." and ".." included, in byte order of their names
// so that every run lists them alike. Names longer than 31 characters are
// left out: no caller's buffer holds them. Empty when the directory cannot
// be read.
std::vector<FoundEntry> list_directory(const std::string &host_directory, std::string_view pattern);

} // namespace koz
