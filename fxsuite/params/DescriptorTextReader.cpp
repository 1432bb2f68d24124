/*
 * Walks a host descriptor key by key and extracts the text of parameter items. The visitor gets
 * the open token and must read the item during its call, because the string proc takes no key and
 * the next step moves on.
 */
#include "DescriptorTextReader.h"

#include <cstring>

namespace fxsuite {

void ForEachDescriptorKey(PIDescriptorParameters* descriptorParameters, const DescriptorKeyVisitor& visit)
{
    if (!descriptorParameters || !descriptorParameters->descriptor || !descriptorParameters->readDescriptorProcs)
        return;
    ReadDescriptorProcs* procs = descriptorParameters->readDescriptorProcs;
    if (!procs->openReadDescriptorProc || !procs->getKeyProc)
        return;
    PIReadDescriptor token = procs->openReadDescriptorProc(descriptorParameters->descriptor, nullptr);
    if (!token)
        return;
    DescriptorKeyID key = 0;
    DescType type = 0;
    int32_t flags = 0;
    while (procs->getKeyProc(token, &key, &type, &flags))
        visit(procs, token, key, type, flags);
    if (procs->closeReadDescriptorProc)
        procs->closeReadDescriptorProc(token);
}

std::optional<std::string> ReadDescriptorItemText(ReadDescriptorProcs* procs, PIReadDescriptor token,
                                                  DescriptorKeyID key, DescType type, bool* cutAtNul)
{
    const char first = char(key >> 24);
    if (type != typeText || (first != 'p' && first != 'P'))
        return std::nullopt;
    if (!procs || !procs->getStringProc)
        return std::nullopt;
    Str255 text;
    // Zeroed first, so if the host writes nothing the result is an empty text rather than stray
    // bytes.
    std::memset(text, 0, sizeof text);
    procs->getStringProc(token, &text);
    // The length byte counts the text and its NUL; the text ends at either.
    const size_t length = text[0];
    const char* bytes = reinterpret_cast<const char*>(text + 1);
    const void* nul = std::memchr(bytes, 0, length);
    const size_t kept = nul ? size_t(static_cast<const char*>(nul) - bytes) : length;
    if (cutAtNul) {
        // Trailing NULs are padding, not lost text. With length 12 and text ending at 10, two NULs
        // step last back to 10: not cut. "int:F.x=1", a NUL and "2" keep last at 11, beyond 9:
        // cut.
        size_t last = length;
        while (last > kept && bytes[last - 1] == 0)
            --last;
        *cutAtNul = last > kept;
    }
    return std::string(bytes, kept);
}

}  // namespace fxsuite
