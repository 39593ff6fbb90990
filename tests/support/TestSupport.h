#pragma once
// Helpers shared by the test binaries.

#include <filesystem>
#include <string>

namespace hh::test {

// A fresh, empty directory under the system's temporary directory.
std::filesystem::path makeTempDir(const std::string& label);

}  // namespace hh::test
