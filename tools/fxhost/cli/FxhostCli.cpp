#include "FxhostCli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <new>
#include <set>
#include <string>
#include <vector>
#include <system_error>
#include <thread>

#include "RunOptions.h"
#include "filterhost/Descriptor.h"
#include "filterhost/FilterHost.h"
#include "filterhost/HostLog.h"
#include "filterhost/ModeConversion.h"
#include "filterhost/PluginModule.h"
#include "fxcommon/MessageQuote.h"
#include "fxcommon/Parallel.h"
#include "imagefile/CodecTable.h"
#include "imagefile/ImageFile.h"
#include "imagefile/Metadata.h"
#include "imagefile/TempOutput.h"

namespace fxhost {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitModuleError = 3;
constexpr int kExitCancelled = 4;

// Where the effects and their keys are listed for people writing descriptors.
constexpr const char* kEffectsList = "docs/effects.md";

int Fail(const std::string& subject, const std::string& reason, int status = kExitFailure)
{
    std::fprintf(stderr, "fxhost: %s: %s\n", subject.c_str(), reason.c_str());
    return status;
}

constexpr size_t kMaxStateFile = size_t(16) << 20;  // descriptor, parameters, data
constexpr size_t kMaxExif = size_t(64) << 10;       // what a JPEG segment holds

std::string SizeText(size_t bytes)
{
    return bytes >= (size_t(1) << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes >> 10) + " KiB";
}

// A file given to an option, read whole. What is not a regular file or a
// pipe (a folder, /dev/zero, a terminal), or larger than `most` bytes, is
// refused before it is read: `what` names what the file should hold.
bool ReadOptionFile(const std::string& path, const std::string& what, size_t most, std::string* bytes,
                    std::string* error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct Closed {
        int fd;
        ~Closed() { close(fd); }
    } closed{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    const std::string tooLarge = "is larger than " + SizeText(most) + ", too large for " + what;
    if (S_ISDIR(st.st_mode)) {
        *error = "is a directory, not " + what;
        return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        *error = "is " + std::string(S_ISSOCK(st.st_mode) ? "a socket" : "a device") + ", not " + what +
                 " (give a file or a pipe)";
        return false;
    }
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > most) {
        *error = tooLarge;
        return false;
    }
    // A pipe is read up to one byte past the limit, to tell it went on.
    bytes->clear();
    std::vector<char> block(1 << 16);
    for (;;) {
        const ssize_t n = read(fd, block.data(), std::min(block.size(), most + 1 - bytes->size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = std::strerror(errno);
            return false;
        }
        if (n == 0)
            return true;
        bytes->append(block.data(), static_cast<size_t>(n));
        if (bytes->size() > most) {
            *error = tooLarge;
            return false;
        }
    }
}

// The bytes in the temporary file, which is left pending for the caller
// to commit.
bool WriteTemp(const TempOutput& temp, const std::string& bytes, std::string* error)
{
    if (!temp.Ok(error))
        return false;
    std::ofstream out(temp.Path(), std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = std::strerror(errno);
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        *error = "write error";
        return false;
    }
    return true;
}

// Written through a temporary name, like the images. The name is a fresh
// one, so no file of the user's beside the target is overwritten.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error)
{
    TempOutput temp(path);
    return WriteTemp(temp, bytes, error) && temp.Commit(error);
}

// Why an output that exists cannot be replaced, or "": fxhost writes
// regular files only, and leaves one its owner made read-only as it is.
std::string OutputProblem(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "";  // a new file (a link to none is made through)
    if (S_ISDIR(st.st_mode))
        return "is a directory; give a file name for the output";
    if (!S_ISREG(st.st_mode))
        return std::string("is ") +
               (S_ISFIFO(st.st_mode)   ? "a FIFO"
                : S_ISSOCK(st.st_mode) ? "a socket"
                                       : "a device") +
               ", not a regular file; fxhost writes its outputs to files only";
    if ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)
        return "is read-only; make it writable (chmod u+w) or give another name";
    return "";
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether two outputs would be written to one file, which may not exist
// yet: the one put in place last would replace the other.
bool SamePlace(const std::string& a, const std::string& b)
{
    if (SameFile(a, b))
        return true;
    std::error_code ea, eb;
    const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path pb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && pa == pb;
}

// Every output checked before anything is read or written: each must be
// one fxhost may replace, and none the file of an input, which it would
// replace (a link or another spelling of the name too). A state file may
// be written over the one it was read from (--data-in and --data-out the
// same file): it is read whole before the run and replaced after.
bool OutputsUsable(const HostOptions& o, std::string* named, std::string* error)
{
    struct File {
        const char* option;
        const std::string& path;
    };
    const File inputs[] = {{"MODULE", o.module},
                           {"INPUT", o.input},
                           {"--mask", o.maskFile},
                           {"--exif", o.exifFile},
                           {"--params-in", o.paramsIn},
                           {"--data-in", o.dataIn},
                           {"--descriptor-in", o.descriptorIn}};
    const struct {
        File file;
        const char* readFrom;  // the input it may replace
    } outputs[] = {{{"OUTPUT", o.output}, ""},
                   {{"--log", o.logFile}, ""},
                   {{"--params-out", o.paramsOut}, "--params-in"},
                   {{"--data-out", o.dataOut}, "--data-in"},
                   {{"--descriptor-out", o.descriptorOut}, "--descriptor-in"}};
    for (const auto& out : outputs) {
        if (out.file.path.empty())
            continue;
        *named = out.file.path;
        if (out.file.path == "-") {
            *error = std::string(out.file.option) + " is written to a file, never to standard output: give a file name";
            if (&out == outputs)
                *error += " ending in " + ExtensionChoice();
            return false;
        }
        *error = OutputProblem(out.file.path);
        if (!error->empty())
            return false;
        for (const File& in : inputs) {
            if (in.path.empty() || std::strcmp(in.option, out.readFrom) == 0 || !SameFile(out.file.path, in.path))
                continue;
            *error = std::string("is also given as ") + in.option + "; writing " + out.file.option +
                     " there would destroy it: give another name";
            return false;
        }
        for (const auto* other = outputs; other != &out; ++other) {
            if (other->file.path.empty() || !SamePlace(out.file.path, other->file.path))
                continue;
            *error = std::string("is also given as ") + other->file.option + "; " + out.file.option +
                     " would replace it there: give another name";
            return false;
        }
    }
    return true;
}

const char* ResultName(int16_t code)
{
    switch (code) {
    case noErr: return "noErr";
    case filterBadParameters: return "filterBadParameters";
    case memFullErr: return "memFullErr";
    case nilHandleErr: return "nilHandleErr";
    case userCanceledErr: return "userCanceledErr";
    case errPlugInHostInsufficient: return "errPlugInHostInsufficient";
    default: return "error";
    }
}

// The effect a recorded fxsuite descriptor names, if it names one.
std::optional<std::string> SelectedFilter(const Descriptor& d)
{
    static const std::string prefix = "str:SelectedFilter=";
    for (const DescriptorItem& item : d) {
        if (item.type != typeText || item.text.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string name = item.text.substr(prefix.size());
        while (!name.empty() && name.back() == '\0')
            name.pop_back();
        return name;
    }
    return std::nullopt;
}

bool FilterRectEmpty(const HostOptions& o, const HostImage& image)
{
    if (image.Empty())
        return true;
    if (!o.filterRect)
        return false;
    const auto& r = *o.filterRect;
    return r[2] <= 0 || r[3] <= 0 || r[0] >= image.Width() || r[1] >= image.Height() || int64_t(r[0]) + r[2] <= 0 ||
           int64_t(r[1]) + r[3] <= 0;
}

// The keys of a recorded descriptor not in `read`, each once: the first
// few named and the rest counted, so a huge file still gives a short list.
std::string KeysNotIn(const Descriptor& d, const std::set<uint32_t>& read)
{
    constexpr size_t kNamed = 20;
    std::set<uint32_t> seen;
    std::string list;
    for (const DescriptorItem& item : d) {
        if (read.count(item.key) || !seen.insert(item.key).second || seen.size() > kNamed)
            continue;
        list += (list.empty() ? "" : " ") + FourCharText(item.key);
    }
    if (seen.size() > kNamed)
        list += " and " + std::to_string(seen.size() - kNamed) + " more";
    return list;
}

// Keys of a recorded descriptor the module never asked for: most often a
// descriptor recorded with another module.
void ReportIgnoredKeys(const std::string& file, const Descriptor& d, const std::set<uint32_t>& read)
{
    if (const std::string list = KeysNotIn(d, read); !list.empty())
        std::fprintf(stderr, "fxhost: %s: keys the module never read, ignored: %s\n", file.c_str(), list.c_str());
}

// A recording of which the module read not one key besides the dialog's
// result replays as the module's defaults: a recording made for another
// module, which a batch must not take for a good run. Empty when some key
// was read, or the recording holds none to read.
std::string NoKeyRead(const Descriptor& d, const std::set<uint32_t>& read)
{
    std::set<uint32_t> passed = read;
    passed.insert(keyDialogResult);
    for (const DescriptorItem& item : d)
        if (item.key != keyDialogResult && read.count(item.key))
            return "";
    return KeysNotIn(d, passed);
}

// An item whose key the module declares with another type: the module
// would skip it or fail on it, so it is named instead, with its line.
bool ItemsOfDeclaredTypes(const FxRegistration& r, const Descriptor& d, const std::vector<int>& lines,
                          std::string* error)
{
    for (size_t i = 0; i < d.size(); ++i)
        for (uint32_t k = 0; k < r.keyCount; ++k) {
            const FxTerminologyKey& declared = r.keys[k];
            if (declared.key != d[i].key || declared.type == d[i].type)
                continue;
            *error = "line " + std::to_string(lines[i]) + ": key " + FourCharText(d[i].key) + " is " +
                     TypeMeaning(d[i].type) + "; the module takes " + TypeMeaning(declared.type);
            return false;
        }
    return true;
}

// After a start refused with bad parameters, the recorded items the module
// handed back in the descriptor as the ones it could not use: each recorded
// line of the same kind and name, or the same whole item, is named, with
// the parameter. False when the module handed back none of the recorded
// items.
bool ReportRefusedItems(const std::string& file, const Descriptor& recorded, const std::vector<int>& lines,
                        const Descriptor& returned)
{
    const auto head = [](const DescriptorItem& item) {
        return item.type == typeText ? item.text.substr(0, item.text.find('=')) : std::string();
    };
    // Where the name begins after a kind such as "int:", else npos.
    const auto nameStart = [](const std::string& head) {
        const size_t colon = head.find(':');
        const bool kind =
            colon != std::string::npos && colon > 0 && head.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == colon;
        return kind ? colon + 1 : std::string::npos;
    };
    bool named = false;
    for (const DescriptorItem& back : returned) {
        const std::string refused = head(back);
        const size_t name = nameStart(refused);
        if (refused.empty())
            continue;
        // An item the module could not read at all comes back whole; else
        // the module gives the name, whose last line is the value it took.
        std::vector<size_t> refusedLines;
        for (size_t i = 0; i < recorded.size(); ++i)
            if (recorded[i].type == typeText && recorded[i].text == back.text)
                refusedLines.push_back(i);
        if (refusedLines.empty() && name != std::string::npos)
            for (size_t i = recorded.size(); i-- > 0 && refusedLines.empty();)
                if (head(recorded[i]) == refused)
                    refusedLines.push_back(i);
        for (const size_t i : refusedLines) {
            std::string what = name != std::string::npos ? refused.substr(name) : back.text;
            while (!what.empty() && what.back() == '\0')
                what.pop_back();
            std::string more;
            const std::string shown = what.empty() ? "an empty name" : fxcommon::MessageText(what, false, &more) + more;
            std::fprintf(stderr, "fxhost: %s: line %d (%s) does not fit the module; see %s for each key's kind\n",
                         file.c_str(), lines[i], shown.c_str(), kEffectsList);
            named = true;
        }
    }
    return named;
}

int Info(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return Fail("info", "expected MODULE", kExitUsage);
    std::string error;
    auto module = PluginModule::Load(args[1], &error);
    if (!module)
        return Fail(args[1], error);
    std::fputs(module->Describe().c_str(), stdout);
    return kExitOk;
}

// An image file as it is seen: turned upright by its EXIF orientation
// unless told to keep the stored pixels. Metadata that cannot be read is
// left out; what was read other than as stored, or left out, goes to
// *said for the caller to print.
HostImage ReadSeen(const std::string& path, const std::string& shown, const HostOptions& o, ImageMetadata* metadata,
                   std::vector<std::string>* said)
{
    std::vector<std::string> notes;
    HostImage image = ImageFile::Read(path, ReadLimits{o.maxMegapixels}, &notes);
    for (const std::string& note : notes)
        said->push_back(shown + ": " + note);
    std::string warning;
    *metadata = ImageMetadata::FromFile(path, &warning);
    if (!warning.empty())
        said->push_back(shown + ": " + warning);
    // Cameras state it in EXIF alone, most of them.
    if (image.Dpi() <= 0)
        image.SetDpi(metadata->Dpi());
    if (!o.keepOrientation && metadata->Orientation() != 1) {
        image = TurnUpright(image, metadata->Orientation());
        metadata->SetOrientation(1);
    }
    return image;
}

void Say(const std::vector<std::string>& said)
{
    for (const std::string& line : said)
        std::fprintf(stderr, "fxhost: %s\n", line.c_str());
}

// A file given to an option, read whole before the run.
struct OptionFile {
    const std::string& path;
    const char* what;
    size_t most;
    std::string bytes;
};

// One `fxhost run`, step by step. A step that fails has said why and
// answers the exit status; kExitOk lets the run go on. The members are
// declared in the order the run makes them, so the host goes before its
// log and the module it ran.
class HostRun {
public:
    HostRun() = default;
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    int Go(const std::vector<std::string>& args);

private:
    int TakeOptions(const std::vector<std::string>& args);
    int ReadOptionFiles();
    int LoadModuleAndImage();
    int FitModeAndOutput();
    int RefuseMode();
    int SetUpHost();
    int SetMask();
    void SetFilterRect();
    int GiveRecordedState();
    int StatusOfRun();
    void ReportUnapplied(int* status);
    void KeepState(int* status);
    void ReportLeaks();
    void WriteImage(int* status);
    void WriteResult(HostImage pixels);
    void PlaceRecording(int* status);
    void SayNothingRecorded() const;
    void CloseLog(int* status);

    HostOptions o_;
    std::string error_;
    OptionFile exif_{o_.exifFile, "an EXIF block (one JPEG segment)", kMaxExif, {}};
    OptionFile params_{o_.paramsIn, "a parameters file", kMaxStateFile, {}};
    OptionFile data_{o_.dataIn, "a data file", kMaxStateFile, {}};
    OptionFile descriptorText_{o_.descriptorIn, "a descriptor file", kMaxStateFile, {}};
    HostImage image_;
    ImageMetadata metadata_;
    // Read once: a pipe or FIFO given as the input is read from its copy,
    // its metadata too.
    std::optional<ReopenableInput> input_;
    std::unique_ptr<PluginModule> module_;
    int16_t writtenMode_ = 0;
    HostLog log_;
    std::optional<FilterHost> host_;
    Descriptor recorded_;
    std::vector<int> lines_;
    // The new recording, written and waiting for the image: a run that
    // ends before its image is whole leaves the earlier recording.
    std::optional<TempOutput> recording_;
    RunResult run_;
    bool refusedNamed_ = false;
};

int HostRun::Go(const std::vector<std::string>& args)
{
    if (const int failed = TakeOptions(args); failed != kExitOk)
        return failed;
    if (const int failed = ReadOptionFiles(); failed != kExitOk)
        return failed;
    if (const int failed = LoadModuleAndImage(); failed != kExitOk)
        return failed;
    if (const int failed = FitModeAndOutput(); failed != kExitOk)
        return failed;
    if (const int failed = SetUpHost(); failed != kExitOk)
        return failed;

    run_ = host_->Run(module_->Entry());

    int status = StatusOfRun();
    ReportUnapplied(&status);
    KeepState(&status);
    ReportLeaks();
    if (status == kExitOk && !o_.output.empty())
        WriteImage(&status);
    PlaceRecording(&status);
    CloseLog(&status);
    return status;
}

int HostRun::TakeOptions(const std::vector<std::string>& args)
{
    if (!ParseRunOptions(std::vector<std::string>(args.begin() + 1, args.end()), &o_, &error_))
        return Fail("run", error_ + " (see fxhost --help)", kExitUsage);
    // The modules size their thread pools by it (fxcommon::ThreadBudget).
    if (o_.threads > 0) {
        setenv("FX_THREADS", std::to_string(o_.threads).c_str(), 1);
    } else if (const char* set = std::getenv("FX_THREADS"); set && fxcommon::ThreadsAsked(set) == 0) {
        // Refused as --threads refuses it, but only named: the setting may
        // be left over in the environment. Unset, the modules use every
        // core too, without a line of their own.
        std::fprintf(stderr, "fxhost: FX_THREADS=%s is not a whole number of threads from 1; every core (%d) is used\n",
                     fxcommon::QuoteForMessage(set).c_str(), fxcommon::MachineCores());
        unsetenv("FX_THREADS");
    }
    std::string named;
    if (!OutputsUsable(o_, &named, &error_))
        return Fail(named, error_);
    return kExitOk;
}

// The small inputs are read first: a wrong file is named before the
// module and the image take their time.
int HostRun::ReadOptionFiles()
{
    for (OptionFile* f : {&exif_, &params_, &data_, &descriptorText_})
        if (!f->path.empty() && !ReadOptionFile(f->path, f->what, f->most, &f->bytes, &error_))
            return Fail(f->path, error_);
    return kExitOk;
}

// The module loads on a thread of its own while the image is read on the
// pool: loading a module that links the toolkit is tens of milliseconds
// on one core. Its errors still come first.
int HostRun::LoadModuleAndImage()
{
    std::string loadError;
    fxcommon::StartPool();
    auto loading = std::async(std::launch::async, [&] { return PluginModule::Load(o_.module, &loadError); });
    std::vector<std::string> said;
    std::optional<std::string> readError;
    try {
        input_.emplace(o_.input, ReadLimits{o_.maxMegapixels});
        image_ = ReadSeen(input_->Path(), o_.input, o_, &metadata_, &said);
    } catch (const ImageError& e) {
        readError = e.what();
    }
    module_ = loading.get();
    if (!module_)
        return Fail(o_.module, loadError);
    if (!module_->Entry()) {
        const char* named = module_->Registration().entryName;
        return Fail(o_.module, std::string("no entry point (") + (named && *named ? named : "PluginMain") +
                                   ", PluginMain or ENTRYPOINT)");
    }
    if (readError)
        return Fail(o_.input, *readError);
    Say(said);
    return kExitOk;
}

// The image in the mode asked for, one the module takes, and an output
// that can hold it.
int HostRun::FitModeAndOutput()
{
    const int fileDepth = image_.Depth();
    if (o_.mode)
        image_ = ConvertMode(image_, *o_.mode);
    writtenMode_ = WrittenMode(image_.Mode(), fileDepth);
    if (!module_->Supports(image_.Mode()))
        return RefuseMode();
    if (o_.output.empty()) {
        std::fprintf(stderr, "fxhost: no OUTPUT given: no image is written\n");
        return kExitOk;
    }
    std::string why;
    if (!ImageFile::NameFits(o_.output, HostImage(0, 0, writtenMode_, false), &why))
        return Fail(o_.output, why, kExitUsage);
    // Transparency is judged on the image read, before the run. A colour
    // to lay a grey image over asks for an output it cannot have.
    if (!(image_.Mode() == writtenMode_
              ? ImageFile::FlattenFits(image_, o_.write, &why)
              : ImageFile::FlattenFits(HostImage(0, 0, writtenMode_, image_.HasAlpha()), o_.write, &why)))
        return Fail(o_.output, why, kExitUsage);
    if (!ImageFile::CanHold(o_.outputCodec, HostImage(0, 0, writtenMode_, image_.HasAlpha()), &why, o_.write) ||
        (image_.Mode() == writtenMode_ && !ImageFile::CanHold(o_.outputCodec, image_, &why, o_.write)))
        return Fail(o_.output, why);
    return kExitOk;
}

// Names the modes the module takes, so the user knows what --mode to
// convert to.
int HostRun::RefuseMode()
{
    const ModeInfo* m = FindMode(image_.Mode());
    std::string takes;
    for (const ModeInfo& other : AllModes())
        if (module_->Supports(other.mode))
            takes += (takes.empty() ? "" : ", ") + std::string(other.name);
    return Fail(o_.module, std::string("does not support image mode ") + (m ? m->name : "?") + " (" +
                               std::to_string(image_.Mode()) + ")" +
                               (takes.empty() ? "" : "; it takes " + takes + ": convert with --mode"));
}

int HostRun::SetUpHost()
{
    if (!o_.logFile.empty() && !log_.Open(o_.logFile, &error_))
        return Fail(o_.logFile, error_);
    host_.emplace(o_, log_);
    if (!host_->SetImage(std::move(image_), &error_))
        return Fail(o_.input, error_);
    if (const int failed = SetMask(); failed != kExitOk)
        return failed;
    if (o_.filterRect)
        SetFilterRect();
    return GiveRecordedState();
}

// The selection, a grey image read as the input is.
int HostRun::SetMask()
{
    if (o_.maskFile.empty())
        return kExitOk;
    HostImage mask;
    ImageMetadata maskMetadata;
    try {
        std::vector<std::string> maskSaid;
        mask = ReadSeen(o_.maskFile, o_.maskFile, o_, &maskMetadata, &maskSaid);
        Say(maskSaid);
    } catch (const ImageError& e) {
        return Fail(o_.maskFile, e.what());
    }
    if (mask.ColourPlanes() != 1 || mask.HasAlpha())
        return Fail(o_.maskFile, "selection mask is not a grey image");
    mask = ConvertMode(mask, plugInModeGrayScale);
    if (!host_->SetMask(mask, &error_))
        return Fail(o_.maskFile, error_);
    return kExitOk;
}

// Clipped to the image, as a host's filter rectangle always is.
void HostRun::SetFilterRect()
{
    const HostImage& original = host_->Source();
    const auto& r = *o_.filterRect;
    int64_t left = std::clamp<int64_t>(r[0], 0, original.Width());
    int64_t top = std::clamp<int64_t>(r[1], 0, original.Height());
    int64_t right = std::clamp<int64_t>(int64_t(r[0]) + r[2], left, original.Width());
    int64_t bottom = std::clamp<int64_t>(int64_t(r[1]) + r[3], top, original.Height());
    host_->SetFilterRect(VRect{static_cast<int32_t>(top), static_cast<int32_t>(left), static_cast<int32_t>(bottom),
                               static_cast<int32_t>(right)});
}

// What the module is given besides the pixels: the EXIF block, the title
// and the state an earlier run kept.
int HostRun::GiveRecordedState()
{
    if (!o_.exifFile.empty()) {
        host_->SetExif(exif_.bytes);
    } else if (auto block = metadata_.ExifBlock()) {
        // The document's own EXIF block, when its file carries one.
        host_->SetExif(std::move(*block));
    }
    host_->SetTitle(o_.title ? *o_.title : o_.input);
    if (!o_.paramsIn.empty())
        host_->SetParameters(params_.bytes);
    if (!o_.dataIn.empty())
        host_->SetData(data_.bytes);
    if (!o_.descriptorIn.empty()) {
        if (!DescriptorFromText(descriptorText_.bytes, &recorded_, &error_, &lines_) ||
            !ItemsOfDeclaredTypes(module_->Registration(), recorded_, lines_, &error_))
            return Fail(o_.descriptorIn, error_, kExitUsage);
        host_->SetDescriptor(recorded_);
        // Keys are only numbered slots: another module's recording would
        // be taken without a word.
        const std::string name = ModuleName(module_->Registration().menuName);
        if (const std::optional<std::string> recordedWith = RecordedModule(descriptorText_.bytes);
            recordedWith && *recordedWith != name) {
            std::string more;
            const std::string shown = fxcommon::MessageText(*recordedWith, false, &more) + more;
            std::fprintf(stderr, "fxhost: %s: recorded with %s, replayed on %s\n", o_.descriptorIn.c_str(),
                         shown.c_str(), name.c_str());
        }
    }
    return kExitOk;
}

// The exit status the module's answers give.
int HostRun::StatusOfRun()
{
    if (o_.replay && !o_.descriptorIn.empty()) {
        // Judged only once the module got as far as reading its keys: it
        // ran, or refused what it read.
        const bool keysGiven =
            !o_.noScripting && run_.hostError.empty() && (run_.result == noErr || run_.result == filterBadParameters);
        if (const std::string unread = keysGiven ? NoKeyRead(recorded_, host_->KeysRead()) : ""; !unread.empty())
            return Fail(o_.descriptorIn,
                        "the module " + o_.module + " (" + ModuleName(module_->Registration().menuName) +
                            ") reads none of the recorded keys (" + unread +
                            "): the recording was made for another module; nothing is replayed",
                        kExitUsage);
        ReportIgnoredKeys(o_.descriptorIn, recorded_, host_->KeysRead());
    }
    // A module that refuses recorded items hands them back in a descriptor of
    // its own; the recorded one left in place names nothing.
    if (run_.hostError.empty() && run_.result == filterBadParameters && !o_.descriptorIn.empty()) {
        Descriptor returned;
        refusedNamed_ = host_->GetDescriptor(&returned) && returned != recorded_ &&
                        ReportRefusedItems(o_.descriptorIn, recorded_, lines_, returned);
    }
    if (!run_.hostError.empty())
        return Fail(o_.module, run_.hostError);
    if (refusedNamed_)
        return kExitUsage;
    // A module may answer a failed delivery as a cancel; the host knows it
    // failed the delivery, so the run is no user's cancel.
    if (run_.result == userCanceledErr && !run_.cancelled && o_.failAdvance != 0 &&
        host_->Deliveries() >= o_.failAdvance)
        return Fail(o_.module,
                    "the host failed delivery " + std::to_string(o_.failAdvance) + " with " +
                        std::to_string(memFullErr) + " (memFullErr, --fail-advance); " + run_.failedSelector +
                        " returned -128",
                    kExitModuleError);
    if (run_.result == userCanceledErr && !run_.cancelled)
        return Fail(o_.module, "cancelled (" + run_.failedSelector + " returned -128)", kExitCancelled);
    if (run_.result != 0) {
        std::string what = run_.cancelled ? "cancelled by the host's abort (--abort-after) in " + run_.failedSelector
                                          : run_.failedSelector + " returned " + std::to_string(run_.result) + " (" +
                                                ResultName(run_.result) + ")";
        return Fail(o_.module, what, kExitModuleError);
    }
    return kExitOk;
}

// A replay that rendered nothing although it names an effect: most often
// a name the module does not know, which the user should look up.
void HostRun::ReportUnapplied(int* status)
{
    if (!o_.replay || !run_.hostError.empty() || refusedNamed_ ||
        (run_.result != 0 && run_.result != filterBadParameters) || host_->Deliveries() != 0 ||
        FilterRectEmpty(o_, host_->Source()))
        return;
    if (auto name = SelectedFilter(recorded_)) {
        std::fprintf(stderr, "fxhost: %s: %s was not applied; the valid \"SelectedFilter\" names are listed in %s\n",
                     o_.descriptorIn.c_str(), fxcommon::QuoteForMessage(*name).c_str(), kEffectsList);
        if (*status == kExitOk)
            *status = kExitFailure;
    }
}

// The module's state is kept whatever the result, as a host keeps it; the
// recording is made ready here and put in place by PlaceRecording.
void HostRun::KeepState(int* status)
{
    if (!o_.paramsOut.empty()) {
        std::string bytes;
        if (!host_->ParametersBytes(&bytes))
            *status = Fail(o_.paramsOut, "the parameters field holds no host handle");
        else if (!WriteWholeFile(o_.paramsOut, bytes, &error_))
            *status = Fail(o_.paramsOut, error_);
    }
    if (!o_.dataOut.empty()) {
        std::string bytes;
        if (!host_->DataBytes(&bytes))
            *status = Fail(o_.dataOut, "the data slot holds no host handle");
        else if (!WriteWholeFile(o_.dataOut, bytes, &error_))
            *status = Fail(o_.dataOut, error_);
    }
    if (!o_.descriptorOut.empty()) {
        Descriptor d;
        // A run that was cancelled or failed records nothing, as an editor
        // records no action for it: an earlier recording in the file stays.
        if (!run_.finished || !run_.Ok()) {
            SayNothingRecorded();
        } else if (!host_->GetDescriptor(&d)) {
            *status = Fail(o_.descriptorOut, "the descriptor field holds no valid descriptor");
        } else if (!WriteTemp(recording_.emplace(o_.descriptorOut),
                              RecordingText(d, ModuleName(module_->Registration().menuName)), &error_)) {
            recording_.reset();
            *status = Fail(o_.descriptorOut, error_);
        }
    }
}

void HostRun::SayNothingRecorded() const
{
    std::fprintf(stderr, "fxhost: %s: nothing recorded, the run did not complete; the file is left as it was\n",
                 o_.descriptorOut.c_str());
}

// The recording goes in place only once the image is: never beside an
// image the run did not write.
void HostRun::PlaceRecording(int* status)
{
    if (!recording_)
        return;
    if (*status != kExitOk)
        SayNothingRecorded();
    else if (!recording_->Commit(&error_))
        *status = Fail(o_.descriptorOut, error_);
    recording_.reset();
}

void HostRun::ReportLeaks()
{
    std::vector<std::string> leaks = host_->Leaks();
    if (leaks.empty())
        return;
    std::string list;
    for (const std::string& l : leaks)
        list += (list.empty() ? "" : ", ") + l;
    std::fprintf(stderr, "fxhost: %s: %zu handle(s) not disposed: %s\n", o_.module.c_str(), leaks.size(), list.c_str());
}

void HostRun::WriteImage(int* status)
{
    try {
        // The source's pages go back on a thread of their own while the
        // result is written: unmapped here, they held the write back.
        HostImage source;
        HostImage pixels = host_->TakeResult(&source);
        std::thread release;
        try {
            release = std::thread([&source] { source = HostImage(); });
        } catch (const std::system_error&) {
            source = HostImage();
        }
        struct Joined {
            std::thread& thread;
            ~Joined()
            {
                if (thread.joinable())
                    thread.join();
            }
        } joined{release};
        WriteResult(std::move(pixels));
    } catch (const ImageError& e) {
        *status = Fail(o_.output, e.what());
    }
}

// The result in the output's mode, upright where the output keeps no
// orientation, with the input's metadata.
void HostRun::WriteResult(HostImage pixels)
{
    if (pixels.Mode() != writtenMode_)
        pixels = ConvertMode(pixels, writtenMode_);
    std::function<void(const std::string&)> finish;
    WriteOptions write = o_.write;
    // Without its orientation tag (stripped, or a PGM/PPM/PAM file,
    // which holds none) a picture stored sideways is written upright.
    const Codec* outCodec = o_.outputCodec;
    const bool untagged = o_.stripMetadata || (outCodec && !outCodec->metadata);
    if (untagged && metadata_.Orientation() != 1)
        pixels = TurnUpright(pixels, metadata_.Orientation());
    if (!o_.stripMetadata) {
        write.software = ImageMetadata::Software();
        metadata_.PrepareWrite(&write);
        // A file that would only be read and written again whole to
        // gain what its writer gave it already is left as written.
        if (!metadata_.HeldByWriter(*outCodec, writtenMode_, pixels.Dpi()))
            finish = [this, width = pixels.Width(), height = pixels.Height()](const std::string& temp) {
                const std::string warning = metadata_.WriteInto(temp, width, height, writtenMode_);
                if (!warning.empty())
                    std::fprintf(stderr, "fxhost: %s: %s\n", o_.output.c_str(), warning.c_str());
            };
    }
    // Let go once written: the metadata step may hold the file.
    std::vector<std::string> notes;
    ImageFile::Write(std::move(pixels), outCodec, o_.output, finish, write, &notes);
    for (const std::string& note : notes)
        std::fprintf(stderr, "fxhost: %s: %s\n", o_.output.c_str(), note.c_str());
}

// The log is kept whatever the result; a log that could not be written
// whole is a failed run.
void HostRun::CloseLog(int* status)
{
    if (std::string why; log_.Enabled() && !log_.Close(&why)) {
        const int failed = Fail(o_.logFile, why);
        if (*status == kExitOk)
            *status = failed;
    }
}

int Run(const std::vector<std::string>& args)
{
    HostRun run;
    return run.Go(args);
}

}  // namespace

int FxhostMain(const std::vector<std::string>& args)
{
    RemoveTempOutputsOnSignal();
    try {
        if (args.empty()) {
            std::fputs(UsageText(), stderr);
            return kExitUsage;
        }
        if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
            std::fputs(HelpText().c_str(), stdout);
            return kExitOk;
        }
        if (args[0] == "--help-all") {
            std::fputs(HelpAllText().c_str(), stdout);
            return kExitOk;
        }
        if (args[0] == "info")
            return Info(args);
        if (args[0] == "run")
            return Run(args);
        return Fail(args[0], "unknown command (info, run or --help)", kExitUsage);
    } catch (const std::bad_alloc&) {
        // Temporary outputs went with the stack that threw.
        std::fputs("fxhost: out of memory\n", stderr);
        return kExitFailure;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fxhost: %s\n", e.what());
        return kExitFailure;
    }
}

}  // namespace fxhost
