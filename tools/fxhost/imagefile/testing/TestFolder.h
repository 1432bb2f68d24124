// A scratch folder for a test's files, removed with everything in it, and
// whole-file reads and writes of bytes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace fxhost::testfiles {

class TestFolder {
public:
    TestFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "fxhosttest.XXXXXX").string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp");
        dir_ = templ;
    }
    ~TestFolder() { std::filesystem::remove_all(dir_); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    std::string operator/(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

inline std::string Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void Save(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace fxhost::testfiles
