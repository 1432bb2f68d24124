// The files fxhost is given are looked at before it reads or replaces them:
// an output that would destroy an input, is read-only or no regular file;
// an option's file that is too large, a folder or a device; a stream that
// is no image or never ends. Each is refused at once with one line naming
// the file, and every file in the folder is left as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <thread>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxhostfilechecks_e2e {

using namespace std::string_literals;

std::string Pass() { return ModulePath("fxtest_passthrough"); }

// What a folder holds: each entry's name, kind and (for a small file) bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> seen;
    for (const auto& e : fs::directory_iterator(folder)) {
        const fs::file_status st = fs::symlink_status(e.path());
        std::string what =
            std::to_string(static_cast<int>(st.type())) + " " + std::to_string(static_cast<unsigned>(st.permissions()));
        if (st.type() == fs::file_type::regular && fs::file_size(e.path()) < (1u << 20))
            what += " " + ReadFile(e.path().string());
        else if (st.type() == fs::file_type::regular)
            what += " size " + std::to_string(fs::file_size(e.path()));
        seen[e.path().filename().string()] = what;
    }
    return seen;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A file that holds `size` bytes of nothing without taking the disk.
void Sparse(const std::string& path, uint64_t size)
{
    WriteFile(path, "");
    fs::resize_file(path, size);
}

