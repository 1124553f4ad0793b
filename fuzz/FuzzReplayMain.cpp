// Runs a fuzz entry over its seeds once, without libFuzzer: every file named on the command line,
// and every file below every folder named there, in path order. A seed that crashes or aborts the
// entry ends the program abnormally, so the test fails on the input that did it (printed first).
// Nothing is searched for: this is the regression run of the corpora, built by the ordinary
// compiler.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Entries that set something up once define it; the others leave it out.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> fuzzReplaySeedFiles(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    for (int index = 1; index < argc; ++index) {
        const std::filesystem::path path(argv[index]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(path)) {
            files.push_back(path);
        } else {
            std::fprintf(stderr, "No seeds at %s\n", path.c_str());
            std::exit(2);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const std::vector<std::filesystem::path> files = fuzzReplaySeedFiles(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "No seed files given\n");
        return 2;
    }
    double slowest = 0;
    std::string slowestName;
    for (const auto& file : files) {
        std::ifstream stream(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        if (!stream.eof() && stream.fail()) {
            std::fprintf(stderr, "Cannot read %s\n", file.c_str());
            return 2;
        }
        // Named before the run, so that a crash's output says which seed it was.
        std::fprintf(stderr, "%s\n", file.c_str());
        std::fflush(stderr);
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > slowest) {
            slowest = seconds;
            slowestName = file.string();
        }
    }
    std::printf("%zu seeds replayed; slowest %.3f s (%s)\n", files.size(), slowest, slowestName.c_str());
    return 0;
}
