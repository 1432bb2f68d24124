// Parameters as text items of the host's scripting descriptor.
#include "DynamicParameters.h"

#include "DescriptorTextReader.h"
#include "DescriptorTextWriter.h"
#include "ValueText.h"

#include <cstring>

namespace fxsuite {

// Per-item results are dropped, so an item the writer refuses, for instance for its length, does
// not stop those after it, and the return is 0 in any case.
int DynamicParameters::WriteDescriptor(DescriptorTextWriter& writer, bool all)
{
    for (const auto& entry : map_) {
        if (all || entry.second->IsBound())
            entry.second->WriteDescriptorText(writer, entry.first);
    }
    return 0;
}

void DynamicParameters::ReadDescriptor(PIDescriptorParameters* descriptorParameters)
{
    // The walk runs to its end inside this call, so capturing this is enough. What becomes of a
    // key is up to the set's ReadDescriptorItem.
    ForEachDescriptorKey(descriptorParameters,
                         [this](ReadDescriptorProcs* procs, PIReadDescriptor token, DescriptorKeyID key, DescType type,
                                int32_t flags) { ReadDescriptorItem(procs, token, key, type, flags); });
}

void DynamicParametersCommon::ReadDescriptorItem(ReadDescriptorProcs* procs, PIReadDescriptor token,
                                                 DescriptorKeyID key, DescType type, int32_t)
{
    if (const std::optional<std::string> item = ReadDescriptorItemText(procs, token, key, type))
        ApplyDescriptorText(*item);
}

void DynamicParametersCommon::ApplyDescriptorText(const std::string& item)
{
    // The first equals sign ends the name, so a value may contain more of them: "str:F.s=a=b"
    // gives F.s the text "a=b".
    const size_t equals = item.find('=');
    if (equals == std::string::npos)
        return;
    const std::string head = item.substr(0, equals);
    // Tried in order; each matches only over its own length.
    const char* prefix = nullptr;
    // "colx:F.x" is not caught by "col:", since its first four characters are "colx"; the colon
    // keeps the two apart.
    for (const char* p : kDescriptorItemPrefixes) {
        if (head.compare(0, std::strlen(p), p) == 0) {
            prefix = p;
            break;
        }
    }
    if (!prefix)
        return;
    const std::string nameBytes = head.substr(std::strlen(prefix));
    const std::string valueBytes = item.substr(equals + 1);
    // The byte strings are kept beside the decoded ones because an empty value is legal:
    // "str:F.s=" sets an empty text, while bytes that decode to nothing drop the item.
    const wxString name = wxString::FromUTF8(nameBytes.data(), nameBytes.size());
    const wxString value = wxString::FromUTF8(valueBytes.data(), valueBytes.size());
    // Texts that are not UTF-8 decode to nothing: such items are ignored.
    if ((name.empty() && !nameBytes.empty()) || (value.empty() && !valueBytes.empty()))
        return;

    const std::string kind(prefix);
    if (kind == "int:") {
        int32_t v;
        // A number that does not scan leaves the parameter as it was, or absent. The false
        // suppresses listener calls while a descriptor is being read.
        if (ValueText::ScanIntPrefix(value, &v))
            SetInt(name, v, false);
    } else if (kind == "dbl:") {
        double v;
        if (ValueText::ScanDoublePrefix(value, &v))
            SetDouble(name, v, false);
    } else if (kind == "str:") {
        SetString(name, value, false);
    } else if (kind == "col:") {
        SetColourFromText(name, value);
    } else if (kind == "colx:") {
        SetColorExtFromText(name, value);
    } else if (kind == "rect:") {
        SetRectFromText(name, value);
    } else if (kind == "bool:") {
        SetBoolFromText(name, value);
    } else if (kind == "pt:") {
        SetPointFromText(name, value);
    } else if (kind == "sz:") {
        SetSizeFromText(name, value);
    } else {
        // Only "cp:" is left here. A prefix added to the table without a branch of its own would
        // end up being parsed as a control point.
        SetControlPointFromText(name, value);
    }
}

}  // namespace fxsuite
