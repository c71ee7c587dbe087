// rsc: lists, reads, changes, checks, binds and unlocks resource containers.
#include <kozsys2.h>

#include "kozsys1/core/ascii.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// The values are the process's exit status: commands return them through run to main. fail() gives
// refused and usage() gives usage_error, so a command can return either call directly.
enum Exit { done = 0, refused = 1, usage_error = 2 };

// Opening a container makes its folder current; names given on the command
// line are taken from where rsc was started.
std::string start_folder;

// A path without "." parts, ".." parts that follow a folder name, or
// repeated slashes, as std::filesystem's lexically_normal gives it (whose
// code is not worth loading at every start).
std::string normal_path(const std::string &path)
{
    // The work is done on the text alone, without asking the file system. For example
    // "/a/./b/../c/" leaves the parts a and c and comes out as "/a/c/".
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> parts;
    bool ends_in_folder = false;
    // The <= lets the loop run once more behind a trailing slash: for "a/" the last part is empty,
    // which sets ends_in_folder. An empty path takes one turn as well and ends up as ".".
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        ends_in_folder = part.empty() || part == "." || part == "..";
        if (part == "..") {
            // A ".." takes back the folder before it. With none to take back it is dropped in an
            // absolute path, since the root has no parent, but kept in a relative one, so
            // "../../x" keeps both.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i > 0 ? "/" : "") + parts[i];
    // The trailing slash is put back only behind a remaining part. "a/.." leaves no parts and
    // becomes ".", and "/" does not become "//".
    if (ends_in_folder && !parts.empty())
        out += '/';
    return out.empty() ? "." : out;
}

// The folder part and the name part of a path ("/a/b": "/a" and "b").
std::string folder_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    // A slash at position 0 is kept, so the folder of "/b" is "/" and not an empty string. A bare
    // name has an empty folder part, which is_folder refuses.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// A path that ends in a slash has an empty name.
std::string name_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_folder(const std::string &path)
{
    struct stat info { };
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A symbolic link whose target is gone counts as missing, because stat looks at the target.
bool exists(const std::string &path)
{
    struct stat info { };
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

// Names from the command line that reach the file system go through here, because the current
// folder may have changed by then. Started in "/w", "../x" becomes "/w/../x" and then "/x". A lone
// "-" stays as it is, since it stands for a standard stream.
std::string from_start(const char *name)
{
    if (std::strcmp(name, "-") == 0)
        return name;
    if (name[0] == '/' || start_folder.empty())
        return normal_path(name);
    return normal_path(start_folder + "/" + name);
}

// Printed on standard output for help and on standard error after wrong usage. The limits it
// states (8 letters, 32-bit ids) are enforced by type_name_ok and parse_id, so change them
// together.
const char *const usage_text = "Usage: rsc COMMAND CONTAINER [ARGUMENTS] [OPTIONS]\n"
                               "\n"
                               "  rsc list C                          list the resources\n"
                               "  rsc add C TYPE ID FILE [--lzw]      store FILE as resource TYPE ID (FILE - reads standard input)\n"
                               "  rsc add C TYPE ID --text T [--lzw]  store the text T\n"
                               "      --replace                       replace a resource TYPE ID that exists (refused otherwise)\n"
                               "  rsc get C TYPE ID [FILE|-]          write the resource to FILE or standard output\n"
                               "  rsc remove C TYPE ID                remove a resource\n"
                               "  rsc rename C TYPE ID NEWTYPE NEWID  give a resource a new type and id\n"
                               "  rsc compact C [--threshold N]       recover unused space (progress on a terminal; --quiet)\n"
                               "  rsc check C [--repair]              compare the stored map with a scan of the slots and\n"
                               "                                      look for resources with two slots; --repair rebuilds\n"
                               "                                      the container's map from its slots (keeping the newer\n"
                               "                                      of two copies) and writes it whole\n"
                               "  rsc bind EXE C OUT                  write OUT: the program EXE with C bound to its end\n"
                               "  rsc password C                      set the password (read from standard input; empty = none)\n"
                               "  rsc unlock C                        remove the lock file, saying whose it was, without\n"
                               "                                      opening the container\n"
                               "\n"
                               "A container with a password is opened with the password from --password-file F\n"
                               "(its first line), from standard input with --password-stdin, or from RSC_PASSWORD.\n"
                               "The password is an access check that programs honour, not encryption: the\n"
                               "resources are stored as they are and anyone who can read the file can read them.\n"
                               "Type names are 1 to 8 letters A-Z, a-z; ids are 32-bit numbers.\n"
                               "Programs with a bound container are read, never changed. Commands that only read\n"
                               "open the container read-only; changes are made under the container's lock.\n"
                               "Exit status: 0 done, 1 refused or failed, 2 wrong usage.\n";

// Returns the exit status so that callers can write "return usage(...)". Without a problem only
// the help text is printed.
int usage(const char *problem = nullptr)
{
    if (problem != nullptr)
        std::fprintf(stderr, "rsc: %s\n", problem);
    std::fputs(usage_text, stderr);
    return usage_error;
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "rsc: %s\n", message.c_str());
    return refused;
}

// Accepts a whole decimal number in the 32-bit signed range and leaves id untouched otherwise.
// compact reads its threshold with it too, so that is limited to 2147483647.
bool parse_id(const char *text, long &id)
{
    char *end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would otherwise make a good number fail.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // end == text catches input without digits and *end != 0 catches trailing characters such as
    // "12x". The explicit range is needed where long has 64 bits.
    if (errno != 0 || end == text || *end != 0 || value < -2147483648L || value > 2147483647L)
        return false;
    id = value;
    return true;
}

// A progress bar on standard error, only when it is a terminal.
class Progress {
public:
    // Draws the empty bar at once, so that the user sees something before the first report of
    // progress. The pointer is kept, not the text, so what must outlive the bar; the callers pass
    // literals.
    Progress(const char *what, bool quiet)
        : m_what(what)
        , m_shown(!quiet && isatty(2) != 0)
    {
        show(0);
    }
    void show(int percent)
    {
        // A percentage equal to the last one draws nothing. This saves output when reports come
        // often, and a second show(100) does not add another line end.
        if (!m_shown || percent == m_last)
            return;
        m_last = percent;
        // The bar is 30 characters wide: at 50 percent 15 marks and 15 blanks are written. percent
        // must lie in 0 to 100 for the two widths to add up. The carriage return draws each bar
        // over the one before.
        const int filled = percent * 30 / 100;
        std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", m_what, filled, "##############################", 30 - filled, "", percent);
        if (percent == 100)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    const char *m_what;
    bool m_shown;
    // -1 is no percentage, so the first show(0) is not taken for a repeat.
    int m_last { -1 };
};

// A container named by a host path. The framework names files by a drive,
// a directory and a name with an extension of its own; a program without
// an extension (or with a long name) is reached through a link named
// with one.
class Container {
public:
    // host_path should be absolute, as from_start makes it, because it may become the target of a
    // link in another folder. A failure does not throw here: m_file stays null or reports itself
    // not open, so callers ask open() and then why_not().
    Container(const std::string &host_path, TFILEOPEN mode, koz::ContainerAccess access, const std::optional<std::string> &password)
        : m_password_given(password.has_value() && !password->empty())
    {
        std::string path = host_path;
        const std::string name = name_of(path);
        // A name is used directly when it has a dot, at most 31 characters and at most three
        // characters behind the last dot. "DATA.RES" passes (4 + 4 >= 8), while "a.json" does not
        // (1 + 4 < 6) and is reached through the link.
        const bool plain = name.find('.') != std::string::npos && name.size() <= 31 && name.rfind('.') + 4 >= name.size();
        // A file that does not exist yet gets no link, so a new container is created under the
        // name given.
        if (!plain && exists(path)) {
            char folder[] = "/tmp/rsc-XXXXXX";
            if (mkdtemp(folder) != nullptr) {
                // Recorded before the link is made, so that the destructor removes the folder even
                // when symlink fails. In that case the original path is tried as it is.
                m_link_folder = folder;
                const std::string link = m_link_folder + "/CONTAINER.EXE";
                if (symlink(path.c_str(), link.c_str()) == 0)
                    path = link;
            }
        }
        const std::string notation = koz::drive_notation(folder_of(path));
        // Without a drive letter and colon there is no drive to name, so m_file stays null and
        // why_not() says so.
        if (notation.size() < 2 || notation[1] != ':')
            return;
        TDISK disk(notation.substr(0, 2).c_str());
        std::string directory = notation.substr(2);
        // The directory must end in exactly one backslash before it is joined to the drive: an
        // empty rest becomes "\", and a drive root that has its backslash gets no second one.
        if (directory.empty() || directory.back() != '\\')
            directory += '\\';
        TPATH folder((notation.substr(0, 2) + directory).c_str());
        m_name = name_of(path);
        // No password is passed as a null pointer, while an empty one that was given is passed as
        // an empty string.
        m_file = std::make_unique<TRESOURCEFILE>(m_name.c_str(), &folder, &disk, mode, 0, password ? password->c_str() : nullptr, access);
        m_directory = folder_of(path);
    }
    ~Container()
    {
        // The file is closed before its link and folder go. Left to the members' own destructors,
        // it would be closed after them. remove_all deletes the link itself and not the container
        // behind it, and the error argument keeps it from throwing in a destructor.
        m_file.reset();
        if (!m_link_folder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_link_folder, error);
        }
    }
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    // The pointer is null when the constructor could not reach the name, so check open() before
    // using it.
    TRESOURCEFILE *operator->() const { return m_file.get(); }
    bool open() const { return m_file && m_file->RESOURCEFILEISOPEN(); }
    // Meaningful only after open() has returned false. The order matters: a missing file object
    // must be ruled out before it is asked about the password or its state.
    std::string why_not() const
    {
        if (!m_file)
            return "the name cannot be reached by the framework's drives";
        if (m_file->RESOURCEFILENEEDSPASSWORD())
            return m_password_given ? "the password given is wrong"
                                    : "the container needs its password (--password-file F, --password-stdin or RSC_PASSWORD)";
        return koz::describe(m_file->state());
    }
    std::string lock_path() const { return m_directory + "/" + koz::lock_file_name(m_name.c_str()); }

private:
    std::unique_ptr<TRESOURCEFILE> m_file;
    std::string m_link_folder;
    std::string m_name;
    std::string m_directory;
    // True only for a password that is not empty, so an empty one leads to the message that a
    // password is needed rather than that it is wrong.
    bool m_password_given;
};

// Holds the container's lock while a command changes it.
class Secured {
public:
    // The outcome of SECURE is not passed on, so run_on_container asks open() again afterwards.
    // The object must be declared after the Container it locks: it is then destroyed first, and
    // the lock is given up while the file is still open.
    explicit Secured(TRESOURCEFILE &file)
        : m_file(file)
    {
        m_file.SECURE();
    }
    ~Secured() { m_file.UNSECURE(); }
    Secured(const Secured &) = delete;
    Secured &operator=(const Secured &) = delete;

private:
    TRESOURCEFILE &m_file;
};

// Checks names from the command line before a resource is looked up or written under them. An
// empty name, one of nine letters and one with a digit, such as "ICON2", are all refused.
bool type_name_ok(const char *type)
{
    const std::size_t length = std::strlen(type);
    if (length == 0 || length > 8)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (!koz::is_ascii_letter(static_cast<unsigned char>(type[i])))
            return false;
    return true;
}

std::string type_text(const koz::TypeName &type)
{
    // The ninth byte stays zero and ends the text, because a type name of eight letters fills its
    // bytes without a terminator.
    char text[9] {};
    std::memcpy(text, type.bytes, 8);
    return text;
}

int list(Container &c)
{
    const TRESOURCEFILE::Listing listing = c->listing();
    const std::vector<koz::MapEntry> &entries = listing.entries;
    std::printf("%-8s %11s %10s %10s %-5s %s\n", "TYPE", "ID", "SIZE", "CAPACITY", "COMP", "TEXT");
    long used = 0;
    for (const koz::MapEntry &e : entries) {
        // Free slots are left out of the table but remain in the slot total below: three resources
        // and two free slots print as "3 resources" and "5 slots".
        if (e.record.is_free())
            continue;
        ++used;
        const char *comp = e.record.compression == 0 ? "-" : e.record.compression == 1 ? "store" : e.record.compression == 2 ? "lzw" : "?";
        std::printf("%-8s %11d %10d %10u %-5s %s\n", type_text(e.record.type).c_str(), e.record.id, e.record.used, e.record.capacity, comp,
            e.text.c_str());
    }
    std::printf("%ld resources, %ld types, %zu slots, %ld bytes reclaimable by compaction\n", used, listing.types, entries.size(),
        listing.uncompacted);
    return done;
}

// Appends the whole input to the block in pieces of up to 64 KB. Empty input succeeds and adds
// nothing. After a read error the block may hold part of the data, so the caller must not store
// it.
bool read_input(const char *path, TMEMBLOCK &block)
{
    FILE *in = std::strcmp(path, "-") == 0 ? stdin : std::fopen(from_start(path).c_str(), "rb");
    if (in == nullptr)
        return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        block.APPEND(buffer, static_cast<long>(n));
    // The error flag is read before fclose, after which the stream may no longer be used. Standard
    // input is left open because it was not opened here.
    const bool ok = !std::ferror(in);
    if (in != stdin)
        std::fclose(in);
    return ok;
}

std::string read_password()
{
    termios saved {};
    // Echo is switched off only if standard input is a terminal whose settings could be saved for
    // putting back. Input from a pipe is read without a prompt.
    const bool terminal = isatty(0) != 0 && tcgetattr(0, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(0, TCSANOW, &quiet);
        // The prompt goes to standard error, so it does not mix with redirected standard output.
        std::fputs("New password: ", stderr);
    }
    // The buffer is larger than the 31 characters allowed, so a password that is too long arrives
    // too long and set_password refuses it instead of storing a shortened one. End of input counts
    // as an empty line.
    char line[256] {};
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        line[0] = 0;
    if (terminal) {
        tcsetattr(0, TCSANOW, &saved);
        std::fputc('\n', stderr);
    }
    line[std::strcspn(line, "\r\n")] = 0;
    return line;
}

// Options that may stand anywhere after the command; taken out of the
// arguments before these are read.
struct Options {
    bool quiet { false };
    bool repair { false };
    bool replace { false };
    bool password_stdin { false };
    std::optional<std::string> password_file;
};

bool take_options(std::vector<char *> &args, Options &options, std::string &problem)
{
    // The program name passes through as well, so the fixed places hold afterwards: 1 the command,
    // 2 the container, 3 TYPE, 4 ID. "rsc add --replace C T 5 f" is read like "rsc add C T 5 f".
    // Options of single commands (--lzw, --text, --threshold) stay in and are read there.
    std::vector<char *> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        if (a == "--quiet" || a == "-q")
            options.quiet = true;
        else if (a == "--repair")
            options.repair = true;
        else if (a == "--replace")
            options.replace = true;
        else if (a == "--password-stdin")
            options.password_stdin = true;
        else if (a == "--password-file") {
            if (i + 1 >= args.size()) {
                problem = "--password-file needs a file name";
                return false;
            }
            // The index steps over the file name, so it is not taken for an argument of the
            // command. If the option is repeated, the last one counts.
            options.password_file = args[++i];
        } else
            rest.push_back(args[i]);
    }
    args = rest;
    return true;
}

// The password to open the container with: from the file named, from
// standard input, or from RSC_PASSWORD, in that order; none if none given.
bool container_password(const Options &options, std::optional<std::string> &password, std::string &problem)
{
    // Reads up to 255 characters and cuts at the line end, carriage return included. An empty
    // input gives an empty password, which still counts as given.
    auto first_line = [](FILE *in, std::string &line) {
        char text[256] {};
        if (std::fgets(text, sizeof text, in) == nullptr)
            text[0] = 0;
        text[std::strcspn(text, "\r\n")] = 0;
        line = text;
    };
    if (options.password_file) {
        FILE *in = std::fopen(from_start(options.password_file->c_str()).c_str(), "r");
        // A password file that cannot be opened ends the command rather than falling back on the
        // next source.
        if (in == nullptr) {
            problem = *options.password_file + ": " + std::strerror(errno);
            return false;
        }
        std::string line;
        first_line(in, line);
        std::fclose(in);
        password = line;
    } else if (options.password_stdin) {
        std::string line;
        // Takes just one line from standard input. What follows stays in the same stream, so "add
        // C TYPE ID - --password-stdin" can read the password first and the resource after it.
        first_line(stdin, line);
        password = line;
    } else if (const char *from_environment = std::getenv("RSC_PASSWORD"); from_environment != nullptr) {
        password = from_environment;
    }
    // Applies to all three sources, and to the whole text, so a long password is refused and not
    // cut to 31.
    if (password && password->size() > 31) {
        problem = "a password has at most 31 characters";
        return false;
    }
    return true;
}

// One command's arguments and what has been made for it so far: the
// container (once opened), whether it was found damaged, and the
// resource's TYPE and ID for the commands that name one.
struct Call {
    // These are the counts and arguments after take_options, not those of main. The array has no
    // null pointer at its end, so commands must check argc before they read an argument.
    int argc;
    char **argv;
    const Options &options;
    const std::optional<std::string> &password;
    Container *container { nullptr };
    const char *name { nullptr };
    bool damaged { false };
    const char *type { nullptr };
    long id { 0 };

    // Valid only once run_on_container has set the pointer; bind and unlock run without it and
    // must not call this.
    Container &c() const { return *container; }
};

// What a command needs before it runs, in the order they are made.
enum class Stage {
    arguments, // its own arguments only (bind)
    name, // a container name, not opened (unlock)
    open, // the opened container (list, check)
    secured, // the opened container under its lock (compact, password)
    resource, // the same, and a resource's TYPE and ID (get, remove, rename, add)
};

// Whether a command changes the container, and so opens it for writing.
enum class Changes { never, always, when_repairing };

// The program and the output are reached under names the framework takes
// (a folder of our own on drive C:, names with .EXE); the output then
// takes its place.
int bind(Call &call)
{
    char **argv = call.argv;
    if (call.argc != 5)
        return usage("bind needs EXE C OUT");
    // The container is argument 3 here and not 2 as in the other commands, which is why bind opens
    // it itself.
    Container c(from_start(argv[3]), OPENEXISTING, koz::ContainerAccess::read_only, call.password);
    if (!c.open())
        return fail(std::string(argv[3]) + ": " + c.why_not());
    std::error_code error;
    const std::filesystem::path exe = from_start(argv[2]);
    const std::filesystem::path out = from_start(argv[4]);
    if (!std::filesystem::is_regular_file(exe, error))
        return fail(std::string(argv[2]) + ": no such program");
    char folder[] = "/tmp/rsc-bind-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return fail("cannot make a working folder");
    const std::string work = folder;
    const std::string link = work + "/PROGRAM.EXE";
    const std::string notation = koz::drive_notation(work);
    // Both a link and a drive notation are needed: the framework is given the program by drive,
    // folder and name, and the link supplies a plain name for any host path.
    bool ok = symlink(exe.c_str(), link.c_str()) == 0 && notation.size() >= 2 && notation[1] == ':';
    if (ok) {
        TDISK disk(notation.substr(0, 2).c_str());
        TPATH path((notation + "\\").c_str());
        ok = c->BINDWITHEXECUTABLE("PROGRAM.EXE", &path, &disk, "OUTPUT.EXE", &path, &disk, nullptr, nullptr, nullptr) != 0;
    }
    if (ok) {
        // A rename cannot cross file systems, and the working folder is in /tmp, so OUT may well
        // lie on another one. The copy is the way for that case, and there the permissions are
        // taken from the program.
        std::filesystem::rename(work + "/OUTPUT.EXE", out, error);
        if (error) {
            error.clear();
            std::filesystem::copy_file(work + "/OUTPUT.EXE", out, std::filesystem::copy_options::overwrite_existing, error);
            std::filesystem::permissions(out, std::filesystem::status(exe).permissions(), error);
        }
        // The result is settled before the clean-up, because remove_all reuses error. The clean-up
        // runs after failures of the binding too, and removes the link but not the program.
        ok = !error;
    }
    std::filesystem::remove_all(work, error);
    if (!ok)
        return fail("binding failed");
    return done;
}

// What a lock file says of its owner, for unlock.
int unlock(Call &call)
{
    if (call.argc != 3)
        return usage("unlock takes no more arguments");
    // Works from the name alone: the container need not exist or be readable, so a lock left
    // beside a vanished container can be removed as well.
    const std::filesystem::path path = from_start(call.name);
    const std::string lock = (path.parent_path() / koz::lock_file_name(path.filename().string().c_str())).string();
    const koz::LockOwner owner = koz::read_lock_owner(lock.c_str());
    if (!owner.present)
        return fail("no lock file " + lock);
    // The owner is printed before the file is removed, since afterwards nothing would tell whose
    // lock it was. The lock is removed whoever the owner is.
    std::printf("%s: %s\n", lock.c_str(), koz::describe(owner).c_str());
    if (std::remove(lock.c_str()) != 0)
        return fail("cannot remove " + lock + ": " + std::strerror(errno));
    std::printf("removed\n");
    return done;
}

int list_command(Call &call)
{
    if (call.argc != 3)
        return usage("list takes no more arguments");
    // A damaged container is still listed, but the command then ends with status 1, so scripts can
    // tell the list may be incomplete.
    list(call.c());
    if (call.damaged)
        return fail(std::string(call.name) + ": damaged, " + call.c()->damage() + "; listed what can still be read");
    return done;
}

int check(Call &call)
{
    Container &c = call.c();
    if (call.argc != 3)
        return usage("check takes no more arguments");
    if (call.options.repair) {
        // check runs at the open stage, without a lock, so the repair takes the lock for itself.
        // It is released at the end of this block, and the comparison below then looks at the
        // repaired container.
        Secured secured(*c.operator->());
        if (!c->repair())
            return fail(std::string(call.name) + ": the repair could not write the container");
        std::printf("repaired: %zu slots kept\n", c->map_entries().size());
    }
    // The state is asked afresh rather than read from call.damaged, which was set before the
    // repair and would still say damaged after it.
    if (c->state() == koz::ContainerState::damaged)
        std::printf("damaged: %s\n", c->damage().c_str());
    const auto scanned = c->scanned_entries();
    auto differences = koz::compare_maps(c->map_entries(), scanned);
    const auto duplicates = koz::duplicate_slots(scanned);
    // Duplicates are added to the differences so that both are printed and counted together: two
    // differences and one duplicate report 3 problems.
    differences.insert(differences.end(), duplicates.begin(), duplicates.end());
    for (const std::string &d : differences)
        std::printf("%s\n", d.c_str());
    if (c->state() == koz::ContainerState::damaged)
        return fail(std::string(call.name) + ": damaged (rsc check --repair rewrites it from its slots)");
    if (!differences.empty())
        return fail(std::to_string(differences.size()) + " problems between the stored map and the slots");
    std::printf("map and slots agree: %zu slots\n", c->map_entries().size());
    return done;
}

int compact(Call &call)
{
    Container &c = call.c();
    long threshold = 0;
    // Anything but exactly "--threshold N" or no further argument is wrong usage. Without the
    // option the threshold is 0.
    if (call.argc == 5 && std::strcmp(call.argv[3], "--threshold") == 0) {
        if (!parse_id(call.argv[4], threshold) || threshold < 0)
            return usage("the threshold is a number of bytes");
    } else if (call.argc != 3) {
        return usage("compact takes --threshold N");
    }
    // Measured before compaction so that the gain can be reported: 5000 bytes before and 1200
    // after print as 3800 recovered.
    const long before = c->UNCOMPACTEDSPACE();
    Progress progress("compacting", call.options.quiet);
    // The callback refers to the local progress bar, so it may only be called while this function
    // runs. A total of 0 counts as finished, which avoids a division by zero; otherwise 1 of 3
    // bytes gives 33.
    c->set_progress([&progress](std::uint64_t done_bytes, std::uint64_t total) {
        progress.show(total == 0 ? 100 : static_cast<int>(done_bytes * 100 / total));
    });
    if (!c->COMPACTRESOURCEFILE(threshold))
        return fail("compaction failed: " + c->last_failure());
    // Finishes the line if the last report fell short of 100, and does nothing if 100 was already
    // shown.
    progress.show(100);
    std::printf("recovered %ld bytes\n", before - c->UNCOMPACTEDSPACE());
    return done;
}

int set_password(Call &call)
{
    if (call.argc != 3)
        return usage("password takes no more arguments");
    // This is the new password, always from standard input. The present one has already opened the
    // container, and run refuses --password-stdin for this command, so the two cannot compete for
    // the same input.
    const std::string new_password = read_password();
    if (new_password.size() > 31)
        return fail("a password has at most 31 characters");
    // An empty entry is passed as a null pointer, which stands for no password.
    if (!call.c()->SETPASSWORD(new_password.empty() ? nullptr : new_password.c_str()))
        return fail("refused: " + call.c()->last_failure());
    return done;
}

int get_resource(Call &call)
{
    Container &c = call.c();
    char **argv = call.argv;
    if (call.argc > 6)
        return usage("get takes one output");
    TMEMBLOCK block;
    // Asked separately so that a resource that is absent and one that is there but cannot be read
    // give different messages.
    if (!c->RESOURCEEXISTS(call.type, call.id))
        return fail(std::string("no resource ") + call.type + " " + argv[4]);
    // The whole resource is read before the output is opened. Opening with "wb" empties an
    // existing file, so a resource that cannot be read leaves that file as it was.
    if (!c->GETRESOURCEBLOCK(block, call.type, call.id))
        return fail(std::string("resource ") + call.type + " " + argv[4] + " cannot be read (damaged, or too large for memory)");
    const bool to_stdout = call.argc == 5 || std::strcmp(argv[5], "-") == 0;
    FILE *out = to_stdout ? stdout : std::fopen(from_start(argv[5]).c_str(), "wb");
    if (out == nullptr)
        return fail(std::string(argv[5]) + ": " + std::strerror(errno));
    const bool ok = std::fwrite(block.PTR(0), 1, static_cast<std::size_t>(block.GETMEMLENGTH()), out)
        == static_cast<std::size_t>(block.GETMEMLENGTH());
    // fclose writes out what is still buffered, so a full disk may show up only here. Standard
    // output is not closed.
    if (!to_stdout && std::fclose(out) != 0)
        return fail("writing the output failed");
    return ok ? done : fail("writing the output failed");
}

int remove_resource(Call &call)
{
    Container &c = call.c();
    if (call.argc != 5)
        return usage("remove takes TYPE ID");
    if (!c->RESOURCEEXISTS(call.type, call.id))
        return fail(std::string("no resource ") + call.type + " " + call.argv[4]);
    return c->REMOVERESOURCEBLOCK(call.type, call.id) ? done : fail("remove failed: " + c->last_failure());
}

int rename_resource(Call &call)
{
    Container &c = call.c();
    char **argv = call.argv;
    long new_id = 0;
    if (call.argc != 7 || !parse_id(argv[6], new_id))
        return usage("rename takes TYPE ID NEWTYPE NEWID");
    if (!type_name_ok(argv[5]))
        return usage("a type name is 1 to 8 letters A-Z, a-z");
    if (!c->RESOURCEEXISTS(call.type, call.id))
        return fail(std::string("no resource ") + call.type + " " + argv[4]);
    // An occupied target is refused, and there is no --replace for rename. Giving a resource its
    // present type and id is therefore refused too.
    if (c->RESOURCEEXISTS(argv[5], new_id))
        return fail(std::string("resource ") + argv[5] + " " + argv[6] + " exists already");
    return c->REIDENTIFYRESOURCE(call.type, call.id, argv[5], new_id) ? done : fail("rename failed: " + c->last_failure());
}

int add_resource(Call &call)
{
    Container &c = call.c();
    char **argv = call.argv;
    TCOMPRESSIONTYPE method = COMPRESSIONNONE;
    const char *input = nullptr;
    const char *text = nullptr;
    // Arguments 3 and 4 are TYPE and ID, so reading starts at 5. The order of FILE and the options
    // is free, and a second file name is an error.
    for (int i = 5; i < call.argc; ++i) {
        if (std::strcmp(argv[i], "--lzw") == 0)
            method = COMPRESSIONLZW12;
        else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < call.argc)
            text = argv[++i];
        else if (input == nullptr)
            input = argv[i];
        else
            return usage("add takes one FILE");
    }
    // Exactly one source must be given: both sides are equal when neither or both are set. The
    // pointers are tested and not the contents, so --text "" is valid and stores an empty
    // resource.
    if ((input == nullptr) == (text == nullptr))
        return usage("add takes a FILE or --text T");
    if (!call.options.replace && c->RESOURCEEXISTS(call.type, call.id))
        return fail(std::string("resource ") + call.type + " " + argv[4] + " exists already (--replace replaces it)");
    TMEMBLOCK block;
    if (text != nullptr)
        block.APPEND(text, static_cast<long>(std::strlen(text)));
    else if (!read_input(input, block))
        return fail(std::string(input) + ": " + std::strerror(errno));
    // From 4 MB (4194304 bytes) a bar is shown. It goes from 0 straight to 100, as no progress
    // callback is set here.
    const bool big = block.GETMEMLENGTH() >= (4L << 20);
    std::unique_ptr<Progress> progress;
    if (big)
        progress = std::make_unique<Progress>("adding", call.options.quiet);
    if (!c->ADDRESOURCEBLOCK(block, call.type, call.id, method))
        return fail("add failed: " + c->last_failure());
    if (progress)
        progress->show(100);
    return done;
}

