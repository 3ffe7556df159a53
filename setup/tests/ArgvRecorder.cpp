// A program for the launcher tests: writes its own path and its arguments,
// one a line, to $SVT_RECORD_FILE and exits with status 7, which the
// launcher itself never returns.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* out = std::getenv("SVT_RECORD_FILE");
    if (out == nullptr) return 1;
    FILE* file = std::fopen(out, "w");
    if (file == nullptr) return 1;
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::fprintf(file, "%s\n", n > 0 ? self : "?");
    for (int i = 0; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
    return 7;
}
