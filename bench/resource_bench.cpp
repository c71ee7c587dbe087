// Resource containers beside SQLite holding the same blobs in one table:
// 10,000 resources of 4 KB added (the stored map written after every change,
// and with updating switched off), read back in random order, and the
// container opened; then one lookup and one read at 1,000, 10,000 and
// 100,000 resources.
#include <kozsys2.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int count = 10000;
constexpr int blob_size = 4096;

const std::string &folder()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/kozsys-bench-XXXXXX";
        std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        setenv("KOZ_DRIVES", ("B=" + made).c_str(), 1);
        koz::reload_drive_table();
        return made;
    }();
    return path;
}

const std::vector<std::string> &blobs()
{
    static const std::vector<std::string> all = [] {
        std::mt19937 random(4096);
        std::vector<std::string> b(count, std::string(blob_size, '\0'));
        for (auto &s : b)
            for (auto &c : s)
                c = static_cast<char>(random());
        return b;
    }();
    return all;
}

const std::vector<int> &order()
{
    static const std::vector<int> o = [] {
        std::vector<int> v(count);
        for (int i = 0; i < count; ++i)
            v[static_cast<std::size_t>(i)] = i;
        std::shuffle(v.begin(), v.end(), std::mt19937(4097));
        return v;
    }();
    return o;
}

std::unique_ptr<TRESOURCEFILE> open_container(const char *name, TFILEOPEN mode = OPENORCREATE)
{
    folder();
    TPATH path("B:\\");
    TDISK disk("B:");
    return std::make_unique<TRESOURCEFILE>(name, &path, &disk, mode, 0, nullptr);
}

void fill_container(const char *name, bool updating, int n = count, int size = blob_size)
{
    std::filesystem::remove(folder() + "/" + name);
    auto file = open_container(name);
    if (!updating)
        file->DISABLEUPDATINGRESOURCEMAP();
    TMEMBLOCK block;
    for (int i = 0; i < n; ++i) {
        const std::string &b = blobs()[static_cast<std::size_t>(i % count)];
        block.SETMEMLENGTH(0);
        block.APPEND(b.data(), size);
        file->ADDRESOURCEBLOCK(block, "BLOB", i, COMPRESSIONNONE);
    }
    if (!updating)
        file->ENABLEUPDATINGRESOURCEMAP();
}

void BM_ContainerAdd(benchmark::State &state)
{
    const bool updating = state.range(0) != 0;
    blobs();
    for (auto _ : state)
        fill_container("ADD.RES", updating);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

std::string sqlite_path() { return folder() + "/blobs.db"; }

void fill_sqlite()
{
    const std::string db = sqlite_path();
    for (const char *suffix : { "", "-journal", "-wal" })
        std::filesystem::remove(db + suffix);
    sqlite3 *handle = nullptr;
    sqlite3_open(db.c_str(), &handle);
    sqlite3_exec(handle, "CREATE TABLE blobs(name TEXT PRIMARY KEY, data BLOB NOT NULL)", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO blobs(name, data) VALUES(?, ?)", -1, &insert, nullptr);
    char key[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "blob/%06d", i);
        sqlite3_bind_text(insert, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, blobs()[static_cast<std::size_t>(i)].data(), blob_size, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

void BM_SqliteInsert(benchmark::State &state)
{
    blobs();
    for (auto _ : state)
        fill_sqlite();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

void BM_ContainerRead(benchmark::State &state)
{
    fill_container("READ.RES", false);
    auto file = open_container("READ.RES", OPENEXISTING);
    TMEMBLOCK block;
    long bad = 0;
    for (auto _ : state) {
        for (int i : order()) {
            file->GETRESOURCEBLOCK(block, "BLOB", i);
            bad += block.GETMEMLENGTH() != blob_size;
        }
    }
    if (bad != 0)
        state.SkipWithError("a resource did not read back");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

void BM_SqliteRead(benchmark::State &state)
{
    fill_sqlite();
    sqlite3 *handle = nullptr;
    sqlite3_open(sqlite_path().c_str(), &handle);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(handle, "SELECT data FROM blobs WHERE name = ?", -1, &select, nullptr);
    char key[32];
    long bad = 0;
    for (auto _ : state) {
        for (int i : order()) {
            std::snprintf(key, sizeof key, "blob/%06d", i);
            sqlite3_bind_text(select, 1, key, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) {
                // Copy the blob out, as the container copies into a block.
                std::string copy(
                    static_cast<const char *>(sqlite3_column_blob(select, 0)), static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
                bad += copy.size() != blob_size;
            } else {
                ++bad;
            }
            sqlite3_reset(select);
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(handle);
    if (bad != 0)
        state.SkipWithError("a blob did not read back");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

void BM_ContainerOpen(benchmark::State &state)
{
    fill_container("OPEN.RES", false);
    for (auto _ : state) {
        auto file = open_container("OPEN.RES", OPENEXISTING);
        benchmark::DoNotOptimize(file->NUMBEROFRESOURCES("BLOB"));
    }
}

void BM_SqliteOpen(benchmark::State &state)
{
    fill_sqlite();
    for (auto _ : state) {
        sqlite3 *handle = nullptr;
        sqlite3_open(sqlite_path().c_str(), &handle);
        sqlite3_stmt *c = nullptr;
        sqlite3_prepare_v2(handle, "SELECT count(*) FROM blobs", -1, &c, nullptr);
        sqlite3_step(c);
        benchmark::DoNotOptimize(sqlite3_column_int(c, 0));
        sqlite3_finalize(c);
        sqlite3_close(handle);
    }
}

// One lookup and one read of a 64-byte resource, at a growing number of
// resources.
void BM_LookupAndRead(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string name = "GROW" + std::to_string(n / 1000) + ".RES";
    fill_container(name.c_str(), false, n, 64);
    auto file = open_container(name.c_str(), OPENEXISTING);
    std::mt19937 random(7);
    TMEMBLOCK block;
    for (auto _ : state) {
        const long id = static_cast<long>(random() % static_cast<unsigned>(n));
        benchmark::DoNotOptimize(file->RESOURCEEXISTS("BLOB", id));
        file->GETRESOURCEBLOCK(block, "BLOB", id);
    }
}

BENCHMARK(BM_SqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContainerAdd)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContainerAdd)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContainerOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupAndRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(folder(), error);
    return 0;
}
