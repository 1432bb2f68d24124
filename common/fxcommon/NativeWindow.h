// What the toolkit offers no call for on a top-level window, asked of GTK,
// which it runs on here, found at run time among the loaded libraries (the
// modules and programs link the toolkit only).
#pragma once

#include <dlfcn.h>
#include <wx/window.h>

#include <memory>

namespace fxcommon {

// Asks the window system for the window's client size past the toolkit.
// After a resize the window manager carried out on another client's
// request, the toolkit still believes the window has the size it last asked
// for, and asks for it again only once it differs.
inline void ResizeNativeWindow(wxWindow& window, const wxSize& client)
{
#ifdef __WXGTK__
    using GetWindow = void* (*)(void* widget);
    using GetLength = int (*)(void* gdkWindow);
    using Resize = void (*)(void* gdkWindow, int width, int height);
    static const auto getWindow = reinterpret_cast<GetWindow>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto getWidth = reinterpret_cast<GetLength>(::dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
    static const auto getHeight = reinterpret_cast<GetLength>(::dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
    static const auto resize = reinterpret_cast<Resize>(::dlsym(RTLD_DEFAULT, "gdk_window_resize"));
    if (getWindow == nullptr || getWidth == nullptr || getHeight == nullptr || resize == nullptr ||
        window.GetHandle() == nullptr)
        return;
    // The native window holds the client area and what the toolkit puts
    // beside it (a status bar).
    if (void* native = getWindow(window.GetHandle())) {
        const wxSize now = window.GetClientSize();
        resize(native, getWidth(native) + client.x - now.x, getHeight(native) + client.y - now.y);
    }
#else
    window.SetClientSize(client);
#endif
}

// Holds a top-level window to a client size it can lay out: a window
// manager may carry out a resize the size hints forbid (a request from
// another client), and the window then asks for `keep(client size)` back.
template <class Keep>
void HoldClientSize(wxWindow& window, Keep keep)
{
    auto restoring = std::make_shared<bool>(false);
    window.Bind(wxEVT_SIZE, [&window, keep, restoring](wxSizeEvent& event) {
        event.Skip();
        if (*restoring || keep(window.GetClientSize()) == window.GetClientSize())
            return;
        *restoring = true;
        window.CallAfter([&window, keep, restoring] {
            *restoring = false;
            const wxSize now = window.GetClientSize();
            if (const wxSize wanted = keep(now); wanted != now)
                ResizeNativeWindow(window, wanted);
        });
    });
}

// Gives the top-level window a role (what it is, where its title says what
// it shows), by which tools find it.
inline void SetWindowRole(wxWindow& window, const char* role)
{
#ifdef __WXGTK__
    using SetRole = void (*)(void* gtkWindow, const char* role);
    static const auto setRole = reinterpret_cast<SetRole>(::dlsym(RTLD_DEFAULT, "gtk_window_set_role"));
    if (setRole != nullptr && window.GetHandle() != nullptr)
        setRole(window.GetHandle(), role);
#else
    (void)window;
    (void)role;
#endif
}

// Sets (or removes) a flag property on the top-level window, which tools
// outside the program read to learn its state. The server takes it after
// every request the program made before, so a tool that sees it knows those
// were carried out.
inline void MarkWindow(wxWindow& window, const char* property, bool on)
{
#ifdef __WXGTK__
    using GetWindow = void* (*)(void* widget);
    using Intern = void* (*)(const char* name, int onlyIfExists);
    using Change = void (*)(void* gdkWindow, void* property, void* type, int format, int mode,
                            const unsigned char* data, int count);
    using Delete = void (*)(void* gdkWindow, void* property);
    static const auto getWindow = reinterpret_cast<GetWindow>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto intern = reinterpret_cast<Intern>(::dlsym(RTLD_DEFAULT, "gdk_atom_intern"));
    static const auto change = reinterpret_cast<Change>(::dlsym(RTLD_DEFAULT, "gdk_property_change"));
    static const auto remove = reinterpret_cast<Delete>(::dlsym(RTLD_DEFAULT, "gdk_property_delete"));
    if (getWindow == nullptr || intern == nullptr || change == nullptr || remove == nullptr ||
        window.GetHandle() == nullptr)
        return;
    void* native = getWindow(window.GetHandle());
    if (native == nullptr)
        return;
    if (on) {
        static const unsigned char kSet[] = "1";
        change(native, intern(property, 0), intern("STRING", 0), 8, 0 /* replace */, kSet, 1);
    } else {
        remove(native, intern(property, 0));
    }
#else
    (void)window;
    (void)property;
    (void)on;
#endif
}

}  // namespace fxcommon