// Joins a command's name to what must be ready before run is called; run may use just those parts
// of Call that its stage provides.
struct Command {
    const char *name;
    Stage stage;
    Changes changes;
    int (*run)(Call &call);
};

// A new command needs a row here and its lines in usage_text. The stage decides which checks are
// done for it, and a wrong Changes value would open the container with the wrong access.
const Command commands[] = {
    { "bind", Stage::arguments, Changes::never, bind },
    { "unlock", Stage::name, Changes::never, unlock },
    { "list", Stage::open, Changes::never, list_command },
    { "check", Stage::open, Changes::when_repairing, check },
    { "compact", Stage::secured, Changes::always, compact },
    { "password", Stage::secured, Changes::always, set_password },
    { "get", Stage::resource, Changes::never, get_resource },
    { "remove", Stage::resource, Changes::always, remove_resource },
    { "rename", Stage::resource, Changes::always, rename_resource },
    { "add", Stage::resource, Changes::always, add_resource },
};

// Names must match exactly, case included. The result is null for an unknown name.
const Command *find_command(const std::string &name)
{
    for (const Command &command : commands)
        if (name == command.name)
            return &command;
    return nullptr;
}

// Opens the container named for a command that needs it, then runs the
// command, reading TYPE and ID first for those that name a resource.
int run_on_container(const Command &command, Call &call, bool changes)
{
    const char *name = call.name;
    // add is the one command that may create its container, so a missing file is an error for the
    // others. The folder must exist in either case.
    const bool creates = std::strcmp(command.name, "add") == 0;
    const std::string where = from_start(name);
    if (!is_folder(folder_of(where)))
        return fail(std::string(name) + ": no such folder " + folder_of(where));
    if (is_folder(where))
        return fail(std::string(name) + ": a folder, not a container");
    if (!creates && !exists(where))
        return fail(std::string(name) + ": no such file");
    Container c(where, creates ? OPENORCREATE : OPENEXISTING, changes ? koz::ContainerAccess::read_write : koz::ContainerAccess::read_only,
        call.password);
    call.container = &c;
    call.damaged = c.open() && c->state() == koz::ContainerState::damaged;
    if (!c.open())
        return fail(std::string(name) + ": " + c.why_not());
    // A damaged container is not changed except by check --repair. Commands that only read go on,
    // and list adds its own warning from call.damaged.
    if (call.damaged && !(command.changes == Changes::when_repairing && call.options.repair) && changes)
        return fail(std::string(name) + ": damaged, " + c->damage() + "; not changed (rsc check --repair rewrites it from its slots)");
    if (command.stage == Stage::open)
        return command.run(call);

    // The lock is taken for get as well, since it shares this stage with the commands that change
    // the container. It is held until the command has returned.
    Secured secured(*c.operator->());
    // Asked again after the locking step, so that nothing is written to a container that is no
    // longer open by then.
    if (changes && !c.open())
        return fail(std::string(name) + ": " + c.why_not());
    if (command.stage == Stage::secured)
        return command.run(call);
    if (call.argc < 5)
        return usage((std::string(command.name) + " needs TYPE and ID").c_str());
    call.type = call.argv[3];
    if (!parse_id(call.argv[4], call.id))
        return usage("the id is a 32-bit number");
    if (!type_name_ok(call.type))
        return usage("a type name is 1 to 8 letters A-Z, a-z");
    return command.run(call);
}

