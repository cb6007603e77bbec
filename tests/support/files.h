#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mervane::testing {

// The whole of a file as bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A path in the temporary directory of this process and test alone, removed
// again at the end. With `text`, the file starts out holding it; without, it
// does not exist yet.
class ScratchFile {
public:
    ScratchFile() : path_(MakePath()) {}
    explicit ScratchFile(const std::string& text) : ScratchFile() { std::ofstream(path_, std::ios::binary) << text; }
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    std::string Path() const { return path_.string(); }

private:
    static std::filesystem::path MakePath()
    {
        // Several in one test each get their own.
        static int made = 0;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "mervane_" + std::to_string(getpid()) + "_" + std::to_string(++made);
        if (test)
            name += std::string("_") + test->test_suite_name() + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
        return std::filesystem::path(::testing::TempDir()) / name;
    }

    std::filesystem::path path_;
};

}  // namespace mervane::testing
