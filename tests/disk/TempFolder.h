#pragma once
// A folder of its own under the system's temporary folder, with a cars folder
// in it, gone with everything in it when the test is done.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace skidpelt::test {

struct TempFolder {
    TempFolder() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("skidpelt-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "cars");
        path = std::filesystem::canonical(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

}  // namespace skidpelt::test
