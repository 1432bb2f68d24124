// Writes parameters as text items of the host's scripting descriptor: one
// Pascal string "prefix name=value" per item under keys 'p000'..'p999'
// then 'P000'..'P999'.
#pragma once

#include "fxplugin.h"

#include <wx/string.h>

#include <cstdint>
#include <string>

namespace fxsuite {

class DescriptorTextWriter {
public:
    // The key scheme has keys for this many items; later items are left out.
    static constexpr int kMaxItems = 2000;
    // The length byte counts the text and its NUL and never exceeds this.
    static constexpr int kMaxLengthByte = 254;

    DescriptorTextWriter(WriteDescriptorProcs* procs, HandleProcs* handleProcs);

    void Open();
    PIDescriptorHandle Close();
    void PutInteger(DescriptorKeyID key, int32_t value);

    // Key of item n: 'p' for n < 1000, 'P' for n < 2000, then n mod 1000 in
    // three digits. 0 for any other n.
    static DescriptorKeyID KeyFor(int n);
    DescriptorKeyID NextKey() const { return KeyFor(counter_); }
    int ItemCount() const { return counter_; }
    HandleProcs* GetHandleProcs() const { return handleProcs_; }

    void PutInt(const wxString& name, int32_t value);
    void PutDouble(const wxString& name, double value);
    void PutBool(const wxString& name, bool value);
    void PutText(const wxString& name, const wxString& value);
    // Puts a whole item text under the next key. -50 when it is too long for
    // its length byte (the item is then left out and uses no key).
    int PutItem(const wxString& item);
    // The same with the item's bytes as they are, such as a recorded item
    // handed back whole.
    int PutItemBytes(const std::string& item);

private:
    WriteDescriptorProcs* procs_;
    static constexpr int kBadOutput = -50;

    HandleProcs* handleProcs_;
    PIWriteDescriptor token_ = nullptr;
    int counter_ = 0;
};

}  // namespace fxsuite
