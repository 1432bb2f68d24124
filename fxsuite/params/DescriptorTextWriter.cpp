/*
 * Builds a scripting descriptor through the host's write procs: Open gets a token, the Put methods
 * write under it, and Close hands it back for the finished descriptor handle. The typed Put
 * methods turn a value into one item text, which PutItemBytes packs as a Pascal string under the
 * next key. Without procs or a token, nothing is written.
 */
#include "DescriptorTextWriter.h"

#include "ValueText.h"

#include <cstring>

namespace fxsuite {

DescriptorTextWriter::DescriptorTextWriter(WriteDescriptorProcs* procs, HandleProcs* handleProcs)
    : procs_(procs), handleProcs_(handleProcs)
{
}

void DescriptorTextWriter::Open()
{
    if (procs_ && procs_->openWriteDescriptorProc)
        token_ = procs_->openWriteDescriptorProc();
}

PIDescriptorHandle DescriptorTextWriter::Close()
{
    PIDescriptorHandle handle = nullptr;
    if (procs_ && procs_->closeWriteDescriptorProc && token_)
        procs_->closeWriteDescriptorProc(token_, &handle);
    // Later puts find no token and write nothing until Open runs again.
    token_ = nullptr;
    return handle;
}

void DescriptorTextWriter::PutInteger(DescriptorKeyID key, int32_t value)
{
    if (procs_ && procs_->putIntegerProc && token_)
        procs_->putIntegerProc(token_, key, value);
}

DescriptorKeyID DescriptorTextWriter::KeyFor(int n)
{
    if (n < 0 || n >= kMaxItems)
        return 0;
    // Item 1234 has r = 234 and gets the key 'P234'; item 7 gets 'p007'.
    const char first = n < 1000 ? 'p' : 'P';
    const int r = n % 1000;
    return FX_FOURCC(first, '0' + r / 100, '0' + r / 10 % 10, '0' + r % 10);
}

void DescriptorTextWriter::PutInt(const wxString& name, int32_t value)
{
    PutItem("int:" + name + "=" + ValueText::FormatInt(value));
}

void DescriptorTextWriter::PutDouble(const wxString& name, double value)
{
    PutItem("dbl:" + name + "=" + ValueText::FormatDouble(value));
}

void DescriptorTextWriter::PutBool(const wxString& name, bool value)
{
    PutItem("bool:" + name + "=" + ValueText::FormatBool(value));
}

void DescriptorTextWriter::PutText(const wxString& name, const wxString& value)
{
    PutItem("str:" + name + "=" + value);
}

int DescriptorTextWriter::PutItem(const wxString& item)
{
    const wxScopedCharBuffer utf8 = item.utf8_str();
    return PutItemBytes(std::string(utf8.data(), utf8.length()));
}

int DescriptorTextWriter::PutItemBytes(const std::string& utf8)
{
    const size_t length = utf8.size();
    if (length + 1 > size_t(kMaxLengthByte))
        return kBadOutput;
    if (counter_ >= kMaxItems)
        return 0;
    Str255 text;
    // For "int:F.i=5", 9 bytes, the length byte is 10 and the NUL sits at text[10]. The longest
    // item, 253 bytes, has its NUL at text[254], still inside the Str255.
    text[0] = uint8_t(length + 1);
    std::memcpy(text + 1, utf8.data(), length);
    text[length + 1] = 0;
    if (procs_ && procs_->putStringProc && token_)
        procs_->putStringProc(token_, NextKey(), text);
    ++counter_;
    return 0;
}

}  // namespace fxsuite
