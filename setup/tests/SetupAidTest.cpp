// The installer action through dlopen/dlsym, as an installer calls it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testsupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Action = int32_t (*)();

std::string Read(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

class SetupAid : public ::testing::Test {
  protected:
    void SetUp() override {
        // Never closed: the library brings Qt along, which is not made to be unloaded.
        void* library = dlopen(SVT_SETUPAID, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        action_ = reinterpret_cast<Action>(dlsym(library, "ISDLL4SVTUNER200"));
        ASSERT_NE(action_, nullptr);
    }
    void TearDown() override { unsetenv("SVT_SYSTEM_CONFIG_DIR"); }

    Action action_ = nullptr;
    svt::test::TempDir temp_;
    fs::path dir_ = temp_.Path();
};

TEST_F(SetupAid, RecordsTheCodeAsDecimalTextAndKeepsOtherValues) {
    std::ofstream(dir_ / "Sonvale.conf") << "[General]\nDXVER=1792\nOther=kept\n";
    setenv("SVT_SYSTEM_CONFIG_DIR", dir_.c_str(), 1);
    const int32_t code = action_();
    EXPECT_EQ(code, 2048);  // this machine has what the tuner needs
    const std::string text = Read(dir_ / "Sonvale.conf");
    EXPECT_NE(text.find("DXVER=" + std::to_string(code) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Other=kept"), std::string::npos) << text;
}

TEST_F(SetupAid, AnUnwritableLocationStillReturnsTheCode) {
    // A folder below a plain file cannot be made, not even by root.
    std::ofstream(dir_ / "plain") << "x";
    const fs::path blocked = dir_ / "plain" / "etc";
    setenv("SVT_SYSTEM_CONFIG_DIR", blocked.c_str(), 1);
    EXPECT_EQ(action_(), 2048);
    EXPECT_FALSE(fs::exists(blocked / "Sonvale.conf"));
}

}  // namespace
