/*
 * Turns the arguments of a run into a filled HostOptions, and holds the usage and help texts.
 * Tables pair option names with setters that check a value and store it straight into the options,
 * so reading an argument is a lookup followed by a call. One object takes the arguments in order
 * and keeps the positional words and the names of valued options aside. At the end it settles what
 * can only be judged together: progress against quiet, the number of file names, and encoding
 * options against the output's format. The first failure ends the parse with a reason for the
 * user.
 */
#include "RunOptions.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "imagefile/CodecTable.h"
#include "imagefile/HostImage.h"

namespace fxhost {

namespace {

// Reads the whole of `text` as a decimal number from lo to hi, both included. *out is written only
// on success, so the caller's earlier value survives a refusal. With a range of 1 to 100, "100" is
// stored while "101", "5x" and "" are refused.
bool ParseInt(const std::string& text, long lo, long hi, long* out)
{
    // strtol turns an empty text into 0 with `end` on the closing NUL, which the test below would
    // take for a good number. Without this check --row-pad= would mean 0, and the gap in 1,,2,3
    // would count as a number.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it. An error left by an earlier call
    // would otherwise make a good number fail.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // `end` stands on the first character strtol did not use, so 1e3 stops at the e and is
    // refused. The range is tested on the long, before a caller narrows the number to a smaller
    // type.
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// Splits `text` at its commas and holds every piece to the same range. On failure *out may hold
// the numbers read so far, so use it only after a true result; then it has exactly `count` entries
// and can be indexed without further tests.
bool ParseList(const std::string& text, size_t count, long lo, long hi, std::vector<long>* out)
{
    out->clear();
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        long v;
        // For "1024,768" the first comma is at 4, so the piece is 4 characters from 0; `start`
        // becomes 5, no comma follows and the rest is taken. After a trailing comma `start` equals
        // the length, which substr allows: it gives an empty piece, and ParseInt refuses that.
        if (!ParseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), lo, hi, &v))
            return false;
        out->push_back(v);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The count is compared only here, so a list that is too long is read to its end before it is
    // refused.
    return out->size() == count;
}

// White, black or #RRGGBB.
std::optional<std::array<uint8_t, 3>> ParseColour(const std::string& text)
{
    if (text == "white")
        return std::array<uint8_t, 3>{255, 255, 255};
    if (text == "black")
        return std::array<uint8_t, 3>{0, 0, 0};
    // The digits are checked before the conversion because strtoul by itself would also take
    // blanks, a sign or a 0x prefix. Exactly six digits are needed: the short form #FFF is
    // refused.
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return std::nullopt;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, nullptr, 16);
    // Each cast keeps the low 8 bits. #FF8000 is 0xFF8000: shifted by 16 it gives 255, shifted by
    // 8 it is 0xFF80, of which 0x80 or 128 stays, and unshifted it leaves 0.
    return std::array<uint8_t, 3>{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                  static_cast<uint8_t>(rgb)};
}

// An encoding option for another format than the output's would be
// silently left unused: the file would not be what was asked for.
bool WriteOptionsFit(const std::set<std::string>& given, const HostOptions& o, std::string* error)
{
    using Format = ImageFile::Format;
    // With no codec there is no format to hold the options against, so they pass unchecked. This
    // also guards the codec->format reads in the table below.
    const Codec* codec = o.outputCodec;
    if (!codec)
        return true;
    // JPEG coding can depend on the write options and not just on the format, so the codec is
    // asked with the options as they finally stand. A codec without this function counts as not
    // JPEG coded.
    const bool jpegCoded = codec->jpegCoding && codec->jpegCoding(o.write);
    const struct {
        const char* option;
        bool fits;
        const char* takes;
    } rules[] = {
        {"--quality", jpegCoded, "JPEG and TIFF with --compression jpeg"},
        {"--chroma", jpegCoded, "JPEG and TIFF with --compression jpeg"},
        {"--flatten", jpegCoded, "JPEG and TIFF with --compression jpeg"},
        {"--png-level", codec->format == Format::Png, "PNG"},
        {"--compression", codec->format == Format::Tiff, "TIFF"},
    };
    // Only options named in `given` are tested, so defaults never cause a refusal. The table's
    // order decides which misfit is reported: if neither --quality nor --png-level fits, --quality
    // is named, whichever came first on the command line.
    for (const auto& rule : rules)
        if (given.count(rule.option) && !rule.fits) {
            *error = std::string(rule.option) + " applies to " + rule.takes + " output only, not to " + o.output;
            return false;
        }
    return true;
}

