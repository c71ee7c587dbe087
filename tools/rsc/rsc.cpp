// rsc: lists, reads, changes, checks, binds and unlocks resource containers.
#include <kozsys2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

enum Exit { done = 0, refused = 1, usage_error = 2 };

// Opening a container makes its folder current; names given on the command
// line are taken from where rsc was started.
std::filesystem::path start_folder;

std::string from_start(const char *name)
{
    if (std::strcmp(name, "-") == 0)
        return name;
    return (start_folder / name).lexically_normal().string();
}

const char *const usage_text = "Usage: rsc COMMAND CONTAINER [ARGUMENTS]\n"
                               "\n"
                               "  rsc list C                          list the resources\n"
                               "  rsc add C TYPE ID FILE [--lzw]      store FILE as resource TYPE ID\n"
                               "  rsc add C TYPE ID --text T [--lzw]  store the text T\n"
                               "  rsc get C TYPE ID [FILE|-]          write the resource to FILE or standard output\n"
                               "  rsc remove C TYPE ID                remove a resource\n"
                               "  rsc rename C TYPE ID NEWTYPE NEWID  give a resource a new type and id\n"
                               "  rsc compact C [--threshold N]       recover unused space\n"
                               "  rsc check C                         compare the stored map with a scan of the slots\n"
                               "  rsc bind EXE C OUT                  write OUT: the program EXE with C bound to its end\n"
                               "  rsc password C                      set the password (read from standard input; empty = none)\n"
                               "  rsc unlock C                        remove a lock file left behind by a program that died\n"
                               "\n"
                               "A container with a password is opened with the password in RSC_PASSWORD.\n"
                               "Programs with a bound container are read, never changed.\n"
                               "Exit status: 0 done, 1 refused or failed, 2 wrong usage.\n";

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

bool parse_id(const char *text, long &id)
{
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != 0 || value < -2147483648L || value > 2147483647L)
        return false;
    id = value;
    return true;
}

// A progress bar on standard error, only when it is a terminal.
class Progress {
public:
    explicit Progress(const char *what)
        : m_what(what)
        , m_shown(isatty(2) != 0)
    {
        show(0);
    }
    void show(int percent) const
    {
        if (!m_shown)
            return;
        const int filled = percent * 30 / 100;
        std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", m_what, filled, "##############################", 30 - filled, "", percent);
        if (percent == 100)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    const char *m_what;
    bool m_shown;
};

// A container named by a host path. The framework names files by a drive,
// a directory and a name with an extension of its own; a program without
// an extension (or with a long name) is reached through a link named
// with one.
class Container {
public:
    Container(const std::string &host_path, TFILEOPEN mode)
    {
        std::error_code error;
        std::filesystem::path path = std::filesystem::absolute(host_path, error);
        std::string name = path.filename().string();
        const bool plain = name.find('.') != std::string::npos && name.size() <= 31 && name.rfind('.') + 4 >= name.size();
        if (!plain && std::filesystem::exists(path, error)) {
            char folder[] = "/tmp/rsc-XXXXXX";
            if (mkdtemp(folder) != nullptr) {
                m_link_folder = folder;
                const std::string link = m_link_folder + "/CONTAINER.EXE";
                if (symlink(path.c_str(), link.c_str()) == 0)
                    path = link;
            }
        }
        const std::string notation = koz::drive_notation(path.parent_path().string());
        if (notation.size() < 2 || notation[1] != ':')
            return;
        TDISK disk(notation.substr(0, 2).c_str());
        std::string directory = notation.substr(2);
        if (directory.empty() || directory.back() != '\\')
            directory += '\\';
        TPATH folder((notation.substr(0, 2) + directory).c_str());
        const char *password = std::getenv("RSC_PASSWORD");
        m_name = path.filename().string();
        m_file = std::make_unique<TRESOURCEFILE>(m_name.c_str(), &folder, &disk, mode, 0, password);
        m_directory = path.parent_path().string();
    }
    ~Container()
    {
        m_file.reset();
        if (!m_link_folder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_link_folder, error);
        }
    }
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    TRESOURCEFILE *operator->() const { return m_file.get(); }
    bool open() const { return m_file && m_file->RESOURCEFILEISOPEN(); }
    std::string why_not() const
    {
        if (m_file && m_file->RESOURCEFILENEEDSPASSWORD())
            return "the container needs its password (set RSC_PASSWORD)";
        return "not a resource container that can be opened";
    }
    std::string lock_path() const { return m_directory + "/" + koz::lock_file_name(m_name.c_str()); }

private:
    std::unique_ptr<TRESOURCEFILE> m_file;
    std::string m_link_folder;
    std::string m_name;
    std::string m_directory;
};