// Feeds a FIFO with `head` and then zeros until the reader closes it (or a
// bound far past any limit is reached, so a reader that never stops ends
// the test instead of hanging it).
class EndlessFifo {
public:
    EndlessFifo(const std::string& path, std::string head) : path_(path)
    {
        if (mkfifo(path.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        writer_ = std::thread([this, head = std::move(head)] { Feed(head); });
    }
    ~EndlessFifo() { Stop(); }
    // Waits for the writer; answers the bytes it wrote.
    uint64_t Stop()
    {
        if (writer_.joinable()) {
            // A run that never opened the FIFO: open and close it, which
            // lets the writer's open return and its first write fail.
            const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
            writer_.join();
        }
        return written_;
    }

private:
    void Feed(const std::string& head)
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const int fd = open(path_.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        std::string block = head;
        block.resize(1 << 16, '\0');
        while (written_ < (uint64_t(256) << 20)) {
            const ssize_t n = write(fd, block.data(), block.size());
            if (n <= 0)
                break;
            written_ += static_cast<uint64_t>(n);
            std::fill(block.begin(), block.end(), '\0');
        }
        close(fd);
        // The broken pipe's signal, held for this thread, is taken here.
        const timespec now{0, 0};
        sigtimedwait(&pipe, nullptr, &now);
    }

    std::string path_;
    std::thread writer_;
    uint64_t written_ = 0;
};

struct Refused {
    const char* name;
    // Makes the files in `d` and the arguments; answers the file the
    // message must name.
    std::function<std::string(const TempDir& d, std::vector<std::string>* args)> setup;
    const char* reason;
};

std::vector<std::string> RunOf(const TempDir& d, std::vector<std::string> options, const std::string& output = "")
{
    WritePam(d / "in.pam", TestPattern(6, 4, "RGB", 255));
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {Pass(), d / "in.pam"});
    if (!output.empty())
        args.push_back(output);
    return args;
}

const std::vector<Refused>& Cases()
{
    static const std::vector<Refused> cases = {
        // An output that names an input, however it is spelled.
        {"log_over_the_recording",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteFile(d / "rec.txt", "dRes long 5100\n");
             *a = RunOf(d, {"--replay", "--descriptor-in", d / "rec.txt", "--log", d / "rec.txt"}, d / "out.pam");
             return d / "rec.txt";
         },
         "is also given as --descriptor-in"},
        {"log_over_the_photograph_by_another_spelling",
         [](const TempDir& d, std::vector<std::string>* a) {
             fs::create_directory(d.Path() / "sub");
             *a = RunOf(d, {"--log", (d.Path() / "sub" / ".." / "in.pam").string()});
             return (d.Path() / "sub" / ".." / "in.pam").string();
         },
         "is also given as INPUT"},
        {"output_through_a_link_to_the_input",
         [](const TempDir& d, std::vector<std::string>* a) {
             fs::create_symlink("in.pam", d.Path() / "link.pam");
             *a = RunOf(d, {}, d / "link.pam");
             return d / "link.pam";
         },
         "is also given as INPUT"},
        {"parameters_over_the_mask_by_a_hard_link",
         [](const TempDir& d, std::vector<std::string>* a) {
             WritePam(d / "mask.pam", TestPattern(6, 4, "GRAYSCALE", 255));
             fs::create_hard_link(d.Path() / "mask.pam", d.Path() / "mask.bin");
             *a = RunOf(d, {"--mask", d / "mask.pam", "--params-out", d / "mask.bin"}, d / "out.pam");
             return d / "mask.bin";
         },
         "is also given as --mask"},
        {"descriptor_out_over_the_data_file",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteFile(d / "state.bin", "1234");
             *a = RunOf(d, {"--data-in", d / "state.bin", "--descriptor-out", d / "state.bin"}, d / "out.pam");
             return d / "state.bin";
         },
         "is also given as --data-in"},
        // Two outputs of one name, neither there yet: the last put in
        // place would replace the other.
        {"log_over_the_output",
         [](const TempDir& d, std::vector<std::string>* a) {
             *a = RunOf(d, {"--log", d / "out.pam"}, d / "out.pam");
             return d / "out.pam";
         },
         "is also given as OUTPUT"},
        {"data_over_the_parameters_by_another_spelling",
         [](const TempDir& d, std::vector<std::string>* a) {
             fs::create_directory(d.Path() / "sub");
             *a = RunOf(
                 d, {"--params-out", d / "state.bin", "--data-out", (d.Path() / "sub" / ".." / "state.bin").string()});
             return (d.Path() / "sub" / ".." / "state.bin").string();
         },
         "is also given as --params-out"},
        // Outputs fxhost may not replace.
        {"read_only_output",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteFile(d / "out.pam", "kept");
             fs::permissions(d.Path() / "out.pam", fs::perms(0444));
             *a = RunOf(d, {}, d / "out.pam");
             return d / "out.pam";
         },
         "is read-only"},
        {"read_only_recording",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteFile(d / "rec.txt", "dRes long 5100\n");
             fs::permissions(d.Path() / "rec.txt", fs::perms(0400));
             *a = RunOf(d, {"--replay", "--descriptor-out", d / "rec.txt"}, d / "out.pam");
             return d / "rec.txt";
         },
         "is read-only"},
        {"fifo_output",
         [](const TempDir& d, std::vector<std::string>* a) {
             mkfifo((d / "out.pam").c_str(), 0600);
             *a = RunOf(d, {}, d / "out.pam");
             return d / "out.pam";
         },
         "is a FIFO, not a regular file"},
        {"device_log",
         [](const TempDir& d, std::vector<std::string>* a) {
             *a = RunOf(d, {"--log", "/dev/full"}, d / "out.pam");
             return std::string("/dev/full");
         },
         "is a device, not a regular file"},
        // Option files that are too large, folders or devices.
        {"descriptor_past_16_mib",
         [](const TempDir& d, std::vector<std::string>* a) {
             Sparse(d / "rec.txt", (uint64_t(16) << 20) + 1);
             *a = RunOf(d, {"--replay", "--descriptor-in", d / "rec.txt"}, d / "out.pam");
             return d / "rec.txt";
         },
         "is larger than 16 MiB, too large for a descriptor file"},
        {"data_past_16_mib",
         [](const TempDir& d, std::vector<std::string>* a) {
             Sparse(d / "data.bin", (uint64_t(16) << 20) + 1);
             *a = RunOf(d, {"--data-in", d / "data.bin"}, d / "out.pam");
             return d / "data.bin";
         },
         "is larger than 16 MiB, too large for a data file"},
        {"exif_past_64_kib",
         [](const TempDir& d, std::vector<std::string>* a) {
             Sparse(d / "exif.bin", (uint64_t(64) << 10) + 1);
             *a = RunOf(d, {"--exif", d / "exif.bin"}, d / "out.pam");
             return d / "exif.bin";
         },
         "is larger than 64 KiB, too large for an EXIF block"},
        {"parameters_from_dev_zero",
         [](const TempDir& d, std::vector<std::string>* a) {
             *a = RunOf(d, {"--params-in", "/dev/zero"}, d / "out.pam");
             return std::string("/dev/zero");
         },
         "is a device, not a parameters file (give a file or a pipe)"},
        {"descriptor_folder",
         [](const TempDir& d, std::vector<std::string>* a) {
             fs::create_directory(d.Path() / "rec.txt");
             *a = RunOf(d, {"--replay", "--descriptor-in", d / "rec.txt"}, d / "out.pam");
             return d / "rec.txt";
         },
         "is a directory, not a descriptor file"},
        // A stream that holds no image is refused at its first bytes.
        {"input_from_dev_zero",
         [](const TempDir& d, std::vector<std::string>* a) {
             *a = {"run", Pass(), "/dev/zero", d / "out.pam"};
             return std::string("/dev/zero");
         },
         "not a supported image file"},
    };
    return cases;
}