using Setter = std::function<bool(const std::string&)>;
// Each option that takes a value, by name, with what stores its value.
using ValueOptions = std::map<std::string, Setter>;

// Makes a setter for a whole number from lo to hi, both included. The limits must fit an int,
// since the cast after the check relies on them. `target` is kept as a pointer, so what it points
// to must outlive the setter.
Setter IntOption(int* target, long lo, long hi)
{
    return [=](const std::string& v) {
        long n;
        if (!ParseInt(v, lo, hi, &n))
            return false;
        *target = static_cast<int>(n);
        return true;
    };
}

// A name that may not be empty.
Setter TextOption(std::string* target)
{
    return [=](const std::string& v) {
        *target = v;
        // The value is stored before it is judged, so an empty one does reach the target. That has
        // no effect on a run, because a refused value ends the whole parse.
        return !v.empty();
    };
}

// A number above 0 and below (or up to) `most`.
Setter PositiveOption(double* target, double most, bool mostIncluded)
{
    return [=](const std::string& v) {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        // The range is written as a negated "is inside" test so that NaN, which strtod accepts, is
        // refused: each comparison with NaN is false. Infinity fails against `most`. With 32768
        // excluded, 32767.5 passes and 32768 does not.
        if (v.empty() || *end != '\0' || !(d > 0 && (mostIncluded ? d <= most : d < most)))
            return false;
        *target = d;
        return true;
    };
}

// One of the names in `kinds`.
template <typename Kind>
Setter KindOption(Kind* target, const std::map<std::string, Kind>& kinds)
{
    // The map is held by reference, not copied, so it must live as long as the setter.
    // EncodingOptions keeps its maps static for this reason; a local or temporary map would be
    // gone by the time an argument is read.
    return [target, &kinds](const std::string& v) {
        const auto it = kinds.find(v);
        if (it == kinds.end())
            return false;
        *target = it->second;
        return true;
    };
}

// The image read, the run and what is said of it.
ValueOptions RunValueOptions(HostOptions* o)
{
    // The setters hold `o` itself and write through it when their option is met, so nothing has to
    // be copied over after the parse. An option given twice is simply stored twice, and the later
    // value stays.
    return {
        {"--mode",
         [o](const std::string& v) {
             const ModeInfo* m = ParseMode(v);
             if (!m)
                 return false;
             o->mode = m->mode;
             return true;
         }},
        {"--filter-rect",
         [o](const std::string& v) {
             std::vector<long> n;
             // The four numbers are x, y, width and height, not the edges. ParseList comes first
             // because n[2] and n[3] exist only once it has succeeded. x and y may be negative; a
             // width or height may be 0 but not less.
             if (!ParseList(v, 4, -(1L << 30), 1L << 30, &n) || n[2] < 0 || n[3] < 0)
                 return false;
             // The limits of plus and minus 2^30 given to ParseList make each of these casts to 32
             // bits exact.
             o->filterRect = std::array<int32_t, 4>{static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]),
                                                    static_cast<int32_t>(n[2]), static_cast<int32_t>(n[3])};
             return true;
         }},
        {"--mask", TextOption(&o->maskFile)},
        {"--resolution", PositiveOption(&o->resolution, 32768, false)},
        {"--exif", TextOption(&o->exifFile)},
        {"--title",
         [o](const std::string& v) {
             // Written out instead of using TextOption because an empty title is accepted:
             // --title= sets the title to no text.
             o->title = v;
             return true;
         }},
        {"--log", TextOption(&o->logFile)},
        {"--threads", IntOption(&o->threads, 1, 4096)},
        {"--max-megapixels", PositiveOption(&o->maxMegapixels, 1e6, true)},
        {"--params-in", TextOption(&o->paramsIn)},
        {"--params-out", TextOption(&o->paramsOut)},
        {"--data-in", TextOption(&o->dataIn)},
        {"--data-out", TextOption(&o->dataOut)},
        {"--descriptor-in", TextOption(&o->descriptorIn)},
        {"--descriptor-out", TextOption(&o->descriptorOut)},
    };
}

