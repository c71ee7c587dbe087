// Resource containers beside SQLite, with the same durability on both sides:
// the container never syncs, so SQLite runs with synchronous=OFF (its
// rollback journal stays on, as the container keeps its own crash order).
// SQLite holds the same blobs in one table keyed by an integer primary key,
// its fastest layout.
//
// At each size (1,000, 10,000 and 100,000 resources of 4 KB by default):
//   bulk add      N resources into a new file: the container with map
//                 updating switched off around the whole run, SQLite in one
//                 transaction;
//   read          random resources of an open file, every byte compared;
//   open + read   open the file, read one random resource (compared), close;
//   single add    one resource added to the open file of N, map updating on
//                 (the default) and SQLite in autocommit;
//   single remove the same resources removed again, one call each.
// Rounds alternate the two sides (container, SQLite, container, SQLite ...);
// the first round of each figure warms up and is dropped; the figures are
// medians of the rest, per operation. The ratio is SQLite's time over the
// container's (above 1: the container is faster), printed with its goal.
//
// Usage: bench_resource [--sizes 1000,10000,100000] [--rounds N]
//        [--ops N] [--blob BYTES] [--folder DIR]
#include <kozsys2.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
    std::vector<int> sizes { 1000, 10000, 100000 };
    int rounds = 3; // measured rounds, after the warm-up
    int ops = 100; // single operations per round
    int reads = 5000; // random reads per round
    int blob = 4096;
    std::string folder;
};

Options options;

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "bench_resource: %s\n", what.c_str());
    std::exit(1);
}

// The content of resource id: one of 64 random blocks with the id in its
// first four bytes, so that every resource differs and a read of the wrong
// one is caught, without holding N blocks in memory.
class Blobs {
public:
    Blobs()
    {
        std::mt19937 random(4096);
        m_pool.resize(64, std::string(static_cast<std::size_t>(options.blob), '\0'));
        for (auto &s : m_pool)
            for (auto &c : s)
                c = static_cast<char>(random());
    }
    const std::string &make(long id)
    {
        m_scratch = m_pool[static_cast<std::size_t>(id) % m_pool.size()];
        std::memcpy(m_scratch.data(), &id, std::min<std::size_t>(4, m_scratch.size()));
        return m_scratch;
    }
    bool same(long id, const void *data, std::size_t size)
    {
        const std::string &want = make(id);
        return size == want.size() && std::memcmp(data, want.data(), size) == 0;
    }

private:
    std::vector<std::string> m_pool;
    std::string m_scratch;
};

Blobs *blobs;

using Clock = std::chrono::steady_clock;

double seconds_of(const std::function<void()> &work)
{
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- The container side ----

class ContainerSide {
public:
    explicit ContainerSide(int n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "B%d.RES", n);
        m_name = name;
    }
    std::string path() const { return options.folder + "/" + m_name; }

    std::unique_ptr<TRESOURCEFILE> open(TFILEOPEN mode) const
    {
        TPATH where("B:\\");
        TDISK disk("B:");
        auto file = std::make_unique<TRESOURCEFILE>(m_name.c_str(), &where, &disk, mode, 0, nullptr);
        if (!file->RESOURCEFILEISOPEN())
            fail("cannot open " + path());
        return file;
    }

    void bulk_add(int n) const
    {
        std::filesystem::remove(path());
        auto file = open(OPENORCREATE);
        file->DISABLEUPDATINGRESOURCEMAP();
        TMEMBLOCK block;
        for (long id = 0; id < n; ++id)
            add_one(*file, block, id);
        file->ENABLEUPDATINGRESOURCEMAP();
    }

    static void add_one(TRESOURCEFILE &file, TMEMBLOCK &block, long id)
    {
        const std::string &b = blobs->make(id);
        block.SETMEMLENGTH(0);
        block.APPEND(b.data(), static_cast<long>(b.size()));
        if (!file.ADDRESOURCEBLOCK(block, "BLOB", id, COMPRESSIONNONE))
            fail("container: add failed");
    }

    static void read_one(TRESOURCEFILE &file, TMEMBLOCK &block, long id)
    {
        if (!file.GETRESOURCEBLOCK(block, "BLOB", id) || !blobs->same(id, block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH())))
            fail("container: resource " + std::to_string(id) + " did not read back");
    }

private:
    std::string m_name;
};

// ---- The SQLite side ----

class SqliteSide {
public:
    explicit SqliteSide(int n)
        : m_path(options.folder + "/blobs" + std::to_string(n) + ".db")
    {
    }
    ~SqliteSide() { close(); }

    void open()
    {
        if (sqlite3_open(m_path.c_str(), &m_db) != SQLITE_OK)
            fail("sqlite: cannot open " + m_path);
        exec("PRAGMA synchronous=OFF");
        exec("CREATE TABLE IF NOT EXISTS blobs(id INTEGER PRIMARY KEY, data BLOB NOT NULL)");
        prepare(m_insert, "INSERT INTO blobs(id, data) VALUES(?, ?)");
        prepare(m_select, "SELECT data FROM blobs WHERE id = ?");
        prepare(m_delete, "DELETE FROM blobs WHERE id = ?");
    }
    void close()
    {
        for (sqlite3_stmt **s : { &m_insert, &m_select, &m_delete }) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (m_db != nullptr)
            sqlite3_close(m_db);
        m_db = nullptr;
    }

