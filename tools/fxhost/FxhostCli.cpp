/*
 * Turns a command line into one of two jobs: print a module's description, or run the module on an
 * image and save what it leaves behind. A run goes in a fixed order: load the module, read and
 * convert the image, check that the output format can hold the result, hand the selection,
 * metadata and saved state to the host, call the entry point, then write state and image. Cheap
 * checks come first, so a bad request ends before the module is called. Failures print one line on
 * stderr, and the value returned is the exit status.
 */
#include "FxhostCli.h"

#include "ExifBlock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "Descriptor.h"
#include "FilterHost.h"
#include "HostLog.h"
#include "HostOptions.h"
#include "ImageFile.h"
#include "ModeConversion.h"
#include "PluginModule.h"

namespace fxhost {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Kept for a module that was called and gave a nonzero result, cancellation included. Trouble on
// the host's side ends with kExitFailure, so a script can tell the two apart.
constexpr int kExitModuleError = 3;

// Hands the status back so that a caller can report and leave in one return statement.
int Fail(const std::string& subject, const std::string& reason, int status = kExitFailure)
{
    std::fprintf(stderr, "fxhost: %s: %s\n", subject.c_str(), reason.c_str());
    return status;
}

// Replaces the contents of bytes; an empty file succeeds and gives an empty string. On a false
// return, error holds the reason and the caller adds the file name.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::strerror(errno);
        return false;
    }
    // Stream buffer iterators skip no whitespace and the file is open in binary mode, so the bytes
    // arrive unchanged.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        *error = "read error";
        return false;
    }
    return true;
}

// Written through a temporary name, like the images. The name is a fresh
// one, so no file of the user's beside the target is overwritten.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error)
{
    // mkstemp writes the chosen name over its argument, so it needs a writable, null-terminated
    // buffer and not the string's own c_str().
    std::vector<char> name(path.begin(), path.end());
    // mkstemp requires the template to end in six X characters. Adding them to the full path puts
    // the temporary file in the target's directory, and so lets rename work without crossing file
    // systems.
    const std::string suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    // Only the name is needed from here on; the file stays in place and is opened again as a
    // stream.
    close(fd);
    const std::string temp(name.data());
    // mkstemp creates the file readable by its owner only.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // file then gets 0666 & ~022, which is 0644, as an ordinarily created file would.
    umask(mask);
    chmod(temp.c_str(), 0666 & ~mask);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            *error = std::strerror(errno);
            std::remove(temp.c_str());
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand so that buffered bytes are flushed before the test below. A full disk may
        // show up only here, and the destructor would hide it.
        out.close();
        if (!out) {
            *error = "write error";
            std::remove(temp.c_str());
            return false;
        }
    }
    // The target is replaced only now, with the complete contents. Every failure before this
    // leaves an existing file as it was.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        *error = std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Codes without a case share one word, which is enough because Run prints the number beside it.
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

int Info(const std::vector<std::string>& args)
{
    // The command word is still in args[0], so one operand makes two entries.
    if (args.size() != 2)
        return Fail("info", "expected MODULE", kExitUsage);
    std::string error;
    auto module = PluginModule::Load(args[1], &error);
    if (!module)
        return Fail(args[1], error);
    std::fputs(module->Describe().c_str(), stdout);
    return kExitOk;
}

