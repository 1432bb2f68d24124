#include "ColourChooser.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace fxhost {

namespace {

// The few toolkit types the chooser needs, laid out as the toolkit's
// headers declare them; the toolkit is reached through the library the
// module loaded, so the host neither links it nor starts a second copy.
struct Rgba {
    double red, green, blue, alpha;
};
struct ListNode {
    void* data;
    ListNode* next;
    ListNode* prev;
};
constexpr int kResponseOk = -5;

class Toolkit {
public:
    Toolkit()
    {
        // Only when already loaded: a host whose module runs no window
        // system has nothing to show a chooser with.
        handle_ = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!handle_)
            return;
        ok_ = Bind(contextDefault, "g_main_context_default") && Bind(contextIsOwner, "g_main_context_is_owner") &&
              Bind(listToplevels, "gtk_window_list_toplevels") && Bind(listFree, "g_list_free") &&
              Bind(widgetGetVisible, "gtk_widget_get_visible") && Bind(windowGetModal, "gtk_window_get_modal") &&
              Bind(displayGetDefault, "gdk_display_get_default") &&
              Bind(chooserDialogNew, "gtk_color_chooser_dialog_new") &&
              Bind(chooserSetUseAlpha, "gtk_color_chooser_set_use_alpha") &&
              Bind(chooserSetRgba, "gtk_color_chooser_set_rgba") &&
              Bind(chooserGetRgba, "gtk_color_chooser_get_rgba") &&
              Bind(dialogSetDefaultResponse, "gtk_dialog_set_default_response") && Bind(dialogRun, "gtk_dialog_run") &&
              Bind(widgetDestroy, "gtk_widget_destroy");
    }
    ~Toolkit()
    {
        if (handle_)
            dlclose(handle_);
    }
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    bool Ok() const { return ok_; }

    // The shown modal window (the module's dialog), else any shown one;
    // null when the toolkit shows none, or when this thread does not run
    // its loop (only the dialog's thread may touch its windows). Neither
    // check starts anything in a toolkit that was loaded but never started.
    void* ShownWindow() const
    {
        if (!contextIsOwner(contextDefault()))
            return nullptr;
        ListNode* list = listToplevels();
        void* shown = nullptr;
        void* modal = nullptr;
        for (ListNode* n = list; n; n = n->next) {
            if (!widgetGetVisible(n->data))
                continue;
            shown = n->data;
            if (windowGetModal(n->data))
                modal = n->data;
        }
        listFree(list);
        return modal ? modal : shown;
    }

    void* (*contextDefault)() = nullptr;
    int (*contextIsOwner)(void*) = nullptr;
    ListNode* (*listToplevels)() = nullptr;
    void (*listFree)(ListNode*) = nullptr;
    int (*widgetGetVisible)(void*) = nullptr;
    int (*windowGetModal)(void*) = nullptr;
    void* (*displayGetDefault)() = nullptr;
    void* (*chooserDialogNew)(const char*, void*) = nullptr;
    void (*chooserSetUseAlpha)(void*, int) = nullptr;
    void (*chooserSetRgba)(void*, const Rgba*) = nullptr;
    void (*chooserGetRgba)(void*, Rgba*) = nullptr;
    void (*dialogSetDefaultResponse)(void*, int) = nullptr;
    int (*dialogRun)(void*) = nullptr;
    void (*widgetDestroy)(void*) = nullptr;

private:
    template <typename F>
    bool Bind(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(handle_, name));
        return f != nullptr;
    }

    void* handle_ = nullptr;
    bool ok_ = false;
};

int UnitToByte(double v) { return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255); }

}  // namespace

ChooserAnswer ChooseColourOnScreen(const std::string& title, std::array<int, 3>* rgb)
{
    Toolkit gtk;
    if (!gtk.Ok())
        return ChooserAnswer::NoDisplay;
    void* parent = gtk.ShownWindow();
    if (!parent || !gtk.displayGetDefault())
        return ChooserAnswer::NoDisplay;
    void* dialog = gtk.chooserDialogNew(title.c_str(), parent);
    if (!dialog)
        return ChooserAnswer::NoDisplay;
    gtk.chooserSetUseAlpha(dialog, 0);
    auto unit = [](int v) { return std::clamp(v, 0, 255) / 255.0; };
    const Rgba start{unit((*rgb)[0]), unit((*rgb)[1]), unit((*rgb)[2]), 1.0};
    gtk.chooserSetRgba(dialog, &start);
    // Return takes the colour shown, as Select does.
    gtk.dialogSetDefaultResponse(dialog, kResponseOk);
    const int response = gtk.dialogRun(dialog);
    Rgba picked{};
    gtk.chooserGetRgba(dialog, &picked);
    gtk.widgetDestroy(dialog);
    if (response != kResponseOk)
        return ChooserAnswer::Cancelled;
    *rgb = {UnitToByte(picked.red), UnitToByte(picked.green), UnitToByte(picked.blue)};
    return ChooserAnswer::Picked;
}

}  // namespace fxhost