// How the output file is encoded.
ValueOptions EncodingOptions(WriteOptions* w)
{
    using Chroma = WriteOptions::Chroma;
    // Static because KindOption's setters refer to the map after this function has returned. The
    // same holds for the compressions below.
    static const std::map<std::string, Chroma> chromas = {
        {"444", Chroma::Full}, {"422", Chroma::HalfWide}, {"420", Chroma::Half}};
    using Compression = WriteOptions::TiffCompression;
    static const std::map<std::string, Compression> compressions = {{"none", Compression::None},
                                                                    {"lzw", Compression::Lzw},
                                                                    {"deflate", Compression::Deflate},
                                                                    {"jpeg", Compression::Jpeg}};
    // These setters check a value's own range or name only. Whether the option suits the output's
    // format cannot be known yet, as OUTPUT may come later on the command line; WriteOptionsFit
    // decides it at the end.
    return {
        {"--quality", IntOption(&w->jpegQuality, 1, 100)},
        {"--png-level", IntOption(&w->pngLevel, 0, 9)},
        {"--chroma", KindOption(&w->chroma, chromas)},
        {"--flatten",
         [w](const std::string& v) {
             // A text that is no colour leaves `flatten` without a value, and that is what the
             // setter reports as a refusal.
             w->flatten = ParseColour(v);
             return w->flatten.has_value();
         }},
        {"--compression", KindOption(&w->tiffCompression, compressions)},
    };
}

// The switches that make the host behave as other hosts, or fail on purpose.
ValueOptions TestValueOptions(HostOptions* o)
{
    // The lower limits differ on purpose in meaning: --fail-advance and --fail-alloc name the Nth
    // event and so start at 1, while --abort-after counts tiles already served and may be 0.
    return {
        {"--row-pad", IntOption(&o->rowPad, 0, 4096)},
        {"--misalign", IntOption(&o->misalign, 0, 63)},
        {"--tile",
         [o](const std::string& v) {
             std::vector<long> n;
             if (!ParseList(v, 2, 1, 32767, &n))
                 return false;
             // Both sides are known to be 1 to 32767 here, so neither tile side can be 0.
             o->tileWidth = static_cast<int>(n[0]);
             o->tileHeight = static_cast<int>(n[1]);
             return true;
         }},
        {"--abort-after", IntOption(&o->abortAfter, 0, 1 << 30)},
        {"--fail-advance", IntOption(&o->failAdvance, 1, 1 << 30)},
        {"--fail-alloc", IntOption(&o->failAlloc, 1, 1 << 30)},
        {"--handle-procs", IntOption(&o->handleProcs, 0, 8)},
        {"--pick-colour",
         [o](const std::string& v) {
             std::vector<long> n;
             if (!ParseList(v, 3, 0, 255, &n))
                 return false;
             o->pickColour = std::array<int, 3>{static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2])};
             return true;
         }},
        {"--play-info",
         [o](const std::string& v) {
             long n;
             // The limits are those of int16_t, so the cast below keeps the value as typed.
             if (!ParseInt(v, -32768, 32767, &n))
                 return false;
             o->playInfo = static_cast<int16_t>(n);
             return true;
         }},
        {"--host-sig",
         [o](const std::string& v) {
             if (v.size() != 4)
                 return false;
             // Packs the four characters with the first in the highest byte: 8BIM becomes
             // 0x3842494D. Each goes through unsigned char first, because a plain char may be
             // signed, and a byte from 0x80 up would then spread its sign bit over the bytes above
             // it.
             o->hostSig = (static_cast<uint32_t>(static_cast<unsigned char>(v[0])) << 24) |
                          (static_cast<uint32_t>(static_cast<unsigned char>(v[1])) << 16) |
                          (static_cast<uint32_t>(static_cast<unsigned char>(v[2])) << 8) |
                          static_cast<uint32_t>(static_cast<unsigned char>(v[3]));
             return true;
         }},
    };
}