std::string type_text(const koz::TypeName &type)
{
    char text[9] {};
    std::memcpy(text, type.bytes, 8);
    return text;
}

int list(Container &c)
{
    const auto entries = c->map_entries();
    std::printf("%-8s %11s %10s %10s %-5s %s\n", "TYPE", "ID", "SIZE", "CAPACITY", "COMP", "TEXT");
    long used = 0;
    for (const koz::MapEntry &e : entries) {
        if (e.record.is_free())
            continue;
        ++used;
        const char *comp = e.record.compression == 0 ? "-" : e.record.compression == 1 ? "store" : e.record.compression == 2 ? "lzw" : "?";
        std::printf("%-8s %11d %10d %10u %-5s %s\n", type_text(e.record.type).c_str(), e.record.id, e.record.used, e.record.capacity, comp,
            e.text.c_str());
    }
    std::printf("%ld resources, %ld types, %zu slots, %ld bytes reclaimable by compaction\n", used, c->NUMBEROFTYPES(), entries.size(),
        c->UNCOMPACTEDSPACE());
    return done;
}

bool read_input(const char *path, TMEMBLOCK &block)
{
    FILE *in = std::strcmp(path, "-") == 0 ? stdin : std::fopen(from_start(path).c_str(), "rb");
    if (in == nullptr)
        return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        block.APPEND(buffer, static_cast<long>(n));
    const bool ok = !std::ferror(in);
    if (in != stdin)
        std::fclose(in);
    return ok;
}

