/*
 * Loads a plug-in module and reads the registration record it exports. The file is checked on
 * disk, opened with dlopen, its record validated, and the entry point looked up last; a failure
 * before that lookup gives null and a reason. The other methods read the record without checking
 * it again, relying on Load having done so. A missing entry point does not fail the load, and the
 * description reports it.
 */
#include "PluginModule.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "Descriptor.h"
#include "imagefile/HostImage.h"

namespace fxhost {

namespace {

// Strings in a record may be null, and streaming a null char pointer is undefined.
const char* OrNone(const char* s) { return s ? s : "(none)"; }

// A short read counts as a failure. The offset is tested before the cast, as one above INT64_MAX
// would turn negative.
bool ReadAt(int fd, void* to, size_t n, uint64_t at)
{
    return at <= static_cast<uint64_t>(INT64_MAX) &&
           pread(fd, to, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
}

// Where a table ends in the file: 13 entries of 56 bytes at offset 64 end at 792. On overflow the
// answer is UINT64_MAX, so damaged headers count as reaching past the end instead of wrapping
// round to a small offset that seems to fit.
uint64_t End(uint64_t offset, uint64_t count, uint64_t each)
{
    uint64_t bytes = 0, end = 0;
    if (__builtin_mul_overflow(count, each, &bytes) || __builtin_add_overflow(offset, bytes, &end))
        return UINT64_MAX;
    return end;
}

// The bytes a module of this machine's kind says it holds: its ELF header,
// program headers and what they load, and its section header table.
// dlopen maps the segments whole, and the first touch of a page past the
// end of a file cut short raises SIGBUS, so such a file is refused first.
// A file of another kind is left for dlopen to refuse.
bool WholeModuleFile(int fd, std::string* error)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return true;
    const auto size = static_cast<uint64_t>(st.st_size);
    ElfW(Ehdr) header{};
    // A file shorter than the header is read as far as it goes and the rest stays zero, so one cut
    // inside its ELF header is still recognised by its first four bytes.
    if (size < SELFMAG || !ReadAt(fd, &header, std::min<uint64_t>(size, sizeof header), 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return true;
    std::string what;
    uint64_t reach = 0;
    // Notes the first part that ends beyond the file and answers true for that one only; later
    // calls answer false and keep the first finding. A part ending exactly at the file's size
    // fits.
    const auto past = [&](uint64_t end, const char* part) {
        if (!what.empty() || end <= size)
            return false;
        what = part;
        reach = end;
        return true;
    };
    if (!past(sizeof header, "the ELF header")) {
        // The header fields below are read in this machine's layout, and another word size or byte
        // order would make them meaningless.
        if (header.e_ident[EI_CLASS] != (__ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32) ||
            header.e_ident[EI_DATA] != (__BYTE_ORDER == __LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB))
            return true;
        // The loop steps by the size of the native struct, so a table with another entry size is
        // not walked.
        if (!past(End(header.e_phoff, header.e_phnum, header.e_phentsize), "the program headers") &&
            header.e_phentsize == sizeof(ElfW(Phdr)))
            for (unsigned i = 0; i < header.e_phnum && what.empty(); ++i) {
                ElfW(Phdr) segment;
                // Only bytes stored in the file count. Memory a segment has beyond p_filesz is
                // zero-filled at load, and a segment with no file bytes may carry any offset.
                if (ReadAt(fd, &segment, sizeof segment, header.e_phoff + uint64_t(i) * sizeof segment) &&
                    segment.p_filesz != 0)
                    past(End(segment.p_offset, 1, segment.p_filesz),
                         segment.p_type == PT_LOAD ? "a loaded segment" : "a program segment");
            }
        // A table of more sections than its count field holds counts them
        // in its first entry.
        if (header.e_shoff != 0 && !past(End(header.e_shoff, 1, header.e_shentsize), "the section header table")) {
            // The check above covers one entry, so the first can be read before the real count is
            // known.
            uint64_t sections = header.e_shnum;
            ElfW(Shdr) first;
            if (sections == 0 && header.e_shentsize == sizeof first && ReadAt(fd, &first, sizeof first, header.e_shoff))
                sections = first.sh_size;
            // If an earlier part was already found to be cut short, this call changes nothing.
            past(End(header.e_shoff, sections, header.e_shentsize), "the section header table");
        }
    }
    if (what.empty())
        return true;
    *error = "the module file is cut short (an interrupted copy or install?): it holds " + std::to_string(size) +
             " bytes, its headers give " +
             (reach == UINT64_MAX ? std::string("more than any file") : std::to_string(reach)) + " (" + what +
             "); copy or install it again";
    return false;
}

}  // namespace

// The error pointer must not be null, as failures write through it unchecked.
std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string* error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = std::strerror(errno);
        return nullptr;
    }
    // Tested before the open below, which could block on a FIFO.
    if (!S_ISREG(st.st_mode)) {
        *error = "not a regular file";
        return nullptr;
    }
    // A file that cannot be opened here is not refused yet: dlopen tries it next and gives the
    // reason.
    if (const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool whole = WholeModuleFile(fd, error);
        close(fd);
        if (!whole)
            return nullptr;
    }
    // Without a slash dlopen would search the library path instead.
    std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    std::unique_ptr<PluginModule> m(new PluginModule);
    m->path_ = path;
    // Clears a message left by an earlier call, so the one read below belongs to this dlopen.
    dlerror();
    // Modules stay loaded until the process ends, as their static data may
    // still be referenced from the host's records.
    m->library_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m->library_) {
        const char* why = dlerror();
        *error = std::string("cannot load module: ") + (why ? why : "unknown reason");
        return nullptr;
    }
    auto* reg = static_cast<const FxRegistration*>(dlsym(m->library_, FX_REGISTRATION_SYMBOL));
    if (!reg) {
        *error = "no registration record (symbol " FX_REGISTRATION_SYMBOL ")";
        return nullptr;
    }
    if (reg->version != FX_REGISTRATION_VERSION) {
        *error = "unsupported registration record version " + std::to_string(reg->version);
        return nullptr;
    }
    if (reg->kind != kFxKindFilter) {
        *error = "registration record is not of kind " + FourCharText(kFxKindFilter);
        return nullptr;
    }
    // Describe walks the keys up to this count, so a count without an array, or an implausibly
    // large one, is refused. A count of zero passes even when the array is null.
    if (reg->keyCount > 0 && (!reg->keys || reg->keyCount > 10000)) {
        *error = "damaged registration record: bad terminology key list";
        return nullptr;
    }
    // The record is not copied: it lies in the module's own memory and is valid only while the
    // module stays mapped.
    m->registration_ = reg;
    // Tried in order, and the first symbol found wins: a record naming an entry the module does
    // not export falls back to PluginMain, then to ENTRYPOINT.
    const char* candidates[] = {reg->entryName, "PluginMain", "ENTRYPOINT"};
    for (const char* candidate : candidates) {
        if (!candidate || !*candidate)
            continue;
        if (void* sym = dlsym(m->library_, candidate)) {
            m->entry_ = reinterpret_cast<FxPluginEntry>(sym);
            m->entryName_ = candidate;
            break;
        }
    }
    return m;
}

