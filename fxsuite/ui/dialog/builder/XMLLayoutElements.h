// The layout elements of a UI description: blocks, rows, columns, grids,
// the "control" wrapper, tab sets, tab pages and twirl-down sections, and
// the two elements that read an effect's own control-point types.
#pragma once

#include "IPMHostXMLBase.h"

class wxBoxSizer;

namespace fxsuite {

// Stacks the items of a block between the 22-pixel margins: vertically when
// the first item with a stacking comes from a "row", side by side otherwise.
wxBoxSizer* StackBlock(XMLUIItemList& items);

class IPMHostXMLUIDescription : public IPMHostXMLNamed {
public:
    IPMHostXMLUIDescription() : IPMHostXMLNamed("uidescription") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLRow : public IPMHostXMLNamed {
public:
    IPMHostXMLRow() : IPMHostXMLNamed("row") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLCol : public IPMHostXMLNamed {
public:
    IPMHostXMLCol() : IPMHostXMLNamed("col") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLGrid : public IPMHostXMLNamed {
public:
    IPMHostXMLGrid() : IPMHostXMLNamed("grid") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
    // The columns a grid element asks for; at least one.
    static int Columns(const wxXmlNode* node);
};

class IPMHostXMLControl : public IPMHostXMLNamed {
public:
    IPMHostXMLControl() : IPMHostXMLNamed("control") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLTab : public IPMHostXMLNamed {
public:
    IPMHostXMLTab() : IPMHostXMLNamed("tab") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;

private:
    XMLUIItemPtr BuildTwirlerForm(wxXmlNode* node, wxXmlNode* header, const XMLBuildContext& context) const;
    XMLUIItemPtr BuildPagedForm(wxXmlNode* node, wxXmlNode* header, bool selector,
                                const XMLBuildContext& context) const;
};

class IPMHostXMLTabPage : public IPMHostXMLNamed {
public:
    IPMHostXMLTabPage() : IPMHostXMLNamed("tabpage") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLTwirler : public IPMHostXMLNamed {
public:
    IPMHostXMLTwirler() : IPMHostXMLNamed("twirler") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLCPDescription : public IPMHostXMLNamed {
public:
    IPMHostXMLCPDescription() : IPMHostXMLNamed("cpdescription") {}
    void Parse(wxXmlNode* node, const XMLParseContext& context) const override;
};

class IPMHostXMLCPType : public IPMHostXMLNamed {
public:
    IPMHostXMLCPType() : IPMHostXMLNamed("cptype") {}
    void Parse(wxXmlNode* node, const XMLParseContext& context) const override;
};

}  // namespace fxsuite
