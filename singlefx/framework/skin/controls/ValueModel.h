// What an edit control edits: takes keys, shows itself in a text control,
// commits when the editing ends.
#pragma once

#include "SkinTextControl.h"

namespace singlefx {

class ValueModel {
public:
    explicit ValueModel(SkinTextControl* target) : target(target) {}
    virtual ~ValueModel() = default;
    ValueModel(const ValueModel&) = delete;
    ValueModel& operator=(const ValueModel&) = delete;

    virtual void Reset() { target = nullptr; }
    virtual int32_t Display(const char* suffix) = 0;
    virtual int32_t OnKey(int32_t x, int32_t y, void* data, int32_t code) = 0;
    virtual int32_t Commit() = 0;
    virtual void BeginEntry() = 0;

    SkinTextControl* target;  // not owned
};

}  // namespace singlefx
