// Small reads through TFILE, as resource containers make them: opened and
// closed around each read, secured (held open), and the host's pread on the
// same file as the yardstick. Reported per read; compare the ratios.
#include <kozsys2.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A 1 MB file in a scratch folder three levels deep, as a drive path.
struct Sample {
    Sample()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kozsys-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string it is given, so the pattern has
        // to be writable.
        root = mkdtemp(pattern.data());
        std::filesystem::create_directories(root + "/Data/Letters/Archive");
        host = root + "/Data/Letters/Archive/sample.bin";
        // The stream is a temporary, closed at the end of this statement, so the whole megabyte is
        // written out before a benchmark opens the file.
        std::ofstream(host, std::ios::binary) << std::string(1 << 20, 'x');
        std::string place = koz::drive_notation(root + "/Data/Letters/Archive");
        disk = new TDISK(place.c_str());
        path = new TPATH((place + "\\").c_str());
    }
    ~Sample()
    {
        // The objects go in the reverse order of their making, and the folder they refer to goes
        // last.
        delete path;
        delete disk;
        std::filesystem::remove_all(root);
    }
    // A copy would delete the same disk and path a second time.
    Sample(const Sample &) = delete;
    Sample &operator=(const Sample &) = delete;
    std::string root;
    std::string host;
    TDISK *disk;
    TPATH *path;
};

Sample &sample()
{
    // Built on the first call and shared by all benchmarks. Each of them calls it before its loop
    // or has the file made by then.
    static Sample s;
    return s;
}

void read_opened_each_time(benchmark::State &state)
{
    TFILE file("sample.bin", sample().path, sample().disk, OPENEXISTING);
    char buffer[32];
    long at = 0;
    for (auto _ : state) {
        file.SETFILEPOS(at, FROMSTART);
        benchmark::DoNotOptimize(file.READ(buffer, sizeof buffer));
        // Steps through 256 places, 4096 bytes apart, and wraps to 0 after 1,044,480, so a read of
        // 32 bytes never reaches the end of the file.
        at = (at + 4096) % (1 << 20);
    }
}
BENCHMARK(read_opened_each_time);

void read_secured(benchmark::State &state)
{
    TFILE file("sample.bin", sample().path, sample().disk, OPENEXISTING);
    // Called once outside the loop, so the rounds measure seeking and reading without the cost of
    // opening.
    file.SECURE();
    char buffer[32];
    long at = 0;
    for (auto _ : state) {
        file.SETFILEPOS(at, FROMSTART);
        benchmark::DoNotOptimize(file.READ(buffer, sizeof buffer));
        at = (at + 4096) % (1 << 20);
    }
    file.UNSECURE();
}
BENCHMARK(read_secured);

void host_pread(benchmark::State &state)
{
    int fd = open(sample().host.c_str(), O_RDONLY);
    char buffer[32];
    long at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pread(fd, buffer, sizeof buffer, at));
        at = (at + 4096) % (1 << 20);
    }
    close(fd);
}
BENCHMARK(host_pread);

// The yardstick for read_opened_each_time, with open and close inside the loop; host_pread is the
// one for read_secured.
void host_open_pread_close(benchmark::State &state)
{
    char buffer[32];
    long at = 0;
    for (auto _ : state) {
        int fd = open(sample().host.c_str(), O_RDWR);
        benchmark::DoNotOptimize(pread(fd, buffer, sizeof buffer, at));
        close(fd);
        at = (at + 4096) % (1 << 20);
    }
}
BENCHMARK(host_open_pread_close);

} // namespace

BENCHMARK_MAIN();
