// The peak memory of an import that moves the textures behind it: a 2048 x 2048 32-bit picture
// over a 1024 x 1024 texture, with TAIL_MB of 1024 x 1024 textures behind it (60 by default).
// The fixture is written by a child process, so that its bytes never count; the program prints
// its peak resident size before and after the import. Run it under /usr/bin/time -v as well.
// Usage: import_peak_memory [TAIL_MB]
#include "codecs/bmp.h"
#include "editing/document.h"
#include "tests/support/txd_builder.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void writeFixture(const std::string& path, const std::string& bmp, int tailMegabytes)
{
    DictionarySpec spec;
    spec.textures.push_back({.name = "first", .depth = 32, .width = 1024, .height = 1024});
    for (int i = 0; i < tailMegabytes / 4; ++i)
        spec.textures.push_back({.name = std::to_string(i), .depth = 32, .width = 1024, .height = 1024,
                                 .seed = static_cast<uint8_t>(i)});
    writeFile(path, buildDictionary(spec));
    Bitmap picture(PixelFormat::Bits32, 2048, 2048);
    for (size_t i = 0; i < picture.byteCount(); ++i) picture.bits()[i] = static_cast<uint8_t>(i * 7);
    saveBmp(picture, bmp);
}

}  // namespace

int main(int argc, char** argv)
{
    const int tail = argc > 1 ? std::atoi(argv[1]) : 60;
    TempDir dir;
    const std::string path = dir.file("big.txd"), bmp = dir.file("in.bmp");
    const pid_t child = fork();
    if (child == 0) {
        writeFixture(path, bmp, tail);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || status != 0) {
        std::cerr << "the fixture could not be written\n";
        return 1;
    }
    Document document;
    document.open(path);
    const long before = peakKilobytes();
    document.importPicture(0, bmp, {});
    const long after = peakKilobytes();
    std::cout << "dictionary " << std::filesystem::file_size(path) / (1 << 20) << " MB, " << tail
              << " MB moved; picture 16 MB as read and 16 MB as encoded\n"
              << "peak resident before the import " << before / 1024 << " MB, after " << after / 1024
              << " MB: the import added " << (after - before) / 1024 << " MB\n";
    return 0;
}