int run(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    Options options;
    std::string problem;
    if (!take_options(args, options, problem))
        return usage(problem.c_str());
    // From here on argv points into args, so args must not be changed while the command runs.
    argc = static_cast<int>(args.size());
    argv = args.data();
    if (argc < 2)
        return usage();
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        std::fputs(usage_text, stdout);
        return done;
    }
    if (name == "password" && options.password_stdin)
        return usage("password reads the new password from standard input: give the present one with --password-file or RSC_PASSWORD");
    std::optional<std::string> password;
    if (!container_password(options, password, problem))
        return fail(problem);
    const Command *command = find_command(name);
    Call call { argc, argv, options, password };
    // bind goes first because its second argument is the program and not the container; it checks
    // its own arguments.
    if (command != nullptr && command->stage == Stage::arguments)
        return command->run(call);
    // Comes before the check for an unknown command, so "rsc foo" reports a missing container and
    // "rsc foo x" the unknown command.
    if (argc < 3)
        return usage("no container given");
    call.name = argv[2];
    if (command == nullptr)
        return usage(("unknown command " + name).c_str());
    if (command->stage == Stage::name)
        return command->run(call);
    // check opens the container for writing only with --repair; a plain check needs no more than
    // read access.
    const bool changes = command->changes == Changes::always || (command->changes == Changes::when_repairing && options.repair);
    return run_on_container(*command, call, changes);
}

} // namespace

int main(int argc, char **argv)
{
    std::array<char, 4096> folder {};
    // Must happen before a container is opened, since that changes the current folder. If getcwd
    // fails, start_folder stays empty and from_start uses names as they were given.
    if (getcwd(folder.data(), folder.size()) != nullptr)
        start_folder = folder.data();
    return run(argc, argv);
}
