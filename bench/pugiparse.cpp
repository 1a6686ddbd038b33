// Bare-parse baseline for the game loader benchmark: reads each document and
// parses it with pugixml's default options, nothing more. Whatever the loader
// spends beyond this is its own work (field extraction, line assembly, files).
//
// Usage: bench_pugiparse PATH...   (a PATH that is a folder stands for its *.xml files)

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Expands the arguments in their order: a folder becomes its regular files whose extension is
// exactly ".xml", sorted by path, so a file named A.XML is left out; any other argument is taken
// as it stands, even one that does not exist, and readWhole reports it later.
std::vector<fs::path> collectFiles(int argc, char **argv)
{
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        // The error_code overloads keep a path that cannot be checked from throwing: it counts as
        // not a folder, and a folder that cannot be opened yields no entries.
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> inFolder;
            for (const auto &entry : fs::directory_iterator(arg, ec)) {
                if (entry.is_regular_file() && entry.path().extension() == ".xml")
                    inFolder.push_back(entry.path());
            }
            // Directory order is arbitrary; sort so runs are comparable.
            std::sort(inFolder.begin(), inFolder.end());
            files.insert(files.end(), inFolder.begin(), inFolder.end());
        } else {
            files.push_back(arg);
        }
    }
    return files;
}

// Returns false when the file cannot be opened or a read error sets badbit; reaching the end of
// the file sets only eofbit and failbit, so those are not checked.
bool readWhole(const fs::path &path, std::string &buffer)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Binary mode and streambuf iterators give the raw bytes with no newline translation, so
    // parser offsets match the file.
    buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 for a usage error keeps it apart from 1, which means a file failed.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    const std::vector<fs::path> files = collectFiles(argc, argv);

    using Clock = std::chrono::steady_clock;
    // parseTime adds up only the load_buffer intervals, while total also covers reading; listing
    // the folders happens before start and is in neither.
    Clock::duration parseTime{};
    std::size_t parsed = 0;
    std::size_t failed = 0;
    unsigned long long bytes = 0;
    std::string buffer;

    const auto start = Clock::now();
    for (const auto &path : files) {
        if (!readWhole(path, buffer)) {
            std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
            ++failed;
            continue;
        }
        // Bytes are counted for every file read, including those that then fail to parse.
        bytes += buffer.size();
        const auto parseStart = Clock::now();
        // A new document for each file, so no tree carries over; it is destroyed at the end of the
        // iteration, outside the parse interval but inside total.
        pugi::xml_document doc;
        const pugi::xml_parse_result result =
            doc.load_buffer(buffer.data(), buffer.size(), pugi::parse_default);
        parseTime += Clock::now() - parseStart;
        if (result) {
            ++parsed;
        } else {
            std::fprintf(stderr, "%s: %s at offset %lld\n", path.string().c_str(),
                         result.description(), static_cast<long long>(result.offset));
            ++failed;
        }
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    const double parseOnly = std::chrono::duration<double>(parseTime).count();

    std::printf("pugixml: %zu files parsed, %zu failed, %.1f MB, %.3f s in all (%.3f s parsing)",
                parsed, failed, static_cast<double>(bytes) / 1e6, total, parseOnly);
    // Guards the rate against a zero duration, for example when no paths were collected.
    if (total > 0)
        std::printf(", %.0f files/s", static_cast<double>(parsed) / total);
    std::printf("\n");
    // An empty file list ends with 0; any unreadable or unparsable file makes it 1.
    return failed == 0 ? 0 : 1;
}