std::string read_password()
{
    termios saved {};
    const bool terminal = isatty(0) != 0 && tcgetattr(0, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(0, TCSANOW, &quiet);
        std::fputs("New password: ", stderr);
    }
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

int run(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usage_text, stdout);
        return done;
    }
    if (command == "bind") {
        if (argc != 5)
            return usage("bind needs EXE C OUT");
        Container c(from_start(argv[3]), OPENEXISTING);
        if (!c.open())
            return fail(std::string(argv[3]) + ": " + c.why_not());
        // The program and the output are reached under names the framework
        // takes (a folder of our own on drive C:, names with .EXE); the
        // output then takes its place.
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
        bool ok = symlink(exe.c_str(), link.c_str()) == 0 && notation.size() >= 2 && notation[1] == ':';
        if (ok) {
            TDISK disk(notation.substr(0, 2).c_str());
            TPATH path((notation + "\\").c_str());
            ok = c->BINDWITHEXECUTABLE("PROGRAM.EXE", &path, &disk, "OUTPUT.EXE", &path, &disk, nullptr, nullptr, nullptr) != 0;
        }
        if (ok) {
            std::filesystem::rename(work + "/OUTPUT.EXE", out, error);
            if (error) {
                error.clear();
                std::filesystem::copy_file(work + "/OUTPUT.EXE", out, std::filesystem::copy_options::overwrite_existing, error);
                std::filesystem::permissions(out, std::filesystem::status(exe).permissions(), error);
            }
            ok = !error;
        }
        std::filesystem::remove_all(work, error);
        if (!ok)
            return fail("binding failed");
        return done;
    }
    if (argc < 3)
        return usage("no container given");
    const char *name = argv[2];
    const bool changes = command == "add" || command == "remove" || command == "rename" || command == "compact" || command == "password";
    if (command == "unlock") {
        Container c(from_start(name), OPENEXISTING);
        const std::string lock = c.lock_path();
        unsigned char token[4] {};
        FILE *in = std::fopen(lock.c_str(), "rb");
        if (in == nullptr)
            return fail("no lock file " + lock);
        const std::size_t n = std::fread(token, 1, 4, in);
        std::fclose(in);
        if (n == 4)
            std::printf("%s holds the token 0x%08X\n", lock.c_str(),
                token[0] | (token[1] << 8) | (token[2] << 16) | (static_cast<unsigned>(token[3]) << 24));
        else
            std::printf("%s holds no complete token\n", lock.c_str());
        if (std::remove(lock.c_str()) != 0)
            return fail("cannot remove " + lock + ": " + std::strerror(errno));
        std::printf("removed\n");
        return done;
    }
    if (command != "list" && command != "get" && command != "check" && !changes)
        return usage(("unknown command " + command).c_str());
    if (command != "add" && !std::filesystem::exists(name))
        return fail(std::string(name) + ": no such file");
    Container c(from_start(name), command == "add" ? OPENORCREATE : OPENEXISTING);
    if (!c.open())
        return fail(std::string(name) + ": " + c.why_not());

    if (command == "list")
        return argc == 3 ? list(c) : usage("list takes no more arguments");
    if (command == "check") {
        if (argc != 3)
            return usage("check takes no more arguments");
        const auto differences = koz::compare_maps(c->map_entries(), c->scanned_entries());
        for (const std::string &d : differences)
            std::printf("%s\n", d.c_str());
        if (!differences.empty())
            return fail(std::to_string(differences.size()) + " differences between the stored map and the slots");
        std::printf("map and slots agree: %zu slots\n", c->map_entries().size());
        return done;
    }
    if (command == "compact") {
        long threshold = 0;
        if (argc == 5 && std::strcmp(argv[3], "--threshold") == 0) {
            if (!parse_id(argv[4], threshold) || threshold < 0)
                return usage("the threshold is a number of bytes");
        } else if (argc != 3) {
            return usage("compact takes --threshold N");
        }
        const long before = c->UNCOMPACTEDSPACE();
        Progress progress("compacting");
        if (!c->COMPACTRESOURCEFILE(threshold))
            return fail("compaction refused (a bound program, or read-only)");
        progress.show(100);
        std::printf("recovered %ld bytes\n", before - c->UNCOMPACTEDSPACE());
        return done;
    }
    if (command == "password") {
        if (argc != 3)
            return usage("password takes no more arguments");
        const std::string password = read_password();
        if (password.size() > 31)
            return fail("a password has at most 31 characters");
        if (!c->SETPASSWORD(password.empty() ? nullptr : password.c_str()))
            return fail("refused (a bound program, or read-only)");
        return done;
    }
    if (argc < 5)
        return usage((command + " needs TYPE and ID").c_str());
    const char *type = argv[3];
    long id = 0;
    if (!parse_id(argv[4], id))
        return usage("the id is a 32-bit number");
    if (std::strlen(type) > 8)
        return usage("a type name has at most 8 letters");
    if (command == "get") {
        if (argc > 6)
            return usage("get takes one output");
        TMEMBLOCK block;
        if (!c->GETRESOURCEBLOCK(block, type, id))
            return fail(std::string("no resource ") + type + " " + argv[4] + " (or it is damaged)");
        const bool to_stdout = argc == 5 || std::strcmp(argv[5], "-") == 0;
        FILE *out = to_stdout ? stdout : std::fopen(from_start(argv[5]).c_str(), "wb");
        if (out == nullptr)
            return fail(std::string(argv[5]) + ": " + std::strerror(errno));
        const bool ok = std::fwrite(block.PTR(0), 1, static_cast<std::size_t>(block.GETMEMLENGTH()), out)
            == static_cast<std::size_t>(block.GETMEMLENGTH());
        if (!to_stdout && std::fclose(out) != 0)
            return fail("writing the output failed");
        return ok ? done : fail("writing the output failed");
    }
    if (command == "remove") {
        if (argc != 5)
            return usage("remove takes TYPE ID");
        return c->REMOVERESOURCEBLOCK(type, id) ? done : fail("no such resource, or the container cannot be changed");
    }
    if (command == "rename") {
        long new_id = 0;
        if (argc != 7 || !parse_id(argv[6], new_id) || std::strlen(argv[5]) > 8)
            return usage("rename takes TYPE ID NEWTYPE NEWID");
        return c->REIDENTIFYRESOURCE(type, id, argv[5], new_id) ? done
                                                                : fail("refused: no such resource, the new one exists, or read-only");
    }
    // add
    TCOMPRESSIONTYPE method = COMPRESSIONNONE;
    const char *input = nullptr;
    const char *text = nullptr;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lzw") == 0)
            method = COMPRESSIONLZW12;
        else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc)
            text = argv[++i];
        else if (input == nullptr)
            input = argv[i];
        else
            return usage("add takes one FILE");
    }
    if ((input == nullptr) == (text == nullptr))
        return usage("add takes a FILE or --text T");
    TMEMBLOCK block;
    if (text != nullptr)
        block.APPEND(text, static_cast<long>(std::strlen(text)));
    else if (!read_input(input, block))
        return fail(std::string(input) + ": " + std::strerror(errno));
    const bool big = block.GETMEMLENGTH() >= (4L << 20);
    std::unique_ptr<Progress> progress;
    if (big)
        progress = std::make_unique<Progress>("adding");
    if (!c->ADDRESOURCEBLOCK(block, type, id, method))
        return fail("refused: type names are letters only, and bound programs cannot be changed");
    if (progress)
        progress->show(100);
    return done;
}

} // namespace

int main(int argc, char **argv)
{
    std::error_code error;
    start_folder = std::filesystem::current_path(error);
    return run(argc, argv);
}
