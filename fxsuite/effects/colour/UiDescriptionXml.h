// The XML every colour effect's UI description opens and closes with, and
// the empty row that ends its sliders. String literals, so descriptions stay
// constant texts:
//   FX_DESCRIPTION_BEGIN("Burnt Sienna") "<row>...</row>" FX_EMPTY_ROW_XML
//   FX_ADVANCED_BLOCK_XML FX_DESCRIPTION_END
#pragma once

#define FX_DESCRIPTION_BEGIN(title)                \
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" \
    "<ipm>\n"                                      \
    " <uidescription name=\"" title "\" helpurl=\"zelqv/index.htm\">\n"

#define FX_EMPTY_ROW_XML                                       \
    "  <row>\n"                                                \
    "   <control>\n"                                           \
    "    <label><textitem name=\"leer\" text=\"\"/></label>\n" \
    "   </control>\n"                                          \
    "  </row>\n"

#define FX_DESCRIPTION_END \
    " </uidescription>\n"  \
    "</ipm>\n"
