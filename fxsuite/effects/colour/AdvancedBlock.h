// The shadows/highlights block that every effect with protect sliders puts
// at the end of its UI description: a twirler whose open page shows the
// histogram and the big sliders "slider1adv_2" and "slider2adv_2", and
// whose folded page shows the small twins "slider1adv" and "slider2adv".
// A string literal, so descriptions stay constant texts:
//   "<row>...</row>" FX_ADVANCED_BLOCK_XML " </uidescription>\n</ipm>\n"
// Both protections start at 0; an effect whose highlight pair starts
// elsewhere names that default, a string literal too:
//   FX_ADVANCED_BLOCK_XML_HIGHLIGHTS("50")
#pragma once

#include "host/effect/HostAccess.h"

#include <cstdint>

#define FX_ADVANCED_BLOCK_XML FX_ADVANCED_BLOCK_XML_HIGHLIGHTS("0")

#define FX_ADVANCED_BLOCK_XML_HIGHLIGHTS(highlights)                                                        \
    "  <row>\n"                                                                                             \
    "   <tab name=\"QVRTab\">\n"                                                                            \
    "    <twirlercontrol name=\"QVRTabControl\" title=\"@zelQV.AdvancedTab.ShadowsHilights.Label\">"        \
    "<textitem name=\"BasicTab\" text=\"@zelQV.Tab.Basic\"/>"                                               \
    "<textitem name=\"AdvancedTab\" text=\"@zelQV.Tab.Advanced\"/></twirlercontrol>\n"                      \
    "    <tabpage>\n"                                                                                       \
    "     <row factor=\"40\"><control><histogram name=\"AdvancedHistogram\" view=\"qvAdvanced\" "           \
    "backgroundColor=\"FFFFFF\"/></control></row>\n"                                                        \
    "     <row factor=\"10\"><control><slider unit=\"%\"><textitem name=\"slider1adv_2\" "                  \
    "image=\"shadows_small\" text=\"@zelQV.AdvancedTab.SliderProtectShadows\"/>"                            \
    "<minvalue>0</minvalue><maxvalue>100</maxvalue><default>0</default></slider></control></row>\n"         \
    "     <row factor=\"10\"><control><slider unit=\"%\"><textitem name=\"slider2adv_2\" "                  \
    "image=\"hilights_small\" text=\"@zelQV.AdvancedTab.SliderProtectHighlights\"/>"                        \
    "<minvalue>0</minvalue><maxvalue>100</maxvalue><default>" highlights                                    \
    "</default></slider></control></row>\n"                                                                 \
    "    </tabpage>\n"                                                                                      \
    "    <tabpage>\n"                                                                                       \
    "     <row>\n"                                                                                          \
    "      <col factor=\"50\"><control><slider unit=\"%\" thumbheight=\"5\"><textitem name=\"slider1adv\" " \
    "text=\"\" image=\"shadows_small\" style=\"left\"/>"                                                    \
    "<minvalue>0</minvalue><maxvalue>100</maxvalue><default>0</default></slider></control></col>\n"         \
    "      <col factor=\"50\"><control><slider unit=\"%\" thumbheight=\"5\"><textitem name=\"slider2adv\" " \
    "text=\"\" image=\"hilights_small\" style=\"left\"/>"                                                   \
    "<minvalue>0</minvalue><maxvalue>100</maxvalue><default>" highlights                                    \
    "</default></slider></control></col>\n"                                                                 \
    "     </row>\n"                                                                                         \
    "    </tabpage>\n"                                                                                      \
    "   </tab>\n"                                                                                           \
    "  </row>\n"

namespace qvr3 {

// The block's defaults, both twins of each pair alike.
inline void SetAdvancedBlockDefaults(const HostAccess& host, int32_t highlights = 0)
{
    host.SetInt("slider1adv", 0);
    host.SetInt("slider2adv", highlights);
    host.SetInt("slider1adv_2", 0);
    host.SetInt("slider2adv_2", highlights);
}

}  // namespace qvr3