bool PluginModule::Supports(int16_t mode) const
{
    // The range is tested first, since a mode outside 0 to 31 has no bit in the mask.
    return mode >= 0 && mode < 32 && (registration_->supportedModes & FX_MODE_BIT(mode)) != 0;
}

std::string PluginModule::Describe() const
{
    const FxRegistration& r = *registration_;
    std::ostringstream out;
    out << "module: " << path_ << "\n";
    out << "version: " << r.version << "\n";
    out << "kind: " << FourCharText(r.kind) << "\n";
    out << "entry: " << OrNone(r.entryName);
    // The name found is printed beside the recorded one, as the two differ when a fallback was
    // used.
    if (entry_)
        out << " (found " << entryName_ << ")\n";
    else
        out << " (missing)\n";
    out << "menu: " << OrNone(r.menuName) << "\n";
    out << "category: " << OrNone(r.category) << "\n";
    out << "modes:";
    for (int mode = 0; mode < 32; ++mode) {
        if (!(r.supportedModes & FX_MODE_BIT(mode)))
            continue;
        // A bit set for a mode the host's table lacks still shows, as a bare number.
        const ModeInfo* info = FindMode(static_cast<int16_t>(mode));
        out << " " << mode;
        if (info)
            out << "(" << info->name << ")";
    }
    out << "\n";
    out << "enable: " << OrNone(r.enableInfo) << "\n";
    // Hex stays in force on a stream until changed, hence the return to decimal.
    out << "flags: 0x" << std::hex << r.flags << std::dec << "\n";
    out << "event: class " << FourCharText(r.eventClass) << " id " << FourCharText(r.eventId) << "\n";
    out << "description: " << OrNone(r.description) << "\n";
    for (uint32_t i = 0; i < r.keyCount; ++i)
        out << "key: " << FourCharText(r.keys[i].key) << " " << FourCharText(r.keys[i].type) << " "
            << OrNone(r.keys[i].name) << "\n";
    return out.str();
}

}  // namespace fxhost
