// Replays fuzz inputs without libFuzzer: every argument is a file or a folder
// of files, each fed once to LLVMFuzzerTestOneInput.  The run is deterministic
// and ends with a "N passed, M failed" line.  An input fails when the target
// answers other than 0 or -1 (libFuzzer's "keep" and "reject"); a crash is
// caught by the sanitizers, which end the process with an error.  No input at
// all is a failure too: a corpus folder that is empty or misnamed proves
// nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// True when the target accepted the input.
static bool ReplayFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", p.string().c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int r = LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (r != 0 && r != -1) {
        std::fprintf(stderr, "%s: the target answered %d\n", p.string().c_str(), r);
        return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    int passed = 0;
    int failed = 0;
    auto replay = [&](const std::filesystem::path& f) { ReplayFile(f) ? ++passed : ++failed; };
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) replay(f);
        } else if (std::filesystem::is_regular_file(p)) {
            replay(p);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    if (passed + failed == 0) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
