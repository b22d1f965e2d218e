// A harness without libFuzzer: each seed of the corpus folders given is fed to it once, as the
// fuzzer would, so that `make test` runs every harness on its seeds. A harness that fails on a
// seed aborts, which fails the test; so do no seeds at all.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    std::vector<std::filesystem::path> sementes;
    for (int i = 1; i < argc; ++i)
        for (const auto &e : std::filesystem::directory_iterator(argv[i]))
            if (e.is_regular_file())
                sementes.push_back(e.path());
    std::sort(sementes.begin(), sementes.end());
    if (sementes.empty()) {
        std::fprintf(stderr, "nenhuma semente para repetir\n");
        return 1;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (const auto &s : sementes) {
        std::ifstream f(s, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::printf("%s\n", s.filename().c_str());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("%zu sementes sem falhas\n", sementes.size());
    return 0;
}