class RefusedFiles : public ::testing::TestWithParam<Refused> {};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

TEST_P(RefusedFiles, OneLineNamingTheFileAndNothingTouched)
{
    const Refused& c = GetParam();
    TempDir dir;
    std::vector<std::string> args;
    const std::string named = c.setup(dir, &args);
    const auto before = Snapshot(dir.Path());
    // Copies of a stream would go here.
    const RunOutput run = RunFxhost(args, {{"TMPDIR", dir.Path().string()}});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err.rfind("fxhost: " + named + ": ", 0), 0u) << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
    EXPECT_EQ(Count(run.err, named), 1u) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Fxhost, RefusedFiles, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A classic little-endian TIFF of one directory at offset 8 holding these
// (tag, type, count, value or offset) entries.
std::string TiffOf(const std::vector<std::array<uint32_t, 4>>& entries)
{
    std::string bytes = "II*\0\x08\0\0\0"s;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(entries.size()), 2);
    for (const auto& [tag, type, count, value] : entries) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        put(value, 4);
    }
    put(0, 4);
    return bytes;
}

// Streams are read once, into a copy, but no further than a file of an
// image at the limit goes; an option's pipe no further than its limit. A
// TIFF is read up to the end its directories give, so what a producer
// sends after it is never read, or only up to its first directory when
// that holds no image.
TEST(FxhostStreams, EndlessPipesStopAtTheLimit)
{
    constexpr uint64_t kEndless = uint64_t(256) << 20, kAtOnce = uint64_t(1) << 20;
    const std::string tiff = [] {
        TempDir made;
        WritePam(made / "in.pam", TestPattern(6, 4, "RGB", 255));
        const RunOutput run = RunFxhost({"run", Pass(), made / "in.pam", made / "in.tif"});
        return run.exitCode == 0 ? ReadFile(made / "in.tif") : run.err;
    }();
    constexpr uint32_t kAscii = 2, kShort = 3, kLong = 4;
    const struct {
        const char* name;
        std::string head;
        std::vector<std::string> options;
        const char* reason;  // nullptr: the run reads the image
        uint64_t mostFed;
    } cases[] = {
        {"input",
         "\x89PNG\r\n\x1a\n",
         {"--max-megapixels", "0.001"},
         "goes on past 16 MiB, more than an image of 0.001",
         kEndless},
        // A TIFF that points to no directory, or to one past any file at
        // the limit, is refused from its header.
        {"input", "II*\0\0\0\0\0"s, {}, "its header points to no image (the first directory offset is 0)", kAtOnce},
        {"input",
         "MM\0+\0\x08\0\0\0\0\0\0\0\0\0\x04"s,
         {},
         "its header points to no image (the first directory offset is 4)",
         kAtOnce},
        {"input",
         "II*\0\0\0\0\xF0"s,
         {"--max-megapixels", "1"},
         "its first TIFF image directory lies 3840 MiB in, past what a file of an image of 1 megapixels takes",
         kAtOnce},
        {"descriptor", "dRes long 5100\n", {"--replay", "--descriptor-in"}, "is larger than 16 MiB", kEndless},
        // A whole TIFF with more after it; an empty first directory; one
        // without strips, whose text lies 40 MiB in; one whose strip lies
        // past the limit.
        {"input", tiff, {}, nullptr, kAtOnce},
        {"input", "II*\0\x08\0\0\0\0\0\0\0\0\0"s, {}, "damaged TIFF", kAtOnce},
        {"input",
         TiffOf({{{256, kShort, 1, 1000}, {257, kShort, 1, 1000}, {270, kAscii, 100, 40u << 20}}}),
         {},
         "is missing required \"StripOffsets\"",
         kAtOnce},
        {"input",
         TiffOf({{{256, kShort, 1, 1000}, {257, kShort, 1, 1000}, {273, kLong, 1, 0xF0000000}, {279, kLong, 1, 100}}}),
         {"--max-megapixels", "1"},
         "its first TIFF image reaches 3840 MiB in, past what a file of an image of 1 megapixels takes",
         kAtOnce},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + (c.reason ? c.reason : "read"));
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(6, 4, "RGB", 255));
        const std::string fifo = dir / "fifo";
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const bool isInput = std::string(c.name) == "input";
        if (!isInput)
            args.push_back(fifo);
        args.insert(args.end(), {Pass(), isInput ? fifo : dir / "in.pam", dir / "out.pam"});
        EndlessFifo feeder(fifo, c.head);
        const RunOutput run = RunFxhost(args, {{"TMPDIR", dir.Path().string()}});
        const uint64_t fed = feeder.Stop();
        fs::remove(fifo);
        EXPECT_LT(fed, c.mostFed);
        if (!c.reason) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
            EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"in.pam", "out.pam"})) << "a copy was left";
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err.rfind("fxhost: " + fifo + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"in.pam"}) << "a copy was left behind";
    }
}