// The options of a run and what it has read of its arguments so far.
class RunArguments {
public:
    // Joins the three tables into one lookup. The setters and flags keep pointers into *o, so it
    // must outlive this object.
    explicit RunArguments(HostOptions* o) : o_(o)
    {
        // merge moves over only names that are not there yet, so a name in two tables would keep
        // the setter merged first and lose the other silently. A new option's name must be unique
        // across the three tables, and must not be a flag's either, since Take looks among the
        // flags first.
        withValue_.merge(RunValueOptions(o));
        withValue_.merge(EncodingOptions(&o->write));
        withValue_.merge(TestValueOptions(o));
    }
    // The flags point into it.
    RunArguments(const RunArguments&) = delete;
    RunArguments& operator=(const RunArguments&) = delete;

    // Takes args[*i] (and its value, when that follows), moving *i past
    // what it took. False with the reason in *error.
    bool Take(const std::vector<std::string>& args, size_t* i, std::string* error)
    {
        std::string arg = args[*i];
        // Only words that start with two dashes and have more after them are options. "-"
        // (standard input), "--" and words with a single dash such as -x all count as positional.
        if (arg.size() <= 2 || arg[0] != '-' || arg[1] != '-') {
            positional_.push_back(arg);
            return true;
        }
        std::string value;
        bool inlineValue = false;
        // Splits at the first equals sign only, so --title=a=b gives the option --title the value
        // a=b. Positional words have already returned above, so a file name may contain an equals
        // sign.
        size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Flags take no value. With one attached, as in --quiet=1, the word is looked up among the
        // valued options instead, where it is not found, and it is refused as unknown.
        if (auto f = flags_.find(arg); f != flags_.end() && !inlineValue) {
            *f->second = true;
            return true;
        }
        auto w = withValue_.find(arg);
        if (w == withValue_.end()) {
            *error = "unknown option " + arg;
            return false;
        }
        if (!inlineValue) {
            if (*i + 1 >= args.size()) {
                *error = "option " + arg + " needs a value";
                return false;
            }
            // The next word is taken whatever it looks like, which lets negative numbers through:
            // --play-info -5 works. It also means that --title --quiet makes "--quiet" the title.
            // Moving *i here keeps the caller from reading the value again as an argument.
            value = args[++*i];
        }
        if (!w->second(value)) {
            *error = "bad value \"" + value + "\" for " + arg;
            return false;
        }
        // Recorded only once the value is accepted, under the name without its value, so that
        // --quality=90 and --quality 90 both match the names in WriteOptionsFit's table.
        given_.insert(arg);
        return true;
    }

