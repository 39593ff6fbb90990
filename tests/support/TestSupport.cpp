/*
 * Makes temporary directories whose names differ between calls and between running processes.
 */
#include "tests/support/TestSupport.h"

#include <unistd.h>

#include <atomic>

namespace hh::test {

std::filesystem::path makeTempDir(const std::string& label) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("hh-test-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left files here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace hh::test