// "-" as INPUT is standard input, a file or a pipe.
TEST(FxhostStreams, DashReadsStandardInput)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(6, 4, "RGB", 255));
    const std::string bytes = ReadFile(dir / "in.pam");
    const int kept = dup(0);
    ASSERT_GE(kept, 0);
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "file");
        int ends[2] = {-1, -1};
        if (pipe) {
            ASSERT_EQ(::pipe(ends), 0);
            ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            close(ends[1]);
        } else {
            ends[0] = open((dir / "in.pam").c_str(), O_RDONLY);
        }
        dup2(ends[0], 0);
        close(ends[0]);
        const RunOutput run = RunFxhost({"run", Pass(), "-", dir / "out.pam"}, {{"TMPDIR", dir.Path().string()}});
        dup2(kept, 0);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(dir / "out.pam"), bytes);
        fs::remove(dir / "out.pam");
    }
    close(kept);
}

// A state file may be read and written back in one run, and a byte-order
// mark does not spoil a recording; an EXIF file of a full segment is taken.
TEST(FxhostStateFiles, ReadAndReplacedInOneRun)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(6, 4, "RGB", 255));
    WriteFile(dir / "rec.txt",
              "\xEF\xBB\xBF"
              "dRes long 5100\np000 TEXT int:fxtest.runs=4\n");
    Sparse(dir / "exif.bin", uint64_t(64) << 10);
    const RunOutput run =
        RunFxhost({"run", "--replay", "--descriptor-in", dir / "rec.txt", "--descriptor-out", dir / "rec.txt", "--exif",
                   dir / "exif.bin", Pass(), dir / "in.pam", dir / "out.pam"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RecordedItems(dir / "rec.txt"), "dRes long 5100\np000 TEXT int:fxtest.runs=1\n");
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
}

}  // namespace fxhostfilechecks_e2e
