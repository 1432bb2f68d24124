/*
 * Gives a test its own uniquely named folder on the real file system and deletes it with the
 * object. The constructor creates the folder, and the helpers take paths relative to it and join
 * them to the root before they touch the disk. The helpers are const because they change the disk
 * and not the object. In SetupFixture the tree is the first member, so the folder exists before
 * the members built on its paths and is removed after they are gone.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace setup {

// A temporary folder for test fixtures, removed with everything in it.
class TempTree {
public:
    TempTree()
    {
        // mkdtemp needs the six X's at the very end and overwrites them in place, so the pattern
        // has to be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "setup-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        // Only now does the text hold the real name. If mkdtemp fails, the constructor has thrown
        // already and no destructor runs, so there is nothing to remove.
        root_ = pattern;
    }
    ~TempTree()
    {
        // The overload with an error code reports a failed removal without throwing, since an
        // exception leaving a destructor would end the test program. Symbolic links are removed as
        // links, so a target outside the tree stays.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Two copies would own one folder, and the first to be destroyed would delete it under the
    // other. Declaring these also leaves the class without a move.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The argument must not begin with a slash: joining an absolute path drops the root and yields
    // that path itself.
    std::filesystem::path Path(std::string_view relative) const { return root_ / relative; }
    // The root as a folder text ending in "/".
    std::string Folder() const { return root_.string() + "/"; }

    std::filesystem::path Write(std::string_view relative, std::string_view content) const
    {
        const auto path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read as soon as the method returns. Binary mode and truncation
        // leave exactly the given bytes, even over a longer old file.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    }
    std::filesystem::path MakeDir(std::string_view relative) const
    {
        const auto path = Path(relative);
        std::filesystem::create_directories(path);
        return path;
    }
    void Link(std::string_view relative, const std::filesystem::path& target) const
    {
        const auto path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        // The target is stored as given and need not exist, which lets a test build a dangling
        // link. A name already taken makes this throw.
        std::filesystem::create_symlink(target, path);
    }
    std::string Read(std::string_view relative) const
    {
        // A file that cannot be opened reads as empty text, so use Exists to tell a missing file
        // from an empty one.
        std::ifstream in(Path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Exists(std::string_view relative) const
    {
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link counts as existing. A
        // missing path gives false and does not throw.
        return std::filesystem::exists(std::filesystem::symlink_status(Path(relative), ec));
    }

private:
    std::filesystem::path root_;
};

}  // namespace setup
