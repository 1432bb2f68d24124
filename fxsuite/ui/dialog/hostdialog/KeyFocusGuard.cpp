#include "KeyFocusGuard.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>

#include <cstddef>
#endif

namespace fxsuite {

#ifdef __WXGTK__
namespace {

// GTK's calls, found among the loaded libraries: the module links the
// toolkit only.
struct Gtk {
    using Hook = int (*)(void* hint, unsigned count, const void* values, void* data);
    using LookUp = unsigned (*)(const char* name, std::size_t type);
    using TypeOf = std::size_t (*)();
    using AddHook = unsigned long (*)(unsigned signal, unsigned detail, Hook hook, void* data, void (*free)(void*));
    using RemoveHook = void (*)(unsigned signal, unsigned long id);
    using ObjectOf = void* (*)(const void* value);
    using FocusOf = void* (*)(void* window);
    using Flag = int (*)(void* widget);

    LookUp lookUp = reinterpret_cast<LookUp>(::dlsym(RTLD_DEFAULT, "g_signal_lookup"));
    TypeOf widgetType = reinterpret_cast<TypeOf>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_type"));
    AddHook addHook = reinterpret_cast<AddHook>(::dlsym(RTLD_DEFAULT, "g_signal_add_emission_hook"));
    RemoveHook removeHook = reinterpret_cast<RemoveHook>(::dlsym(RTLD_DEFAULT, "g_signal_remove_emission_hook"));
    ObjectOf objectOf = reinterpret_cast<ObjectOf>(::dlsym(RTLD_DEFAULT, "g_value_get_object"));
    FocusOf focusOf = reinterpret_cast<FocusOf>(::dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
    Flag mapped = reinterpret_cast<Flag>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));

    bool Ok() const { return lookUp && widgetType && addHook && removeHook && objectOf && focusOf && mapped; }
};

const Gtk& Calls()
{
    static const Gtk gtk;
    return gtk;
}

// Runs for every key event any widget of the process is sent, before the
// widget's own handlers: the top-level window is sent the key first.
int OnKeyEmission(void*, unsigned count, const void* values, void* data)
{
    auto* guard = static_cast<KeyFocusGuard*>(data);
    if (count >= 1)
        guard->CheckFor(Calls().objectOf(values));
    return 1;  // stays installed
}

}  // namespace
#endif

KeyFocusGuard::KeyFocusGuard(wxWindow& window, std::function<void()> repair)
    : window_(window), repair_(std::move(repair))
{
#ifdef __WXGTK__
    const Gtk& gtk = Calls();
    if (!gtk.Ok())
        return;
    const char* const signals[2] = {"key-press-event", "key-release-event"};
    for (int i = 0; i < 2; ++i) {
        hooks_[i].signal = gtk.lookUp(signals[i], gtk.widgetType());
        if (hooks_[i].signal != 0)
            hooks_[i].id = gtk.addHook(hooks_[i].signal, 0, &OnKeyEmission, this, nullptr);
    }
#endif
}

KeyFocusGuard::~KeyFocusGuard()
{
#ifdef __WXGTK__
    for (const Hook& hook : hooks_)
        if (hook.id != 0)
            Calls().removeHook(hook.signal, hook.id);
#endif
}

bool KeyFocusGuard::FocusOnShow() const
{
#ifdef __WXGTK__
    const Gtk& gtk = Calls();
    if (!gtk.Ok() || window_.GetHandle() == nullptr)
        return true;
    // A widget is mapped only while it and every window round it are on
    // show, which needs it realized.
    void* focus = gtk.focusOf(window_.GetHandle());
    return focus != nullptr && gtk.mapped(focus) != 0;
#else
    return true;
#endif
}

void KeyFocusGuard::CheckFor(void* nativeWindow)
{
    if (nativeWindow != nullptr && nativeWindow == static_cast<void*>(window_.GetHandle()))
        Check();
}

void KeyFocusGuard::Check()
{
    if (repair_ && !FocusOnShow())
        repair_();
}

}  // namespace fxsuite