    void bulk_add(int n)
    {
        close();
        for (const char *suffix : { "", "-journal", "-wal" })
            std::filesystem::remove(m_path + suffix);
        open();
        exec("BEGIN");
        for (long id = 0; id < n; ++id)
            add_one(id);
        exec("COMMIT");
        close();
    }

    void add_one(long id)
    {
        const std::string &b = blobs->make(id);
        sqlite3_bind_int64(m_insert, 1, id);
        sqlite3_bind_blob(m_insert, 2, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
        if (sqlite3_step(m_insert) != SQLITE_DONE)
            fail("sqlite: insert failed");
        sqlite3_reset(m_insert);
    }

    void remove_one(long id)
    {
        sqlite3_bind_int64(m_delete, 1, id);
        if (sqlite3_step(m_delete) != SQLITE_DONE || sqlite3_changes(m_db) != 1)
            fail("sqlite: delete failed");
        sqlite3_reset(m_delete);
    }

    void read_one(long id)
    {
        sqlite3_bind_int64(m_select, 1, id);
        if (sqlite3_step(m_select) != SQLITE_ROW)
            fail("sqlite: blob " + std::to_string(id) + " missing");
        // Copied out, as the container copies into a block.
        std::string copy(
            static_cast<const char *>(sqlite3_column_blob(m_select, 0)), static_cast<std::size_t>(sqlite3_column_bytes(m_select, 0)));
        if (!blobs->same(id, copy.data(), copy.size()))
            fail("sqlite: blob " + std::to_string(id) + " did not read back");
        sqlite3_reset(m_select);
    }

private:
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(std::string("sqlite: ") + sql + ": " + sqlite3_errmsg(m_db));
    }
    void prepare(sqlite3_stmt *&s, const char *sql)
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            fail(std::string("sqlite: ") + sql);
    }

    std::string m_path;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_select = nullptr;
    sqlite3_stmt *m_delete = nullptr;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figure {
    const char *name;
    double goal; // SQLite's time over ours must reach this
};

// Runs warm-up + rounds of A then B, each returning seconds for `per` operations.
void compare(const Figure &figure, int n, long per, const std::function<double()> &ours, const std::function<double()> &theirs)
{
    std::vector<double> a;
    std::vector<double> b;
    for (int round = 0; round <= options.rounds; ++round) {
        double x = ours();
        double y = theirs();
        if (round > 0) {
            a.push_back(x / static_cast<double>(per));
            b.push_back(y / static_cast<double>(per));
        }
    }
    double ma = median(a);
    double mb = median(b);
    double ratio = mb / ma;
    std::printf("%-14s %7d %12.2f %12.2f %8.2fx   goal >= %.2fx  %s\n", figure.name, n, ma * 1e6, mb * 1e6, ratio, figure.goal,
        ratio >= figure.goal ? "met" : "MISSED");
    std::fflush(stdout);
}

// Reads of random resources from open files of n resources.
template <class Pick> void compare_reads(int n, ContainerSide &container, SqliteSide &sqlite, Pick &pick)
{
    auto file = container.open(OPENEXISTING);
    sqlite.open();
    TMEMBLOCK block;
    const long reads = std::min(options.reads, n * 2);
    compare(
        { "read", 2.0 }, n, reads,
        [&] {
            return seconds_of([&] {
                for (long k = 0; k < reads; ++k)
                    ContainerSide::read_one(*file, block, pick());
            });
        },
        [&] {
            return seconds_of([&] {
                for (long k = 0; k < reads; ++k)
                    sqlite.read_one(pick());
            });
        });
    sqlite.close();
}

// Each read from a file opened for it.
template <class Pick> void compare_open_reads(int n, ContainerSide &container, SqliteSide &sqlite, Pick &pick)
{
    compare(
        { "open + read", 1.0 / 3.0 }, n, options.ops,
        [&] {
            return seconds_of([&] {
                TMEMBLOCK block;
                for (int k = 0; k < options.ops; ++k) {
                    auto file = container.open(OPENEXISTING);
                    ContainerSide::read_one(*file, block, pick());
                }
            });
        },
        [&] {
            return seconds_of([&] {
                for (int k = 0; k < options.ops; ++k) {
                    sqlite.open();
                    sqlite.read_one(pick());
                    sqlite.close();
                }
            });
        });
}

