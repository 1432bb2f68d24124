// Building blocks of the film-type effects' descriptions, which their parameter
// tables cannot give: in the layout of the descriptions the tables make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvr3::film_panel {

struct Slider {
    const char* key;
    const char* text;  // a full text key, "@zelQV...."
    const char* unit;
    int32_t minimum, maximum;
    bool defaultShown = false;
    int32_t defaultValue = 0;
};

std::string Start(const char* title);
std::string End();
std::string Spacer(int indent = 2);
std::string SliderRow(const Slider& s, int indent = 2);
// A centred label of its own row.
std::string LabelRow(const char* name, const char* text, int indent);
// A combo box of texts (keys or plain texts), in a control element.
std::string TextCombo(const char* key, const char* title, const char* alignment, const std::vector<std::string>& items,
                      int indent);
// A label and a combo box of texts side by side.
std::string LabelledCombo(const char* key, const char* label, const char* title, const std::vector<std::string>& items,
                          int indent);

}  // namespace qvr3::film_panel
