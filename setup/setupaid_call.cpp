// setupaid-call: how the package's install step calls the installer action.
// Loads libsetupaid.so from its own folder, calls ISDLL4SVTUNER200 and
// prints the code. Always exits 0 so that installing never fails over it.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

int main() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return 0;
    const auto library = (self.parent_path() / "libsetupaid.so").string();
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "setupaid-call: %s\n", dlerror());
        return 0;
    }
    using Action = int32_t (*)();
    const auto action = reinterpret_cast<Action>(dlsym(handle, "ISDLL4SVTUNER200"));
    if (action == nullptr) {
        std::fprintf(stderr, "setupaid-call: %s has no ISDLL4SVTUNER200\n", library.c_str());
    } else {
        std::printf("%d\n", static_cast<int>(action()));
    }
    dlclose(handle);
    return 0;
}
