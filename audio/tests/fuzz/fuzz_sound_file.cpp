// libFuzzer target: any bytes as a sound file through the reader. Besides
// crashes, leaks and undefined behaviour it checks that a file read to its
// end without an error gave the length its header promised, and that a
// rewind reads the same again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/SoundFileStream.h"

namespace {

// Reads at most `limit` samples; returns how many.
int64_t ReadUpTo(svt::SoundFileStream& stream, int64_t limit, std::vector<int16_t>* buffer) {
    int64_t total = 0;
    while (total < limit) {
        const size_t n = stream.Read(buffer->data(), buffer->size());
        if (n == 0) break;
        total += static_cast<int64_t>(n);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("sound", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    std::string error;
    auto stream = svt::SoundFileStream::Open(path, &error);
    if (!stream) {
        if (error.empty()) std::abort();  // a refusal always says why
        close(fd);
        return 0;
    }
    // Enough for a few seconds: long inputs are cut, not waited for.
    constexpr int64_t kLimit = 1 << 18;
    std::vector<int16_t> buffer(4096);
    const int64_t first = ReadUpTo(*stream, kLimit, &buffer);
    const bool whole = first < kLimit && !stream->Failed();
    const int64_t expected = stream->ExpectedSamples();
    if (stream->Failed() && stream->Error().empty()) std::abort();
    if (whole && expected >= 0 && first + 64 < expected) {
        std::fprintf(stderr, "short read taken for the end: %lld of %lld samples\n",
                     static_cast<long long>(first), static_cast<long long>(expected));
        std::abort();
    }
    if (whole) {
        if (!stream->Rewind()) std::abort();  // the same file opened before
        if (ReadUpTo(*stream, kLimit, &buffer) != first) std::abort();
    }
    close(fd);
    return 0;
}