    // Once every argument is taken: what they say together.
    bool Finish(std::string* error)
    {
        // Tested here and not in Take because the two flags may come in either order with other
        // arguments between them.
        if (progress_ && quiet_) {
            *error = "--progress and --quiet exclude each other";
            return false;
        }
        // Two flags become one of three states. Auto stands for neither being given, so it is set
        // on every parse that gets this far.
        o_->progress = progress_ ? HostOptions::Progress::On
                       : quiet_  ? HostOptions::Progress::Off
                                 : HostOptions::Progress::Auto;
        // The words are counted before any is indexed. `args` must hold only what follows the
        // command, for a leading "run" would be counted as MODULE.
        if (positional_.size() < 2 || positional_.size() > 3) {
            *error = "expected MODULE INPUT [OUTPUT]";
            return false;
        }
        o_->module = positional_[0];
        // "-" for standard input, as other tools take it.
        o_->input = positional_[1] == "-" ? "/dev/stdin" : positional_[1];
        // Without OUTPUT the output name and codec are left as the caller set them in the options.
        if (positional_.size() == 3) {
            o_->output = positional_[2];
            o_->outputCodec = CodecOfName(o_->output);
        }
        // Has to come last: it needs the codec found from OUTPUT and the final write options. A
        // --compression given after --quality therefore still counts when --quality is judged.
        return WriteOptionsFit(given_, *o_, error);
    }

private:
    // Must stay declared before flags_. Members are initialised in the order of declaration, and
    // flags_ forms its addresses from o_.
    HostOptions* o_;
    ValueOptions withValue_;
    // Kept here and not in the options because Finish folds the pair into a single Progress value.
    // flags_ points at them, so a copied object would set the flags of the one it was copied from.
    bool progress_ = false, quiet_ = false;
    // Each name leads to the bool it turns on; no flag turns one off. The colour and color
    // spellings point at the same bool, so either may be used.
    const std::map<std::string, bool*> flags_ = {
        {"--replay", &o_->replay},
        {"--progress", &progress_},
        {"--quiet", &quiet_},
        {"--zero-strides", &o_->zeroStrides},
        {"--no-bigdoc", &o_->noBigDoc},
        {"--no-alternate-layouts", &o_->noAlternateLayouts},
        {"--no-colour-services", &o_->noColourServices},
        {"--no-color-services", &o_->noColourServices},
        {"--no-colour-space-suite", &o_->noColourSpaceSuite},
        {"--no-color-space-suite", &o_->noColourSpaceSuite},
        {"--pick-cancel", &o_->pickCancel},
        {"--no-scripting", &o_->noScripting},
        {"--strip-metadata", &o_->stripMetadata},
        {"--keep-orientation", &o_->keepOrientation},
    };
    // The words that are not options, in the order given: module, input and, if there are three,
    // output. Options may stand between them, as only their order among themselves matters.
    std::vector<std::string> positional_;
    std::set<std::string> given_;  // the options given a value
};

}  // namespace

// Fills *o from the arguments. On false, *error holds the reason and *o may already carry the
// options read before the failure, so it is not fit for a run. On success *error is left
// untouched.
bool ParseRunOptions(const std::vector<std::string>& args, HostOptions* o, std::string* error)
{
    RunArguments arguments(o);
    // Take moves i past a separate value, and the loop then steps on by one. For --quality 90
    // m.so, Take starts at 0 and leaves i at 1, and the next turn reads m.so at 2.
    for (size_t i = 0; i < args.size(); ++i)
        if (!arguments.Take(args, &i, error))
            return false;
    return arguments.Finish(error);
}

const char* UsageText()
{
    // A raw literal, so the line breaks and the spaces before each line are printed as they stand
    // here. Being a literal it lives as long as the program, and the caller has nothing to free.
    return R"(Usage:
  fxhost run [options] MODULE INPUT [OUTPUT]   apply a filter plug-in to an image
  fxhost info MODULE                           show what a plug-in module declares
  fxhost --help                                options, examples and exit codes
)";
}

// Builds the help anew on each call, with format names and extensions filled in by functions. The
// limits and defaults are plain text: a range changed in a setter, such as 1 to 100 for --quality,
// must be changed here by hand too.
std::string HelpText()
{
    // The "help" delimiter is needed because the shell example contains a closing parenthesis
    // followed by a quote, which would end a plain raw literal. Backslashes at line ends are
    // printed too and do not join the lines.
    return R"help(fxhost applies a filter plug-in module (fxsuite.so, tonefxNN.so, ...) to an
image file, as an image editor would, and writes the result. It is an editor
without layers: OK in a module's dialog applies the effect to the image (there
is no Brush), and a colour swatch opens the colour chooser.

Usage:
  fxhost run [options] MODULE INPUT [OUTPUT]
  fxhost info MODULE       the module's name, menu, image modes and keys
  fxhost --help-all        this help, the test switches and the file details

)help" + std::string("Images: ") +
           FormatNames(false) + "; OUTPUT's extension picks its format\n(" + ExtensionList() +
           R"help(). Without OUTPUT nothing is written.
A photograph is turned upright by its EXIF orientation when read; its EXIF,
XMP, IPTC and colour profile go into a TIFF, PNG or JPEG OUTPUT.

