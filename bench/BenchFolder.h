#pragma once
// A fresh folder under the system's temporary folder for one benchmark's files, removed with
// everything in it when the benchmark ends.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class BenchFolder {
public:
    explicit BenchFolder(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    std::string File(const char* name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

}  // namespace bench
