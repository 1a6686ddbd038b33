// The floor under the game loader: what reading and parsing the cached
// documents costs at the least. Each file is read with plain system calls
// into one buffer that is reused (grown when a file is larger) and parsed in
// place with the options the loader uses; nothing is extracted. The loader
// cannot be faster than this on one thread; what it spends beyond it is its
// own work.
//
//   bench_floorparse DIR [THREADS]
//
// DIR's *.xml files, in name order. THREADS (default 1) splits the files
// among that many threads, each with its own buffer and document, to show
// what the cores give on the same work.

#include <pugixml.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

bool listXmlFiles(const std::string &dir, std::vector<std::string> &files)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return false;
    while (const dirent *e = readdir(d)) {
        const size_t len = std::strlen(e->d_name);
        if (len > 4 && std::strcmp(e->d_name + len - 4, ".xml") == 0)
            files.push_back(dir + '/' + e->d_name);
    }
    closedir(d);
    // Directory order is arbitrary; sorted, every run reads in the same order.
    std::sort(files.begin(), files.end());
    return true;
}

struct Tally
{
    size_t parsed = 0;
    size_t failed = 0;
    unsigned long long bytes = 0;
};

// One worker: its own buffer and document, files taken from a shared counter.
class Worker
{
public:
    void run(const std::vector<std::string> &files, std::atomic<size_t> &next)
    {
        for (size_t i = next++; i < files.size(); i = next++)
            parseOne(files[i]);
    }
    const Tally &tally() const { return m_tally; }

private:
    // Reads the whole file into the buffer; the size comes from fstat.
    bool readWhole(const std::string &path, size_t &size)
    {
        m_error = 0;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            m_error = errno;
            return false;
        }
        struct stat st
        {
        };
        bool ok = fstat(fd, &st) == 0 && st.st_size >= 0;
        if (!ok)
            m_error = errno;
        size = ok ? size_t(st.st_size) : 0;
        if (ok && size > m_capacity) {
            // Grown with some room, so a run of slightly larger files does
            // not reallocate every time.
            m_capacity = size + size / 2;
            m_buffer.reset(new char[m_capacity]);
        }
        size_t got = 0;
        while (ok && got < size) {
            const ssize_t n = read(fd, m_buffer.get() + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Shorter than fstat said: the file changed under us; parse
                // what is there rather than stale bytes.
                if (n < 0) {
                    m_error = errno;
                    ok = false;
                }
                break;
            }
            got += size_t(n);
        }
        size = got;
        close(fd);
        return ok;
    }

    void parseOne(const std::string &path)
    {
        size_t size = 0;
        if (!readWhole(path, size)) {
            std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), std::strerror(m_error));
            ++m_tally.failed;
            return;
        }
        m_tally.bytes += size;
        const pugi::xml_parse_result result = m_doc.load_buffer_inplace(
            m_buffer.get(), size, pugi::parse_default, pugi::encoding_auto);
        if (result) {
            ++m_tally.parsed;
        } else {
            std::fprintf(stderr, "%s: %s at offset %lld\n", path.c_str(), result.description(),
                         static_cast<long long>(result.offset));
            ++m_tally.failed;
        }
    }

    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    int m_error = 0;
    pugi::xml_document m_doc;
    Tally m_tally;
};

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s DIR [THREADS]\n", argv[0]);
        return 2;
    }
    int threads = 1;
    if (argc == 3) {
        char *end = nullptr;
        const long n = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || n < 1 || n > 256) {
            std::fprintf(stderr, "THREADS must be a number from 1 to 256, not \"%s\"\n", argv[2]);
            return 2;
        }
        threads = int(n);
    }
    std::vector<std::string> files;
    if (!listXmlFiles(argv[1], files)) {
        std::fprintf(stderr, "cannot list %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    std::vector<Worker> workers(static_cast<size_t>(threads));
    std::atomic<size_t> next{0};
    if (threads == 1) {
        workers[0].run(files, next);
    } else {
        std::vector<std::thread> pool;
        for (auto &w : workers)
            pool.emplace_back([&w, &files, &next] { w.run(files, next); });
        for (auto &t : pool)
            t.join();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;

    Tally all;
    for (const auto &w : workers) {
        all.parsed += w.tally().parsed;
        all.failed += w.tally().failed;
        all.bytes += w.tally().bytes;
    }
    std::printf("floor: %zu files parsed, %zu failed, %.1f MB, %d thread%s, %.3f s wall, %.3f s "
                "CPU\n",
                all.parsed, all.failed, double(all.bytes) / 1e6, threads, threads == 1 ? "" : "s",
                wall, cpu);
    return all.failed == 0 && all.parsed == files.size() ? 0 : 1;
}
