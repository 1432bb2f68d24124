// The text a photograph carries: the namespaces of its XMP packet as it
// declared them, and IPTC times as written.
#include "MetadataParts.h"

#include <algorithm>

namespace fxhost::meta {

namespace {

// The namespaces an XMP packet declares (xmlns:prefix="name"), each once,
// as `visit` is given them with where the name lies.
template <typename Visit>
void ForEachNamespace(std::string_view packet, Visit visit)
{
    for (size_t at = packet.find("xmlns:"); at != std::string_view::npos; at = packet.find("xmlns:", at + 1)) {
        const size_t equals = packet.find('=', at);
        if (equals == std::string_view::npos || equals + 1 >= packet.size())
            break;
        const char quote = packet[equals + 1];
        const size_t end = packet.find(quote, equals + 2);
        if ((quote != '"' && quote != '\'') || end == std::string_view::npos)
            continue;
        visit(equals + 2, packet.substr(equals + 2, end - equals - 2));
    }
}

}  // namespace

std::vector<std::string> NamespacesOf(std::string_view packet)
{
    std::vector<std::string> names;
    ForEachNamespace(packet, [&names](size_t, std::string_view name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    });
    return names;
}

// The library knows some namespaces by a name ending in "/" that packets
// also declare without it, and writes its own: the packet written declares
// each namespace as the packet read did, or a strict reader sees other
// properties. Nothing when the packet needs no change.
std::optional<std::string> WithNamespacesAsRead(const std::string& written, const std::vector<std::string>& asRead)
{
    std::string out = written;
    bool changed = false;
    std::vector<std::pair<size_t, std::string_view>> names;
    ForEachNamespace(written, [&](size_t at, std::string_view name) { names.emplace_back(at, name); });
    // From the end, so the places before stay right.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const auto& [at, name] = *it;
        const std::string_view bare = name.substr(0, name.size() - 1);
        if (name.empty() || name.back() != '/' || std::find(asRead.begin(), asRead.end(), name) != asRead.end() ||
            std::find(asRead.begin(), asRead.end(), bare) == asRead.end())
            continue;
        out.erase(at + bare.size(), 1);
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return out;
}

// The IPTC times written without a zone: the library reads them as UTC and
// would write the zone, which the photograph never said.
void KeepIptcTimes(Exiv2::IptcData& iptc, std::string_view iim)
{
    const struct {
        char record, dataset;
        const char* key;
    } times[] = {
        {1, 80, "Iptc.Envelope.TimeSent"},
        {2, 60, "Iptc.Application2.TimeCreated"},
        {2, 63, "Iptc.Application2.DigitizationTime"},
    };
    for (const auto& t : times) {
        const std::string mark = {'\x1C', t.record, t.dataset, '\0', '\x06'};
        const size_t at = iim.find(mark);
        if (at == std::string_view::npos || at + 11 > iim.size())
            continue;
        const std::string_view stored = iim.substr(at + 5, 6);
        if (stored.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        auto datum = iptc.findKey(Exiv2::IptcKey(t.key));
        if (datum == iptc.end())
            continue;
        const Exiv2::StringValue value{std::string(stored)};
        datum->setValue(&value);
    }
}

double ResourceDpi(std::string_view app13)
{
    const std::string_view id("Photoshop 3.0\0", 14);
    if (!StartsWith(app13, id))
        return 0;
    const std::string_view blocks = app13.substr(id.size());
    const Exiv2::byte* record = nullptr;
    uint32_t head = 0, size = 0;
    if (Exiv2::Photoshop::locateIrb(reinterpret_cast<const Exiv2::byte*>(blocks.data()),
                                    static_cast<long>(blocks.size()), 0x03ED, &record, &head, &size) != 0 ||
        size < 16 || record + head + 16 > reinterpret_cast<const Exiv2::byte*>(blocks.data()) + blocks.size())
        return 0;
    // Horizontal pixels per inch as a 16.16 fixed-point number, whatever
    // unit it is shown in.
    const double dpi = Big32(record + head) / 65536.0;
    return dpi > 0 && dpi < 1e6 ? dpi : 0;
}

}  // namespace fxhost::meta