Options:
  --mode M                  run in another image mode: grey8 rgb8 cmyk8 lab8
                            hsl8 hsb8 grey16 rgb16 lab16 cmyk16
  --descriptor-out FILE     record the settings chosen in the dialog; written
                            only when the run ends with OK (or Brush), so a
                            cancelled run leaves an earlier recording as it was
  --replay                  apply recorded settings without a dialog
  --descriptor-in FILE      the recorded settings (keys and values of every
                            effect: docs/effects.md)
  --log FILE                one line per call between host and module
  --progress, --quiet       show or hide the progress bar (default: on a tty)
  --max-megapixels N        refuse larger images (default 100, which takes
                            about 2 GB of memory for an RGB image)
  --threads N               render on at most N threads (default: every core)
  --quality N, --png-level N  JPEG quality 1-100 (default 95); PNG zlib 0-9
  --compression C           TIFF: none, lzw, deflate (default), jpeg (8-bit)
  --strip-metadata          write no EXIF, XMP, IPTC or colour profile
  --keep-orientation        filter the pixels as stored; keep the orientation

Examples:
  fxhost run modules/tonefx29.so photo.jpg out.jpg
  fxhost run --descriptor-out warm.txt modules/fxsuite.so photo.jpg out.jpg
  fxhost run --replay --descriptor-in warm.txt modules/fxsuite.so a.png b.png
  for f in photos/*.jpg; do
    fxhost run --replay --descriptor-in warm.txt modules/fxsuite.so \
      "$f" "out/$(basename "$f")" || break
  done
  fxhost info modules/fxsuite.so

Exit status: 0 done; 1 a file could not be read or written, is damaged or too
large, memory ran out, or the host failed; 2 bad usage, a descriptor item
malformed or of the wrong kind, or no key the module reads; 3 the module
failed, or stopped at the host's abort test or failed delivery; 4 cancelled
in the dialog, or it could not open; 128 + N ended by signal N, e.g. 130
SIGINT, 143 SIGTERM (the unfinished output is removed).
)help";
}

// The long help: HelpText comes first and unchanged, so what it already says need not be repeated
// below. Here too the limits and defaults are typed by hand and must follow the setters and flags
// above.
std::string HelpAllText()
{
    // These literals use the plain raw form, so the text must not contain a closing parenthesis
    // directly followed by a quote. Backslashes need no doubling: the two shown for the escape are
    // printed as two.
    return HelpText() + R"(
How a run goes: Parameters, Prepare, Start, then Continue while the module
requests data, then Finish (--replay: Prepare, Start, Continue..., Finish, as
when a recorded action is played back). The output is written only when every
call succeeded, through a temporary file that is put in place at the end.

Images
  Read: TIFF (grey, RGB, CMYK, CIELab/ICCLab; 8/16 bits; palette, YCbCr,
  JPEG-compressed and 1/2/4-bit grey as 8-bit RGB or grey; grey or RGB
  float samples of 16/32/64 bits scaled to 16-bit, 0 to 1, with a message;
  the first image of a multi-page file, with a message), PNG (grey, RGB,
  palette; 8/16 bits), JPEG (grey, RGB, CMYK; 8 bits), binary PGM/PPM/PAM.
  A file whose data is damaged or cut short is refused, not read in part;
  a valid one this build does not read is refused as unsupported.
  Written by extension: )" +
           ExtensionsByFormat() + R"(. An output that
  exists keeps its permissions; one that is a symbolic link is written
  through to the file it leads to. An output (the log too) that is
  read-only, not a regular file (a FIFO, a device) or, by any name, one of
  the inputs or another output is refused before the run; --params-out, --data-out and
  --descriptor-out may replace the file their -in option read. Each output
  is written beside its file, synced, then put in place, so a crash, a kill
  or a power cut leaves the earlier file or the new one, never a part; a
  run killed outright leaves no temporary file (or, on a file system
  without unnamed files, one the next run to that output removes). The log
  replaces its file as the run starts and takes each call as it comes, so
  the calls up to any end of the run are there. INPUT may be a pipe or
  FIFO (- or /dev/stdin for standard input): it is read once; a stream
  whose first bytes are no image is refused at once, a TIFF is read up to
  the end its directories give, and a stream longer than a file of an
  image at --max-megapixels takes is refused. OUTPUT is a file, never
  standard output.
  Host samples: 8-bit 0..255; 16-bit 0..32768. PGM/PPM/PAM files are read
  with any maxval 1..65535: up to 255 into 8-bit samples, above that into
  16-bit ones, scaled as (file * top + maxval / 2) / maxval with top 255 or
  32768; they are written with maxval 255 or 65535 (16-bit host samples
  turned as for TIFF below, so they read back exactly). PAM TUPLTYPE
  GRAYSCALE, RGB, CMYK, LAB, each optionally _ALPHA; CMYK PAM samples are
  ink amounts (0 no ink), as other programs write them. A .pgm output takes
  a grey image and a .ppm one a colour image (--mode turns the other).
  16-bit TIFF and PNG files hold 0..65535: reading takes
  host = (file * 32768 + 32767) / 65535, writing file =
  (host * 65535 + 16384) / 32768, both rounding to nearest, so host values
  written and read back are unchanged.
  CMYK host samples: 255 (32768) means no ink; TIFF stores ink amounts and
  is inverted on the way, JPEG CMYK is written with the Adobe marker.
  TIFF transparency stored associated (premultiplied) is divided out when
  read; it is written unassociated. BigTIFF files are read like TIFF,
  without their metadata (a message says so).
  JPEG holds no transparency: an alpha opaque everywhere is left out with
  a message; a partly transparent image needs --flatten.
  Lab host samples: L 0..255 (0..32768), a and b centred on 128 (16384).
  An alpha channel becomes the transparency plane.

Metadata
  EXIF, XMP, IPTC and the ICC profile of a TIFF, PNG or JPEG input are
  written into a TIFF, PNG or JPEG output (none into PGM/PPM/PAM). The
  pixels are turned upright by the EXIF orientation when read (--mask and
  --filter-rect are then upright coordinates) and the output says
  orientation 1; with --keep-orientation the stored pixels are filtered and
  the tag kept (with --strip-metadata, or to PGM/PPM/PAM, which hold no
  tag, they are written upright). The EXIF software tag says fxhost, the
  EXIF thumbnail is dropped, the maker note is kept byte for byte in a
  JPEG or PNG (left out of a TIFF, with a message), and the profile is
  kept only if it describes the output's colour model (RGB, grey, CMYK,
  Lab). A PNG's gamma, chromaticities, sRGB and text chunks go into a
  PNG; its title, author, description and copyright into the XMP of the
  others. A resolution stated only in EXIF is the image's. A damaged EXIF
  block, XMP packet or colour profile is left out with a message; the run
  goes on.

More options
  --chroma 444|422|420  JPEG colour detail: full, half across, half both ways
                        (default 444 from --quality 90 on, else 420)
  --flatten COLOUR      JPEG (or TIFF --compression jpeg): lay a partly
                        transparent image over white, black or #RRGGBB; a
                        grey image over a grey only (else exit 2: --mode
                        rgb8 writes it in colour)
  An encoding option for another format than OUTPUT's is an error (exit 2).
  --mode M              also the numbers 1 3 4 9 5 6 10 11 12 13. No file
                        holds HSL or HSB (8-bit only; hue 0..255 for 0..360
                        degrees): their result is written as RGB at the depth
                        of the file read
  --filter-rect x,y,w,h filter rectangle (default: the selection's bounds, or
                        the whole image)
  --mask FILE           selection: a grey image of the same size; results are
                        blended with the original by it
  --resolution DPI      image resolution (default: the file's, else 72)
  --exif FILE           bytes answered for the property 'EXIF' (default: the
                        input file's own EXIF block, saying orientation 1
                        unless --keep-orientation)
  --title TEXT          text answered for the property 'titl' (default: the
                        input file name)
  --params-in/--params-out FILE      parameters handle bytes
  --data-in/--data-out FILE          the bytes of the handle in the data slot
  --descriptor-in/--descriptor-out FILE  scripting descriptor as text, one
                        item a line: KEY TYPE VALUE (e.g. "dRes long 5104",
                        "p000 TEXT int:x=1"); \xNN escapes, \\ a backslash;
                        TEXT values without their terminating NUL; a UTF-8
                        byte-order mark at the start is skipped; lines that
                        start with # are comments. A recording begins with
                        "# module: NAME"; replayed on another module, it says
                        so. After a replay, keys the module never read are
                        named as ignored (the first 20, the rest counted);
                        a recording of which it read none (but dRes) ends
                        the run with exit 2: it replays nothing.
                        The files of --params-in, --data-in and --descriptor-in
                        hold at most 16 MiB, that of --exif 64 KiB (one JPEG
                        segment); each is a regular file or a pipe

Test switches
  --row-pad N           N extra bytes at the end of every delivered row
  --misalign N          delivered buffers start N bytes past a 64-byte boundary
  --zero-strides        report column and plane steps as 0 (data interleaved)
  --no-bigdoc           no big-document record (images up to 32767 pixels)
  --no-alternate-layouts  supportsAlternateLayouts false: always interleaved
  --tile W,H            the host's tile size (default 1024,1024)
  --abort-after N       the abort test answers true once N tiles (deliveries
                        with an output rectangle) were served; the Continue
                        loop then ends as cancelled by the host (exit 3)
  --fail-advance N      the Nth delivery (advanceState call, or the delivery
                        before a Continue) fails with -108; the run ends
                        failed (exit 3) even where the module answers -128
  --fail-alloc N        the Nth handle allocation by the module answers null
  --handle-procs N      offer only the first N handle procs (default 8)
  --no-colour-services  no colour-services procedure
  --no-colour-space-suite  acquiring the colour-space suite answers an error,
                        as for a suite the host does not have (the colour-
                        services procedure stays)
  --pick-colour R,G,B   the colour picker answers this RGB colour instead of
                        showing the colour chooser
  --pick-cancel         the colour picker is cancelled (-128)
  --no-scripting        no scripting parameters
  --play-info N         play information (default 1, with --replay 0)
  --host-sig XXXX       host signature (default FXHS, a host without layers:
                        the module's dialog has no Brush and OK renders);
                        8BIM: a host with layers, where Brush and OK with
                        "Layer" on leave the image to the host (unchanged)

Serving requests
  Rectangles are left,top,right,bottom with right and bottom exclusive (one
  with right <= left or bottom <= top is empty and delivers nothing); the
  32-bit ones are read once the module sets PluginUsing32BitCoordinates.
  With inputRate or maskRate s (16.16; values below 1.0 count as 1) the
  rectangle is in the subsampled grid and the sample delivered for (i,j) is
  the image sample at (i*s, j*s), the top-left one of its block.
  Planes: the colour planes, then the transparency plane. Layouts 0 (and 1)
  interleaved, 2 planes within each row, 5 planar, when the module asks and
  alternate layouts are on. Padding outside the image: 0..255 that value
  (16-bit: scaled to 0..32768), -1 the nearest edge sample, -2 undefined
  (zero), -3 the request fails. The module reads the original image; its
  output buffer starts as the current result and is taken back at the next
  delivery or when the call returns.

Log lines (key=value fields; rectangles l,t,r,b)
  call selector=NAME result=N
  advance|deliver in=R out=R mask=R inRate=N maskRate=N inPlanes=LO-HI
      outPlanes=LO-HI layout=N coords=16|32 result=N
  progress done=N total=N
  abort tiles=N answer=0|1
  colour choose|convert src=S dst=D in=a,b,c,d out=a,b,c,d result=N
  suite acquire|release name="..." version=N result=N
  colourspace convert8|convert16|monitor src=S dst=D count=N result=N
  handle new|host|dispose|resize ... id=N size=N
  descriptor open-read|get|put|close-read|open-write|close-write key=K type=T items=N
  action smart-object answer=0
  property key=XXXX result=N
  display bounds=R mode=N at=ROW,COL
  leak handle id=N size=N
)";
}

}  // namespace fxhost
