/*
 * mkdtemp fills in the XXXXXX with a unique name; the destructor removes the whole tree, ignoring
 * errors.
 */
#include "testsupport/TempDir.h"

#include <cstdlib>

namespace svt::test {

TempDir::TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "svt-test-XXXXXX").string();
    if (mkdtemp(name.data())) path_ = name;  // mode 0700
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace svt::test