// Single changes on open files of n resources: each round adds ops new
// resources and then removes them, so every round starts from n.
void compare_single_changes(int n, ContainerSide &container, SqliteSide &sqlite)
{
    auto file = container.open(OPENEXISTING);
    sqlite.open();
    TMEMBLOCK block;
    std::vector<double> add_ours;
    std::vector<double> add_theirs;
    std::vector<double> remove_ours;
    std::vector<double> remove_theirs;
    for (int round = 0; round <= options.rounds; ++round) {
        double ao = seconds_of([&] {
            for (long k = 0; k < options.ops; ++k)
                ContainerSide::add_one(*file, block, n + k);
        });
        double at = seconds_of([&] {
            for (long k = 0; k < options.ops; ++k)
                sqlite.add_one(n + k);
        });
        double ro = seconds_of([&] {
            for (long k = 0; k < options.ops; ++k)
                if (!file->REMOVERESOURCEBLOCK("BLOB", n + k))
                    fail("container: remove failed");
        });
        double rt = seconds_of([&] {
            for (long k = 0; k < options.ops; ++k)
                sqlite.remove_one(n + k);
        });
        if (round > 0) {
            add_ours.push_back(ao / options.ops);
            add_theirs.push_back(at / options.ops);
            remove_ours.push_back(ro / options.ops);
            remove_theirs.push_back(rt / options.ops);
        }
    }
    if (file->NUMBEROFRESOURCES("BLOB") != n)
        fail("container: wrong count after the single changes");
    ContainerSide::read_one(*file, block, n - 1);
    sqlite.read_one(n - 1);
    auto print = [&](const char *name, const std::vector<double> &a, const std::vector<double> &b) {
        double ratio = median(b) / median(a);
        std::printf("%-14s %7d %12.2f %12.2f %8.2fx   goal >= %.2fx  %s\n", name, n, median(a) * 1e6, median(b) * 1e6, ratio, 1.0,
            ratio >= 1.0 ? "met" : "MISSED");
    };
    print("single add", add_ours, add_theirs);
    print("single remove", remove_ours, remove_theirs);
    std::fflush(stdout);
    sqlite.close();
}

void run_size(int n)
{
    ContainerSide container(n);
    SqliteSide sqlite(n);
    std::mt19937 random(static_cast<unsigned>(n));
    auto pick = [&] { return static_cast<long>(random() % static_cast<unsigned>(n)); };

    compare(
        { "bulk add", 1.0 }, n, n, [&] { return seconds_of([&] { container.bulk_add(n); }); },
        [&] { return seconds_of([&] { sqlite.bulk_add(n); }); });
    compare_reads(n, container, sqlite, pick);
    compare_open_reads(n, container, sqlite, pick);
    compare_single_changes(n, container, sqlite);
    std::filesystem::remove(container.path());
}

std::vector<int> parse_sizes(const char *text)
{
    std::vector<int> sizes;
    for (const char *p = text; *p != '\0';) {
        char *end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p || v < 2 || v > 10000000)
            fail(std::string("bad --sizes: ") + text);
        sizes.push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
        if (*end != ',' && *end != '\0')
            fail(std::string("bad --sizes: ") + text);
    }
    return sizes;
}

int number_option(const char *name, const char *text, int low, int high)
{
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high)
        fail(std::string("bad ") + name + ": " + text);
    return static_cast<int>(v);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf(
                "usage: bench_resource [--sizes 1000,10000,100000] [--rounds N] [--ops N] [--reads N] [--blob BYTES] [--folder DIR]\n"
                "Times resource containers beside SQLite (synchronous=OFF, as the container never syncs) at each size:\n"
                "bulk add, random reads, open + one read, single add and single remove. Prints microseconds per\n"
                "operation for both, SQLite's time over ours, and the goal.\n");
            return 0;
        }
        if (i + 1 >= argc)
            fail("missing value after " + a + " (see --help)");
        const char *v = argv[++i];
        if (a == "--sizes")
            options.sizes = parse_sizes(v);
        else if (a == "--rounds")
            options.rounds = number_option("--rounds", v, 1, 100);
        else if (a == "--ops")
            options.ops = number_option("--ops", v, 1, 100000);
        else if (a == "--reads")
            options.reads = number_option("--reads", v, 1, 10000000);
        else if (a == "--blob")
            options.blob = number_option("--blob", v, 4, 1 << 24);
        else if (a == "--folder")
            options.folder = v;
        else
            fail("unknown option " + a + " (see --help)");
    }
    bool made_folder = false;
    if (options.folder.empty()) {
        char pattern[] = "/tmp/kozsys-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            fail("cannot make a folder in /tmp");
        options.folder = pattern;
        made_folder = true;
    }
    setenv("KOZ_DRIVES", ("B=" + options.folder).c_str(), 1);
    koz::reload_drive_table();
    Blobs pool;
    blobs = &pool;

    std::printf("# resources of %d bytes; %d measured rounds after one warm-up; %d single operations, up to %d reads a round\n",
        options.blob, options.rounds, options.ops, options.reads);
    std::printf("# SQLite %s, synchronous=OFF; the container never syncs\n", sqlite3_libversion());
    std::printf("%-14s %7s %12s %12s %9s\n", "figure", "size", "ours us/op", "sqlite us/op", "ratio");
    for (int n : options.sizes)
        run_size(n);
    if (made_folder) {
        std::error_code error;
        std::filesystem::remove_all(options.folder, error);
    }
    return 0;
}