// Each step before the module is called returns at its first failure. After the call, failures are
// gathered in status, so that the remaining state files are still attempted.
int Run(const std::vector<std::string>& args)
{
    HostOptions o;
    std::string error;
    // Skips the command word; FxhostMain has already made sure that args is not empty.
    if (!ParseRunOptions(std::vector<std::string>(args.begin() + 1, args.end()), &o, &error))
        return Fail("run", error + " (see fxhost --help)", kExitUsage);

    auto module = PluginModule::Load(o.module, &error);
    if (!module)
        return Fail(o.module, error);
    if (!module->Entry()) {
        // The registered name may be null or empty, in which case the message shows PluginMain.
        const char* named = module->Registration().entryName;
        return Fail(o.module, std::string("no entry point (") + (named && *named ? named : "PluginMain") +
                                  ", PluginMain or ENTRYPOINT)");
    }

    HostImage image;
    try {
        image = ImageFile::Read(o.input);
    } catch (const ImageError& e) {
        return Fail(o.input, e.what());
    }
    // Taken before any conversion, since ConvertMode replaces the image and the depth of the file
    // would be lost.
    const int fileDepth = image.Depth();
    if (o.mode)
        image = ConvertMode(image, *o.mode);
    // Combines the mode the module will see with the depth of the input file, to settle the mode
    // of the output before the run.
    const int16_t writtenMode = WrittenMode(image.Mode(), fileDepth);
    if (!module->Supports(image.Mode())) {
        const ModeInfo* m = FindMode(image.Mode());
        return Fail(o.module, std::string("does not support image mode ") + (m ? m->name : "?") + " (" +
                                  std::to_string(image.Mode()) + ")");
    }
    if (!o.output.empty()) {
        std::string why;
        // An image of no size is enough to ask about mode and alpha, so an unsuitable output
        // format is refused before the module does any work.
        if (!ImageFile::CanHold(ImageFile::FormatFromName(o.output), HostImage(0, 0, writtenMode, image.HasAlpha()),
                                &why))
            return Fail(o.output, why);
    }

    // Declared before the host, so it is destroyed after it.
    HostLog log;
    if (!o.logFile.empty() && !log.Open(o.logFile, &error))
        return Fail(o.logFile, error);
    FilterHost host(o, log);
    if (!host.SetImage(image, &error))
        return Fail(o.input, error);
    if (!o.maskFile.empty()) {
        HostImage mask;
        try {
            mask = ImageFile::Read(o.maskFile);
        } catch (const ImageError& e) {
            return Fail(o.maskFile, e.what());
        }
        // Tested on the image as read, because the conversion below would otherwise turn a colour
        // file into a grey mask without a word.
        if (mask.ColourPlanes() != 1 || mask.HasAlpha())
            return Fail(o.maskFile, "selection mask is not a grey image");
        mask = ConvertMode(mask, plugInModeGrayScale);
        if (!host.SetMask(mask, &error))
            return Fail(o.maskFile, error);
    }
    if (o.filterRect) {
        // Clipped to the image, as a host's filter rectangle always is.
        const auto& r = *o.filterRect;
        // The option holds left, top, width and height. On an image 100 wide, left 80 and width 50
        // give 80 to 100, and left -10 and width 50 give 0 to 40. Sums are made in 64 bits so they
        // cannot overflow, and the lower bound on right and bottom keeps the rectangle from
        // turning inside out: left 120 gives the empty span 100 to 100.
        int64_t left = std::clamp<int64_t>(r[0], 0, image.Width());
        int64_t top = std::clamp<int64_t>(r[1], 0, image.Height());
        int64_t right = std::clamp<int64_t>(int64_t(r[0]) + r[2], left, image.Width());
        int64_t bottom = std::clamp<int64_t>(int64_t(r[1]) + r[3], top, image.Height());
        host.SetFilterRect(VRect{static_cast<int32_t>(top), static_cast<int32_t>(left), static_cast<int32_t>(bottom),
                                 static_cast<int32_t>(right)});
    }
    if (!o.exifFile.empty()) {
        std::string bytes;
        if (!ReadWholeFile(o.exifFile, &bytes, &error))
            return Fail(o.exifFile, error);
        host.SetExif(bytes);
    } else {
        // The document's own EXIF block, when its file carries one.
        std::string bytes;
        // A failed read is passed over here, as the user did not ask for this block; a file named
        // by option must be readable.
        if (ReadWholeFile(o.input, &bytes, &error)) {
            if (auto block = ExtractExifBlock(bytes))
                host.SetExif(std::move(*block));
        }
    }
    // Tests whether a title was given, not whether it has text, so an explicitly empty title is
    // kept.
    host.SetTitle(o.title ? *o.title : o.input);
    if (!o.paramsIn.empty()) {
        std::string bytes;
        if (!ReadWholeFile(o.paramsIn, &bytes, &error))
            return Fail(o.paramsIn, error);
        host.SetParameters(bytes);
    }
    if (!o.dataIn.empty()) {
        std::string bytes;
        if (!ReadWholeFile(o.dataIn, &bytes, &error))
            return Fail(o.dataIn, error);
        host.SetData(bytes);
    }
    if (!o.descriptorIn.empty()) {
        std::string text;
        Descriptor d;
        if (!ReadWholeFile(o.descriptorIn, &text, &error))
            return Fail(o.descriptorIn, error);
        if (!DescriptorFromText(text, &d, &error))
            return Fail(o.descriptorIn, error);
        host.SetDescriptor(d);
    }

    // Everything set on the host above has to be in place by now; the state read back below is
    // what this call leaves.
    RunResult run = host.Run(module->Entry());

    int status = kExitOk;
    // A host error is reported ahead of the module's result, and the result is then not printed.
    if (!run.hostError.empty()) {
        status = Fail(o.module, run.hostError);
    } else if (run.result != 0) {
        std::string what = run.cancelled ? "cancelled by the host's abort after " + run.failedSelector
                                         : run.failedSelector + " returned " + std::to_string(run.result) + " (" +
                                               ResultName(run.result) + ")";
        status = Fail(o.module, what, kExitModuleError);
    }

    // The module's state is kept whatever the result, as a host keeps it.
    if (!o.paramsOut.empty()) {
        // A failure to save replaces the status, so a module error of 3 becomes 1 when this file
        // cannot be written. The two blocks below do the same.
        std::string bytes;
        if (!host.ParametersBytes(&bytes))
            status = Fail(o.paramsOut, "the parameters field holds no host handle");
        else if (!WriteWholeFile(o.paramsOut, bytes, &error))
            status = Fail(o.paramsOut, error);
    }
    if (!o.dataOut.empty()) {
        std::string bytes;
        if (!host.DataBytes(&bytes))
            status = Fail(o.dataOut, "the data slot holds no host handle");
        else if (!WriteWholeFile(o.dataOut, bytes, &error))
            status = Fail(o.dataOut, error);
    }
    if (!o.descriptorOut.empty()) {
        Descriptor d;
        if (!host.GetDescriptor(&d))
            status = Fail(o.descriptorOut, "the descriptor field holds no valid descriptor");
        else if (!WriteWholeFile(o.descriptorOut, DescriptorToText(d), &error))
            status = Fail(o.descriptorOut, error);
    }

    // Undisposed handles are only a warning: they are listed on stderr and leave the status alone.
    std::vector<std::string> leaks = host.Leaks();
    if (!leaks.empty()) {
        std::string list;
        for (const std::string& l : leaks)
            list += (list.empty() ? "" : ", ") + l;
        std::fprintf(stderr, "fxhost: %s: %zu handle(s) not disposed: %s\n", o.module.c_str(), leaks.size(),
                     list.c_str());
    }

    // The image is written only when everything so far succeeded, so a state file that could not
    // be saved also holds it back.
    if (status == kExitOk && !o.output.empty()) {
        try {
            // Converts only when the module worked in a mode other than the one chosen for the
            // file before the run.
            if (host.Result().Mode() == writtenMode)
                ImageFile::Write(host.Result(), o.output);
            else
                ImageFile::Write(ConvertMode(host.Result(), writtenMode), o.output);
        } catch (const ImageError& e) {
            return Fail(o.output, e.what());
        }
    }
    return status;
}

}  // namespace

int FxhostMain(const std::vector<std::string>& args)
{
    // Help that was asked for goes to stdout with status 0. An empty command line gets the same
    // text on stderr and counts as a usage error.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(HelpText(), args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : kExitOk;
    }
    if (args[0] == "info")
        return Info(args);
    if (args[0] == "run")
        return Run(args);
    return Fail(args[0], "unknown command (info, run or --help)", kExitUsage);
}

}  // namespace fxhost
