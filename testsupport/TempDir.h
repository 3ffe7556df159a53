// A private folder for one test under the system's temporary folder, with a
// name no other test process shares; it goes, with all it holds, when the
// object does.
#pragma once

#include <filesystem>
#include <string>

namespace svt::test {

class TempDir {
  public:
    TempDir();  // Path() is empty when the folder could not be made
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` inside the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace svt::test
