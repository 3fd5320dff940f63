/*
 * Builds the class registry's catalog from a table of property types keyed by upper-cased name and
 * a list of class declarations. Each declaration's space-separated property tokens are resolved
 * against that table and published in order, and TComponent gets its Name and Tag properties. A
 * separate map holds component factories, which CreateComponent finds by walking a class's parent
 * chain. InferClass makes or refines a class the catalog lacks from the shape of a form-file
 * object. RegisterClassCatalog runs once: it is declared to the registry for first use, and
 * CreateComponent and InferClass call it themselves before any lookup.
 */
#include "platform/vcl/ClassCatalog.h"

#include <fmt/format.h>

#include <deque>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/rtl/Text.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/DesignData.h"
#include "platform/vcl/Forms.h"

namespace vcl {

namespace {

using rtl::TPropInfo;
using rtl::TTypeKind;
using rtl::Variant;

// --- property types ----------------------------------------------------------------
// The published properties of the catalog's classes, by name; a class names a
// different type for a name with "Name:Key" (Key looked up in the same table).

TPropInfo Prop(std::string name, TTypeKind kind, std::string type) {
    // Every helper below builds through here, so a record starts without a default until
    // WithDefault adds one.
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = kind;
    p.TypeName = std::move(type);
    return p;
}

// Setting HasDefault is what makes Default count; the helpers that take no default leave it unset.
TPropInfo WithDefault(TPropInfo p, Variant value) {
    p.HasDefault = true;
    p.Default = std::move(value);
    return p;
}

// Plain integers are typed "Integer" unless a type is passed, as with Color typed TColor.
TPropInfo Int(std::string name, std::string type = "Integer") {
    return Prop(std::move(name), TTypeKind::tkInteger, std::move(type));
}
// The type is kept alongside the default, so Cursor is recorded as TCursor with default 0 and
// DragCursor as TCursor with default -12.
TPropInfo IntD(std::string name, std::int64_t def, std::string type = "Integer") {
    return WithDefault(Int(std::move(name), std::move(type)), Variant(def));
}
// Booleans are recorded as an enumeration typed Boolean whose names are False then True, so index
// 0 is False.
TPropInfo Bool(std::string name) {
    TPropInfo p = Prop(std::move(name), TTypeKind::tkEnumeration, "Boolean");
    p.EnumNames = {"False", "True"};
    return p;
}
// The default is stored as a bool Variant, not as the text "True" or "False".
TPropInfo BoolD(std::string name, bool def) {
    return WithDefault(Bool(std::move(name)), Variant(def));
}
// Strings are tkLString; a type name such as TCaption or WideString only changes the recorded
// type.
TPropInfo Str(std::string name, std::string type = "string") {
    return Prop(std::move(name), TTypeKind::tkLString, std::move(type));
}
// An empty def means no default, so BiDiMode, built from kBiDi without one, has none.
TPropInfo Enum(std::string name, std::string type, std::vector<std::string> names,
               std::string def = {}) {
    TPropInfo p = Prop(std::move(name), TTypeKind::tkEnumeration, std::move(type));
    p.EnumNames = std::move(names);
    if (!def.empty())
        p = WithDefault(std::move(p), Variant(def));
    return p;
}
// Set defaults stay as their text, e.g. "[akLeft, akTop]", and are not split into members.
TPropInfo SetP(std::string name, std::string type, std::string def = {}) {
    TPropInfo p = Prop(std::move(name), TTypeKind::tkSet, std::move(type));
    if (!def.empty())
        p = WithDefault(std::move(p), Variant(def));
    return p;
}
// Object properties never get a default.
TPropInfo Obj(std::string name, std::string type) {
    return Prop(std::move(name), TTypeKind::tkClass, std::move(type));
}

// Shared by BiDiMode only; kept apart because it has no default to pass.
const std::vector<std::string> kBiDi = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                        "bdRightToLeftReadingOnly"};

// Entries named "Name:Key" are alternative records for the same property, picked by a declaration
// token that carries the same key.
std::map<std::string, TPropInfo> MakeTypes() {
    std::vector<TPropInfo> list = {
        Int("Left"),
        Int("Top"),
        Int("Width"),
        Int("Height"),
        Int("ClientWidth"),
        Int("ClientHeight"),
        IntD("Cursor", 0, "TCursor"),
        Str("Hint"),
        Enum("HelpType", "THelpType", {"htKeyword", "htContext"}, "htContext"),
        Str("HelpKeyword"),
        IntD("HelpContext", 0, "THelpContext"),
        Str("Caption", "TCaption"),
        Str("Text", "TCaption"),
        Enum("Align", "TAlign",
             {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"},
             "alNone"),
        Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"},
             "taLeftJustify"),
        SetP("Anchors", "TAnchors", "[akLeft, akTop]"),
        BoolD("AutoSize", false),
        Enum("BiDiMode", "TBiDiMode", kBiDi),
        Int("Color", "TColor"),
        Obj("Constraints", "TSizeConstraints"),
        Bool("Ctl3D"),
        IntD("DragCursor", -12, "TCursor"),
        Enum("DragKind", "TDragKind", {"dkDrag", "dkDock"}, "dkDrag"),
        Enum("DragMode", "TDragMode", {"dmManual", "dmAutomatic"}, "dmManual"),
        BoolD("Enabled", true),
        BoolD("Visible", true),
        Obj("Font", "TFont"),
        BoolD("ParentFont", true),
        BoolD("ParentColor", true),
        BoolD("ParentShowHint", true),
        BoolD("ParentBiDiMode", true),
        BoolD("ParentCtl3D", true),
        Obj("PopupMenu", "TPopupMenu"),
        Bool("ShowHint"),
        IntD("TabOrder", -1, "TTabOrder"),
        BoolD("TabStop", false),
        BoolD("Transparent", false),
        Enum("Layout", "TTextLayout", {"tlTop", "tlCenter", "tlBottom"}, "tlTop"),
        BoolD("WordWrap", false),
        BoolD("ShowAccelChar", true),
        Obj("FocusControl", "TWinControl"),
        Obj("Action", "TBasicAction"),
        BoolD("Cancel", false),
        BoolD("Default", false),
        IntD("ModalResult", 0, "TModalResult"),
        BoolD("Checked", false),
        Enum("State", "TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"}, "cbUnchecked"),
        BoolD("AllowGrayed", false),
        BoolD("ReadOnly", false),
        IntD("MaxLength", 0),
        Prop("PasswordChar", TTypeKind::tkChar, "Char"),
        Enum("CharCase", "TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}, "ecNormal"),
        BoolD("AutoSelect", true),
        BoolD("HideSelection", true),
        BoolD("OEMConvert", false),
        Enum("BorderStyle", "TBorderStyle", {"bsNone", "bsSingle"}, "bsSingle"),
        Obj("Lines", "TStrings"),
        Obj("Items", "TStrings"),
        Enum("ScrollBars", "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"},
             "ssNone"),
        BoolD("WantReturns", true),
        BoolD("WantTabs", false),
        IntD("ItemIndex", -1),
        IntD("Columns", 0),
        BoolD("Sorted", false),
        BoolD("MultiSelect", false),
        BoolD("ExtendedSelect", true),
        BoolD("IntegralHeight", false),
        Int("ItemHeight"),
        IntD("TabWidth", 0),
        IntD("DropDownCount", 8),
        Str("ImeName", "TImeName"),
        Enum("ImeMode", "TImeMode",
             {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
              "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"},
             "imDontCare"),
        Enum("BevelInner", "TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}, "bvNone"),
        Enum("BevelOuter", "TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"},
             "bvRaised"),
        IntD("BevelWidth", 1, "TBevelWidth"),
        IntD("BorderWidth", 0, "TBorderWidth"),
        BoolD("FullRepaint", true),
        BoolD("Locked", false),
        BoolD("UseDockManager", true),
        BoolD("DockSite", false),
        Obj("Glyph", "TBitmap"),
        Enum("Kind", "TBitBtnKind",
             {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
              "bkRetry", "bkIgnore", "bkAll"},
             "bkCustom"),
        IntD("Margin", -1),
        IntD("Spacing", 4),
        IntD("NumGlyphs", 1, "TNumGlyphs"),
        BoolD("Flat", false),
        IntD("GroupIndex", 0),
        BoolD("Down", false),
        BoolD("AllowAllUp", false),
        Obj("Picture", "TPicture"),
        BoolD("Stretch", false),
        BoolD("Center", false),
        BoolD("Proportional", false),
        BoolD("IncrementalDisplay", false),
        Enum("Shape", "TShapeType",
             {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"},
             "stRectangle"),
        Obj("Brush", "TBrush"),
        Obj("Pen", "TPen"),
        IntD("HotKey", 65, "TShortCut"),
        SetP("InvalidKeys", "THKInvalidKeys", "[hcNone, hcShift]"),
        SetP("Modifiers", "THKModifiers", "[hkAlt]"),
        Str("DataField"),
        Obj("DataSource", "TDataSource"),
        Obj("DataSet", "TDataSet"),
        BoolD("Active", false),
        BoolD("Connected", false),
        BoolD("LoginPrompt", true),
        BoolD("AutoEdit", true),
        Str("DatabaseName"),
        Str("TableName"),
        Obj("SQL", "TStrings"),
        Str("FileName"),
        Str("CommandText"),
        Str("ConnectionString", "WideString"),
        Str("ProviderName"),
        Obj("Params", "TParams"),
        Obj("Aggregates", "TAggregates"),
        Obj("Connection", "TADOConnection"),
        Obj("SQLConnection", "TSQLConnection"),
        Obj("Database", "TIBDatabase"),
        Obj("Transaction", "TIBTransaction"),
        Obj("RemoteServer", "TCustomRemoteServer"),
        Obj("MasterSource", "TDataSource"),
        Str("MasterFields"),
        Str("IndexName"),
        Str("IndexFieldNames"),
        Str("Filter"),
        BoolD("Filtered", false),
        Str("ConnectionName"),
        Str("DriverName"),
        IntD("Interval", 1000, "Cardinal"),
        Obj("Images", "TCustomImageList"),
        Obj("Columns:grid", "TDBGridColumns"),
        Obj("Items:menu", "TMenuItem"),
        Obj("Items:tree", "TTreeNodes"),
        Obj("Items:list", "TListItems"),
        IntD("Columns:radio", 1),
        SetP("Options", "TOptions"),
        Obj("TitleFont", "TFont"),
        SetP("VisibleButtons", "TButtonSet"),
        BoolD("Hints:none", false),
        Obj("Hints", "TStrings"),
        Str("FieldName"),
        Str("DisplayLabel"),
        IntD("DisplayWidth", 0),
        IntD("Size", 0),
        BoolD("Required", false),
        Enum("FieldKind", "TFieldKind",
             {"fkData", "fkCalculated", "fkLookup", "fkInternalCalc", "fkAggregate"}, "fkData"),
        Obj("ActivePage", "TTabSheet"),
        IntD("TabIndex", -1),
        BoolD("TabVisible", true),
        IntD("PageIndex", 0),
        IntD("ImageIndex", -1, "TImageIndex"),
        IntD("Max", 100),
        IntD("Min", 0),
        IntD("Position", 0),
        IntD("LargeChange", 1),
        IntD("SmallChange", 1),
        IntD("PageSize", 0),
        IntD("Frequency", 1),
        Enum("Orientation", "TTrackBarOrientation", {"trHorizontal", "trVertical"}, "trHorizontal"),
        Enum("Kind:scroll", "TScrollBarKind", {"sbHorizontal", "sbVertical"}, "sbHorizontal"),
        Enum("Layout:button", "TButtonLayout",
             {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}, "blGlyphLeft"),
        Enum("Style:bitbtn", "TButtonStyle", {"bsAutoDetect", "bsWin31", "bsNew"}, "bsAutoDetect"),
        Enum("Style:bevel", "TBevelStyle", {"bsLowered", "bsRaised"}, "bsLowered"),
        Enum("Shape:bevel", "TBevelShape",
             {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
              "bsSpacer"},
             "bsBox"),
        Enum(
            "Style:combo", "TComboBoxStyle",
            {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"},
            "csDropDown"),
        Enum("Style:listbox", "TListBoxStyle",
             {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual",
              "lbVirtualOwnerDraw"},
             "lbStandard"),
        Enum("BorderStyle:form", "TFormBorderStyle",
             {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
             "bsSizeable"),
        Enum("BorderStyle:panel", "TBorderStyle", {"bsNone", "bsSingle"}, "bsNone"),
        Enum("Alignment:center", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"},
             "taCenter"),
        Enum("Align:bottom", "TAlign",
             {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"},
             "alBottom"),
        Enum("Align:left", "TAlign",
             {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"},
             "alLeft"),
        Enum("Align:top", "TAlign",
             {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}, "alTop"),
        Enum("ScrollBars:both", "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"},
             "ssBoth"),
        // Forms.
        Obj("ActiveControl", "TWinControl"),
        BoolD("AlphaBlend", false),
        IntD("AlphaBlendValue", 255, "Byte"),
        BoolD("AutoScroll", true),
        SetP("BorderIcons", "TBorderIcons", "[biSystemMenu, biMinimize, biMaximize]"),
        BoolD("TransparentColor", false),
        IntD("TransparentColorValue", 0, "TColor"),
        Enum("DefaultMonitor", "TDefaultMonitor",
             {"dmDesktop", "dmPrimary", "dmMainForm", "dmActiveForm"}, "dmActiveForm"),
        BoolD("ParentFont:false", false),
        Enum("FormStyle", "TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"},
             "fsNormal"),
        Str("HelpFile"),
        Obj("HorzScrollBar", "TControlScrollBar"),
        Obj("Icon", "TIcon"),
        BoolD("KeyPreview", false),
        Obj("Menu", "TMainMenu"),
        Bool("OldCreateOrder"),
        Obj("ObjectMenuItem", "TMenuItem"),
        Int("PixelsPerInch"),
        Enum("Position:form", "TPosition",
             {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"},
             "poDesigned"),
        Enum("PrintScale", "TPrintScale", {"poNone", "poProportional", "poPrintToFit"},
             "poProportional"),
        BoolD("Scaled", true),
        Obj("VertScrollBar", "TControlScrollBar"),
        BoolD("Visible:false", false),
        Enum("WindowState", "TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}, "wsNormal"),
        Obj("WindowMenu", "TMenuItem"),
    };
    // emplace keeps the first record for a key, so a later entry with the same upper-cased name
    // would not replace an earlier one.
    std::map<std::string, TPropInfo> types;
    for (TPropInfo& p : list) {
        // The key is upper-cased before the suffix is stripped: "Kind:scroll" is stored under
        // "KIND:SCROLL" with Name "Kind", so a lookup must pass the whole token upper-cased.
        std::string key = rtl::UpperCase(p.Name);
        if (const auto colon = p.Name.find(':'); colon != std::string::npos)
            p.Name = p.Name.substr(0, colon);
        types.emplace(std::move(key), std::move(p));
    }
    return types;
}

// Built on the first call and kept for the process; a function-local static is initialised once
// even with concurrent first calls.
const std::map<std::string, TPropInfo>& Types() {
    static const std::map<std::string, TPropInfo> types = MakeTypes();
    return types;
}

// A property of a class list: "Name", "Name:Key" or "Name=Default".
TPropInfo Resolve(std::string token) {
    // Token forms: "TabStop=True" splits off the text after the first '=' as the default, and what
    // is left, with or without ":Key", is looked up.
    std::string def;
    if (const auto eq = token.find('='); eq != std::string::npos) {
        def = token.substr(eq + 1);
        token.erase(eq);
    }
    const auto& types = Types();
    // Upper-casing makes the lookup case-insensitive and keeps the key suffix, e.g. "Style:combo"
    // finds the TComboBoxStyle record.
    auto it = types.find(rtl::UpperCase(token));
    TPropInfo p;
    if (it != types.end()) {
        p = it->second;
    } else {
        const std::string name = token.substr(0, token.find(':'));
        p = Prop(name, TTypeKind::tkUnknown, "");
    }
    // An explicit default replaces the table's one: TabStop has default False in the table, and
    // "TabStop=True" turns it into true for that class only.
    if (!def.empty()) {
        // When IsBoolean holds for the record, only "True" in any case gives true and any other
        // text false. Text TryStrToInt accepts becomes an integer, and anything else stays a
        // string.
        std::int64_t number = 0;
        if (p.IsBoolean())
            p = WithDefault(std::move(p), Variant(rtl::SameText(def, "True")));
        else if (rtl::TryStrToInt(def, number))
            p = WithDefault(std::move(p), Variant(number));
        else
            p = WithDefault(std::move(p), Variant(def));
    }
    return p;
}

// One catalog class: its name, its parent's name, its unit, and the tokens of the properties it
// publishes.
struct ClassDecl {
    const char* name;
    const char* parent;
    const char* unit;
    // A non-owning pointer; the text lives in string literals, the static lists below or the keep
    // deque.
    const char* props;  // published in this class, in order
    // A size of 0 is skipped when registering, so THeaderControl and TStatusBar get only an
    // initial Height.
    int width = 0;      // initial size, 0 when the class sets none
    int height = 0;
};

// Published lists follow the platform's declarations; events are left out
// (they are kept in the files and ranked after the properties).
const char* const kControlCommon =
    "Anchors BiDiMode Constraints DragCursor DragKind DragMode Enabled Font ParentBiDiMode "
    "ParentFont ParentShowHint PopupMenu ShowHint Visible";
// The windowed set adds Color, Ctl3D, ParentColor, ParentCtl3D, TabOrder and TabStop to the
// control set. TabStop here takes the table default False, and lists that want True append
// "TabStop=True".
const char* const kWinCommon =
    "Anchors BiDiMode Color Constraints Ctl3D DragCursor DragKind DragMode Enabled Font "
    "ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder "
    "TabStop Visible";

std::vector<ClassDecl> Declarations() {
    // The named lists are static so the c_str() pointers taken from them stay valid after
    // Declarations returns.
    static const std::string edit = std::string(
        "Anchors AutoSelect AutoSize BiDiMode BorderStyle CharCase Color Constraints "
        "Ctl3D DragCursor DragKind DragMode Enabled Font HideSelection ImeMode ImeName "
        "MaxLength OEMConvert ParentBiDiMode ParentColor ParentCtl3D ParentFont "
        "ParentShowHint PasswordChar PopupMenu ReadOnly ShowHint TabOrder TabStop=True "
        "Text Visible");
    static const std::string memo =
        "Align Alignment Anchors BiDiMode BorderStyle Color Constraints Ctl3D DragCursor DragKind "
        "DragMode Enabled Font HideSelection ImeMode ImeName Lines MaxLength OEMConvert "
        "ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ReadOnly "
        "ScrollBars ShowHint TabOrder TabStop=True Visible WantReturns WantTabs WordWrap=True";
    // AutoSize=True gives labels a True default where the table has False.
    static const std::string label =
        "Align Alignment Anchors AutoSize=True BiDiMode Caption Color Constraints DragCursor "
        "DragKind DragMode Enabled FocusControl Font ParentBiDiMode ParentColor ParentFont "
        "ParentShowHint PopupMenu ShowAccelChar ShowHint Transparent Layout Visible WordWrap";
    // "Alignment:Alignment" is not a table key, so the check box's Alignment resolves with unknown
    // kind and no default.
    static const std::string checkbox =
        "Action Alignment:Alignment AllowGrayed Anchors BiDiMode Caption Checked Color Constraints "
        "Ctl3D DragCursor DragKind DragMode Enabled Font ParentBiDiMode ParentColor ParentCtl3D "
        "ParentFont ParentShowHint PopupMenu ShowHint State TabOrder TabStop=True Visible WordWrap";
    static const std::string listbox =
        "Align Anchors BiDiMode BorderStyle Color Columns Constraints Ctl3D DragCursor DragKind "
        "DragMode Enabled ExtendedSelect Font ImeMode ImeName IntegralHeight ItemHeight Items "
        "MultiSelect ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu "
        "ShowHint Sorted Style:listbox TabOrder TabStop=True TabWidth Visible";
    // Style:combo picks the TComboBoxStyle record with default csDropDown for the published name
    // Style.
    static const std::string combo =
        "Style:combo Anchors BiDiMode CharCase Color Constraints Ctl3D DragCursor DragKind "
        "DragMode DropDownCount Enabled Font ImeMode ImeName ItemHeight ItemIndex MaxLength "
        "ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint "
        "Sorted TabOrder TabStop=True Text Visible Items";
    // Panels use the keyed records: Alignment defaults to taCenter and BorderStyle to bsNone
    // instead of the plain entries' taLeftJustify and bsSingle.
    static const std::string panel =
        "Align Alignment:center Anchors AutoSize BevelInner BevelOuter BevelWidth BiDiMode "
        "BorderWidth BorderStyle:panel Caption Color Constraints Ctl3D UseDockManager DockSite "
        "DragCursor DragKind DragMode Enabled FullRepaint Font Locked ParentBiDiMode ParentColor "
        "ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible";
    static const std::string groupbox =
        "Align Anchors BiDiMode Caption Color Constraints Ctl3D DockSite DragCursor DragKind "
        "DragMode Enabled Font ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint "
        "PopupMenu ShowHint TabOrder TabStop Visible";
    static const std::string radiogroup =
        "Align Anchors BiDiMode Caption Color Columns:radio Constraints Ctl3D DragCursor DragKind "
        "DragMode Enabled Font ItemIndex Items ParentBiDiMode ParentColor ParentCtl3D ParentFont "
        "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible";
    static const std::string button =
        "Action Anchors BiDiMode Cancel Caption Constraints Default DragCursor DragKind DragMode "
        "Enabled Font ModalResult ParentBiDiMode ParentFont ParentShowHint PopupMenu ShowHint "
        "TabOrder TabStop=True Visible";
    // ColCount, DefaultColWidth, FixedCols and other names the table lacks are published with
    // unknown kind; ScrollBars:both gives default ssBoth.
    static const std::string grid =
        "Align Anchors BiDiMode BorderStyle Color ColCount Constraints Ctl3D DefaultColWidth "
        "DefaultDrawing DefaultRowHeight DragCursor DragKind DragMode Enabled FixedColor FixedCols "
        "RowCount FixedRows Font GridLineWidth Options ParentBiDiMode ParentColor ParentCtl3D "
        "ParentFont ParentShowHint PopupMenu ScrollBars:both ShowHint TabOrder TabStop=True "
        "Visible";
    static const std::string dbgrid =
        "Align Anchors BiDiMode BorderStyle Color Columns:grid Constraints Ctl3D DataSource "
        "DefaultDrawing DragCursor DragKind DragMode Enabled FixedColor Font ImeMode ImeName "
        "Options ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu "
        "ReadOnly ShowHint TabOrder TabStop=True TitleFont Visible";
    static const std::string dataset_bde =
        "Active AutoCalcFields CachedUpdates DatabaseName Filter Filtered SessionName";
    // "ParentFont:false" and "Visible:false" give forms False defaults where the plain entries
    // have True; "BorderStyle:form" defaults to bsSizeable.
    static const std::string form =
        "Action ActiveControl Align AlphaBlend AlphaBlendValue Anchors AutoScroll AutoSize "
        "BiDiMode BorderIcons BorderStyle:form BorderWidth Caption ClientHeight ClientWidth Color "
        "TransparentColor TransparentColorValue Constraints Ctl3D UseDockManager DefaultMonitor "
        "DockSite DragKind DragMode Enabled ParentFont:false Font FormStyle Height HelpFile "
        "HorzScrollBar Icon KeyPreview Menu OldCreateOrder ObjectMenuItem ParentBiDiMode "
        "PixelsPerInch PopupMenu Position:form PrintScale Scaled ShowHint VertScrollBar "
        "Visible:false Width WindowState WindowMenu";
    static const std::string frame =
        "Align Anchors AutoScroll AutoSize BiDiMode Constraints DockSite DragCursor DragKind "
        "DragMode Enabled Color Ctl3D Font ParentBiDiMode ParentColor ParentCtl3D ParentFont "
        "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible";
    static const std::string sql_dataset =
        "Active CommandText CommandType DataSource MaxBlobSize ObjectView ParamCheck Params "
        "SortFieldNames SQLConnection";
    static const std::string ado_dataset =
        "Active CacheSize CommandTimeout Connection ConnectionString CursorLocation CursorType "
        "DataSource EnableBCD Filter Filtered LockType MarshalOptions MaxRecords ParamCheck "
        "Parameters Prepared";
    static const std::string ib_dataset =
        "Active AutoCalcFields BufferChunks CachedUpdates Database DataSource Filter Filtered "
        "ForcedRefresh Params SQL Transaction UniDirectional UpdateObject";
    static const std::string field =
        "Alignment AutoGenerateValue ConstraintErrorMessage CustomConstraint DefaultExpression "
        "DisplayLabel DisplayWidth FieldKind FieldName HasConstraints ImportedConstraint "
        "LookupDataSet LookupKeyFields LookupResultField KeyFields LookupCache Origin "
        "ProviderFlags ReadOnly Required Visible";
    // A deque keeps element addresses fixed on push_back, so each c_str() returned by cat stays
    // valid while later lists are added. The clear on each call means pointers from an earlier
    // call's result must not be used after a new call.
    static std::deque<std::string> keep;  // storage for the composed lists (stable addresses)
    keep.clear();
    // Joins the parts with a space after each, so cat({edit, "EditMask"}) appends EditMask to the
    // edit list; the splitting in RegisterTypes ignores the extra spaces.
    const auto cat = [](std::initializer_list<std::string> parts) {
        std::string s;
        for (const std::string& p : parts)
            s += p + " ";
        keep.push_back(s);
        return keep.back().c_str();
    };

    // An empty props string publishes nothing for that class; several such entries carry only an
    // initial size, e.g. TCustomEdit at 121 by 21.
    return {
        {"TComponent", "TPersistent", "Classes", "Name Tag"},
        {"TControl", "TComponent", "Controls",
         "Left Top Width Height Cursor Hint HelpType HelpKeyword HelpContext"},
        {"TGraphicControl", "TControl", "Controls", ""},
        {"TWinControl", "TControl", "Controls", ""},
        {"TCustomControl", "TWinControl", "Controls", ""},
        {"TScrollingWinControl", "TWinControl", "Forms", ""},
        {"TCustomForm", "TScrollingWinControl", "Forms", ""},
        {"TForm", "TCustomForm", "Forms", form.c_str(), 320, 240},
        {"TCustomFrame", "TScrollingWinControl", "Forms", ""},
        {"TFrame", "TCustomFrame", "Forms", frame.c_str(), 320, 240},
        {"TScrollBox", "TScrollingWinControl", "Forms",
         cat({"Align AutoScroll AutoSize BorderStyle DockSite", kWinCommon}), 185, 41},
        {"TDataModule", "TComponent", "Classes", "OldCreateOrder"},
        // Standard.
        {"TMenu", "TComponent", "Menus",
         "AutoHotkeys AutoLineReduction BiDiMode Images Items:menu "
         "OwnerDraw ParentBiDiMode"},
        {"TMainMenu", "TMenu", "Menus", "AutoMerge"},
        {"TPopupMenu", "TMenu", "Menus",
         "Alignment AutoPopup HelpContext MenuAnimation TrackButton"},
        {"TMenuItem", "TComponent", "Menus",
         "Action AutoCheck AutoHotkeys AutoLineReduction Bitmap Break Caption Checked "
         "SubMenuImages "
         "Default Enabled GroupIndex HelpContext Hint ImageIndex RadioItem ShortCut Visible"},
        {"TCustomLabel", "TGraphicControl", "StdCtrls", "", 65, 17},
        {"TLabel", "TCustomLabel", "StdCtrls", label.c_str()},
        {"TCustomEdit", "TWinControl", "StdCtrls", "", 121, 21},
        {"TEdit", "TCustomEdit", "StdCtrls", edit.c_str()},
        {"TCustomMemo", "TCustomEdit", "StdCtrls", "", 185, 89},
        {"TMemo", "TCustomMemo", "StdCtrls", memo.c_str()},
        {"TButtonControl", "TWinControl", "StdCtrls", ""},
        {"TButton", "TButtonControl", "StdCtrls", button.c_str(), 75, 25},
        {"TCustomCheckBox", "TButtonControl", "StdCtrls", "", 97, 17},
        {"TCheckBox", "TCustomCheckBox", "StdCtrls", checkbox.c_str()},
        {"TRadioButton", "TButtonControl", "StdCtrls",
         cat({"Action Alignment:Alignment Checked Caption", kWinCommon}), 113, 17},
        {"TCustomListBox", "TWinControl", "StdCtrls", "", 121, 97},
        {"TListBox", "TCustomListBox", "StdCtrls", listbox.c_str()},
        {"TCustomComboBox", "TWinControl", "StdCtrls", "", 145, 21},
        {"TComboBox", "TCustomComboBox", "StdCtrls", combo.c_str()},
        {"TScrollBar", "TWinControl", "StdCtrls",
         cat({"Align Kind:scroll LargeChange Max Min PageSize Position SmallChange", kWinCommon,
              "TabStop=True"}),
         121, 16},
        {"TCustomGroupBox", "TCustomControl", "StdCtrls", "", 185, 105},
        {"TGroupBox", "TCustomGroupBox", "StdCtrls", groupbox.c_str()},
        {"TCustomRadioGroup", "TCustomGroupBox", "ExtCtrls", ""},
        {"TRadioGroup", "TCustomRadioGroup", "ExtCtrls", radiogroup.c_str()},
        {"TCustomPanel", "TCustomControl", "ExtCtrls", "", 185, 41},
        {"TPanel", "TCustomPanel", "ExtCtrls", panel.c_str()},
        {"TCustomActionList", "TComponent", "ActnList", "Images State"},
        {"TActionList", "TCustomActionList", "ActnList", ""},
        {"TBasicAction", "TComponent", "Classes", ""},
        {"TContainedAction", "TBasicAction", "ActnList", "Category"},
        {"TCustomAction", "TContainedAction", "ActnList", ""},
        {"TAction", "TCustomAction", "ActnList",
         "AutoCheck Caption Checked Enabled GroupIndex HelpContext HelpKeyword HelpType Hint "
         "ImageIndex ShortCut SecondaryShortCuts Visible"},
        // Additional.
        {"TBitBtn", "TButton", "Buttons",
         "Glyph Kind Layout:button Margin NumGlyphs Style:bitbtn "
         "Spacing"},
        {"TSpeedButton", "TGraphicControl", "Buttons",
         "Action AllowAllUp Anchors BiDiMode Constraints GroupIndex Down Caption Enabled Flat Font "
         "Glyph Layout:button Margin NumGlyphs ParentFont ParentShowHint ParentBiDiMode PopupMenu "
         "ShowHint Spacing Transparent Visible",
         23, 22},
        {"TCustomMaskEdit", "TCustomEdit", "Mask", ""},
        {"TMaskEdit", "TCustomMaskEdit", "Mask", cat({edit, "EditMask"})},
        {"TCustomGrid", "TCustomControl", "Grids", "", 320, 120},
        {"TCustomDrawGrid", "TCustomGrid", "Grids", ""},
        {"TDrawGrid", "TCustomDrawGrid", "Grids", grid.c_str()},
        {"TStringGrid", "TDrawGrid", "Grids", ""},
        {"TValueListEditor", "TCustomDrawGrid", "ValEdit",
         cat({grid, "DisplayOptions KeyOptions Strings TitleCaptions"})},
        {"TImage", "TGraphicControl", "ExtCtrls",
         "Align Anchors AutoSize Center Constraints DragCursor DragKind DragMode Enabled "
         "IncrementalDisplay ParentShowHint Picture PopupMenu Proportional ShowHint Stretch "
         "Transparent Visible",
         105, 105},
        {"TShape", "TGraphicControl", "ExtCtrls",
         "Align Anchors Brush DragCursor DragKind DragMode Enabled Constraints ParentShowHint Pen "
         "Shape ShowHint Visible",
         65, 65},
        {"TBevel", "TGraphicControl", "ExtCtrls",
         "Align Anchors Constraints ParentShowHint Shape:bevel ShowHint Style:bevel Visible", 50,
         50},
        {"TCustomCheckListBox", "TCustomListBox", "CheckLst", ""},
        {"TCheckListBox", "TCustomCheckListBox", "CheckLst", cat({listbox, "AllowGrayed Flat"})},
        {"TSplitter", "TGraphicControl", "ExtCtrls",
         "Align:left AutoSnap Beveled Color Constraints MinSize ParentColor ResizeStyle Visible", 3,
         100},
        {"TCustomStaticText", "TWinControl", "StdCtrls", "", 65, 17},
        {"TStaticText", "TCustomStaticText", "StdCtrls",
         cat({"Align Alignment AutoSize=True BevelInner BevelKind BevelOuter BorderStyle Caption "
              "FocusControl ShowAccelChar",
              kWinCommon})},
        {"TCustomControlBar", "TCustomControl", "ExtCtrls", ""},
        {"TControlBar", "TCustomControlBar", "ExtCtrls",
         cat({"Align AutoDock AutoDrag AutoSize BevelEdges BevelInner BevelOuter BevelKind "
              "DockSite Picture RowSize RowSnap",
              kWinCommon}),
         100, 50},
        {"TCustomApplicationEvents", "TComponent", "AppEvnts", ""},
        {"TApplicationEvents", "TCustomApplicationEvents", "AppEvnts", ""},
        {"TCustomLabeledEdit", "TCustomEdit", "ExtCtrls", ""},
        {"TLabeledEdit", "TCustomLabeledEdit", "ExtCtrls",
         cat({edit, "EditLabel LabelPosition LabelSpacing"})},
        {"TCustomColorBox", "TCustomComboBox", "ExtCtrls", ""},
        {"TColorBox", "TCustomColorBox", "ExtCtrls",
         cat({combo,
              "DefaultColorColor NoneColorColor "
              "Selected Style"})},
        // Win32.
        {"TCustomTabControl", "TWinControl", "ComCtrls", "", 289, 193},
        {"TTabControl", "TCustomTabControl", "ComCtrls",
         cat({"Align HotTrack Images MultiLine MultiSelect OwnerDraw RaggedRight ScrollOpposite "
              "Style TabHeight TabIndex TabPosition Tabs TabWidth",
              kWinCommon, "TabStop=True"})},
        {"TPageControl", "TCustomTabControl", "ComCtrls",
         cat({"ActivePage Align HotTrack Images MultiLine OwnerDraw RaggedRight ScrollOpposite "
              "Style TabHeight TabIndex TabPosition TabWidth",
              kWinCommon, "TabStop=True"})},
        {"TTabSheet", "TWinControl", "ComCtrls",
         "BorderWidth Caption DragMode Enabled Font Height Highlighted ImageIndex Left Constraints "
         "PageIndex ParentFont ParentShowHint PopupMenu ShowHint TabVisible Top Visible Width"},
        {"TCustomImageList", "TComponent", "ImgList",
         "AllocBy BlendColor BkColor DrawingStyle Height ImageType Masked ShareImages Width"},
        {"TDragImageList", "TCustomImageList", "Controls", ""},
        {"TImageList", "TDragImageList", "Controls", ""},
        {"TCustomRichEdit", "TCustomMemo", "ComCtrls", ""},
        {"TRichEdit", "TCustomRichEdit", "ComCtrls", cat({memo, "HideScrollBars PlainText"})},
        {"TTrackBar", "TWinControl", "ComCtrls",
         cat({"Align Frequency LineSize Max Min Orientation PageSize SelEnd SelStart SliderVisible "
              "ThumbLength TickMarks TickStyle Position",
              kWinCommon, "TabStop=True"}),
         150, 45},
        {"TProgressBar", "TWinControl", "ComCtrls",
         cat({"Align Min Max Orientation Position Smooth Step", kWinCommon}), 150, 16},
        {"TCustomUpDown", "TWinControl", "ComCtrls", "", 16, 24},
        {"TUpDown", "TCustomUpDown", "ComCtrls",
         cat({"AlignButton Associate ArrowKeys Increment Max Min Orientation Position Thousands "
              "Wrap",
              kWinCommon})},
        {"TCustomHotKey", "TWinControl", "ComCtrls", "", 121, 25},
        {"THotKey", "TCustomHotKey", "ComCtrls",
         cat({"Align AutoSize HotKey InvalidKeys Modifiers", kWinCommon, "TabStop=True"})},
        {"TAnimate", "TWinControl", "ComCtrls",
         cat({"Active Align AutoSize Center CommonAVI FileName Repetitions StartFrame StopFrame "
              "Timers Transparent",
              kWinCommon}),
         100, 80},
        {"TCommonCalendar", "TWinControl", "ComCtrls", ""},
        {"TDateTimePicker", "TCommonCalendar", "ComCtrls",
         cat({"CalAlignment Date Time ShowCheckbox Checked DateFormat DateMode Kind:none MaxDate "
              "MinDate ParseInput",
              kWinCommon, "TabStop=True"}),
         186, 21},
        {"TMonthCalendar", "TCommonCalendar", "ComCtrls",
         cat({"Align AutoSize Date EndDate FirstDayOfWeek MaxDate MaxSelectRange MinDate "
              "MultiSelect ShowToday ShowTodayCircle WeekNumbers",
              kWinCommon, "TabStop=True"})},
        {"TCustomTreeView", "TWinControl", "ComCtrls", "", 121, 97},
        {"TTreeView", "TCustomTreeView", "ComCtrls",
         cat({"Align AutoExpand BorderStyle ChangeDelay HideSelection HotTrack Images Indent "
              "Items:tree MultiSelect MultiSelectStyle ReadOnly RightClickSelect RowSelect "
              "ShowButtons ShowLines ShowRoot SortType StateImages ToolTips",
              kWinCommon, "TabStop=True"})},
        {"TCustomListView", "TWinControl", "ComCtrls", "", 250, 150},
        {"TListView", "TCustomListView", "ComCtrls",
         cat({"Align AllocBy BorderStyle Checkboxes ColumnClick FlatScrollBars FullDrag GridLines "
              "HideSelection HotTrack IconOptions Items:list LargeImages MultiSelect OwnerData "
              "OwnerDraw ReadOnly RowSelect ShowColumnHeaders ShowWorkAreas SmallImages SortType "
              "StateImages ViewStyle",
              kWinCommon, "TabStop=True"})},
        {"THeaderControl", "TWinControl", "ComCtrls",
         cat({"Align:top FullDrag HotTrack Images Sections Style", kControlCommon}), 0, 17},
        {"TStatusBar", "TWinControl", "ComCtrls",
         cat({"Action AutoHint Align:bottom BorderWidth Panels SimplePanel SimpleText SizeGrip "
              "UseSystemFont",
              kControlCommon}),
         0, 19},
        {"TToolWindow", "TWinControl", "ComCtrls", ""},
        {"TToolBar", "TToolWindow", "ComCtrls",
         cat({"Align:top AutoSize ButtonHeight ButtonWidth Caption EdgeBorders EdgeInner "
              "EdgeOuter Flat Images Indent List ShowCaptions Transparent Wrapable",
              kWinCommon}),
         150, 29},
        {"TToolButton", "TGraphicControl", "ComCtrls",
         "Action AllowAllUp AutoSize Caption Down DropdownMenu Enabled Grouped ImageIndex "
         "Indeterminate "
         "Marked MenuItem ParentShowHint PopupMenu Wrap ShowHint Style Visible",
         23, 22},
        {"TCoolBar", "TToolWindow", "ComCtrls",
         cat({"Align:top AutoSize BandBorderStyle Bands BitmapLayout FixedSize FixedOrder Images "
              "ShowText Vertical",
              kWinCommon}),
         150, 75},
        {"TPageScroller", "TWinControl", "ComCtrls",
         cat({"Align AutoScroll ButtonSize Control DragScroll Margin Orientation Position",
              kWinCommon}),
         150, 45},
        {"TCustomComboBoxEx", "TCustomComboBox", "ComCtrls", ""},
        {"TComboBoxEx", "TCustomComboBoxEx", "ComCtrls", cat({combo, "ItemsEx Images StyleEx"})},
        // System.
        {"TTimer", "TComponent", "ExtCtrls", "Enabled Interval"},
        {"TPaintBox", "TGraphicControl", "ExtCtrls",
         "Align Anchors Color Constraints DragCursor DragKind DragMode Enabled Font ParentColor "
         "ParentFont ParentShowHint PopupMenu ShowHint Visible",
         105, 105},
        {"TMediaPlayer", "TCustomControl", "MPlayer",
         cat({"ColoredButtons Enabled EnabledButtons VisibleButtons AutoEnable AutoOpen AutoRewind "
              "DeviceType Display FileName Shareable",
              kWinCommon}),
         253, 30},
        {"TOleContainer", "TCustomControl", "OleCtnrs",
         cat({"Align AllowInPlace AllowActiveDoc AutoActivate AutoVerbMenu BorderStyle Caption "
              "Iconic OldStreamFormat SizeMode",
              kWinCommon, "TabStop=True"}),
         121, 121},
        {"TDdeClientConv", "TComponent", "DdeMan",
         "ServiceApplication ConnectMode DdeService DdeTopic FormatChars"},
        {"TDdeClientItem", "TComponent", "DdeMan", "Lines DdeConv DdeItem"},
        {"TDdeServerConv", "TComponent", "DdeMan", ""},
        {"TDdeServerItem", "TComponent", "DdeMan", "Lines ServerConv"},
        // Data access.
        {"TDataSource", "TComponent", "DB", "AutoEdit DataSet Enabled"},
        {"TDataSet", "TComponent", "DB", ""},
        {"TCustomClientDataSet", "TDataSet", "DBClient", ""},
        {"TClientDataSet", "TCustomClientDataSet", "DBClient",
         "Active Aggregates AggregatesActive AutoCalcFields CommandText ConnectionBroker "
         "Constraints DisableStringTrim FetchOnDemand FieldDefs FileName Filter Filtered "
         "FilterOptions IndexDefs IndexFieldNames IndexName MasterFields MasterSource ObjectView "
         "PacketRecords Params ProviderName ReadOnly RemoteServer StoreDefs"},
        {"TCustomProvider", "TComponent", "Provider", ""},
        {"TBaseProvider", "TCustomProvider", "Provider", ""},
        {"TDataSetProvider", "TBaseProvider", "Provider",
         "DataSet Constraints Exported Options ResolveToDataSet UpdateMode"},
        {"TXMLTransform", "TComponent", "Xmlxform", "SourceXmlFile TransformationFile"},
        {"TXMLTransformProvider", "TCustomProvider", "Xmlxform", "CacheData XMLDataFile"},
        {"TXMLTransformClient", "TComponent", "Xmlxform", "ProviderName RemoteServer"},
        {"TCustomConnection", "TComponent", "DB", ""},
        {"TCustomRemoteServer", "TCustomConnection", "DBClient", ""},
        {"TDispatchConnection", "TCustomRemoteServer", "MConnect", ""},
        {"TDCOMConnection", "TDispatchConnection", "MConnect",
         "Connected LoginPrompt ObjectBroker ServerGUID ServerName ComputerName"},
        {"TSocketConnection", "TDispatchConnection", "SConnect",
         "Address Connected Host InterceptGUID InterceptName LoginPrompt ObjectBroker Port "
         "ServerGUID ServerName SupportCallbacks"},
        {"TWebConnection", "TDispatchConnection", "SConnect",
         "Agent Connected LoginPrompt Password Proxy ProxyByPass ServerGUID ServerName URL "
         "UserName"},
        {"TSoapConnection", "TCustomRemoteServer", "SOAPConn",
         "Agent Connected LoginPrompt Password Proxy ProxyByPass SOAPServerIID URL UserName "
         "UseSOAPAdapter"},
        {"TLocalConnection", "TCustomRemoteServer", "TConnect", ""},
        {"TSharedConnection", "TCustomRemoteServer", "MConnect",
         "ChildName Connected LoginPrompt "
         "ParentConnection"},
        {"TConnectionBroker", "TCustomRemoteServer", "DBClient",
         "Connected Connection LoginPrompt"},
        // BDE.
        {"TBDEDataSet", "TDataSet", "DBTables", ""},
        {"TDBDataSet", "TBDEDataSet", "DBTables", ""},
        {"TTable", "TDBDataSet", "DBTables",
         cat({dataset_bde,
              "Exclusive IndexFieldNames IndexName MasterFields MasterSource "
              "ReadOnly TableName TableType"})},
        {"TQuery", "TDBDataSet", "DBTables",
         cat({dataset_bde, "DataSource ParamCheck RequestLive SQL Params UniDirectional"})},
        {"TStoredProc", "TDBDataSet", "DBTables", cat({dataset_bde, "StoredProcName Params"})},
        {"TDatabase", "TCustomConnection", "DBTables",
         "AliasName Connected DatabaseName DriverName Exclusive HandleShared KeepConnection "
         "LoginPrompt Params ReadOnly SessionName TransIsolation"},
        {"TSession", "TComponent", "DBTables",
         "Active AutoSessionName KeepConnections NetFileDir PrivateDir SessionName "
         "SQLHourGlass"},
        {"TBatchMove", "TComponent", "DBTables",
         "AbortOnKeyViol AbortOnProblem ChangedTableName CommitCount Destination KeyViolTableName "
         "Mappings Mode ProblemTableName RecordCount Source Transliterate"},
        {"TDataSetUpdateObject", "TComponent", "DB", ""},
        {"TUpdateSQL", "TDataSetUpdateObject", "DBTables", "ModifySQL InsertSQL DeleteSQL"},
        // dbExpress.
        {"TSQLConnection", "TCustomConnection", "SqlExpr",
         "Connected ConnectionName DriverName GetDriverFunc KeepConnection LibraryName "
         "LoadParamsOnConnect LoginPrompt Params TableScope VendorLib"},
        {"TCustomSQLDataSet", "TDataSet", "SqlExpr", ""},
        {"TSQLDataSet", "TCustomSQLDataSet", "SqlExpr", sql_dataset.c_str()},
        {"TSQLQuery", "TCustomSQLDataSet", "SqlExpr",
         "Active DataSource MaxBlobSize ObjectView ParamCheck Params SQL SQLConnection"},
        {"TSQLStoredProc", "TCustomSQLDataSet", "SqlExpr",
         "Active MaxBlobSize ObjectView ParamCheck Params SQLConnection StoredProcName"},
        {"TSQLTable", "TCustomSQLDataSet", "SqlExpr",
         "Active IndexFieldNames IndexName MasterFields MasterSource MaxBlobSize ObjectView "
         "SQLConnection TableName"},
        {"TSQLMonitor", "TComponent", "SqlExpr",
         "Active AutoSave FileName MaxTraceCount SQLConnection TraceList"},
        {"TSQLClientDataSet", "TCustomClientDataSet", "DBLocalS",
         "Active Aggregates AggregatesActive AutoCalcFields CommandText CommandType "
         "Constraints DBConnection ConnectionName FieldDefs FileName Filter Filtered "
         "IndexDefs IndexFieldNames IndexName MasterFields MasterSource ObjectView "
         "PacketRecords Params ReadOnly StoreDefs"},
        {"TSimpleDataSet", "TCustomClientDataSet", "SimpleDS",
         "Active Aggregates AggregatesActive AutoCalcFields Connection DataSet FieldDefs FileName "
         "Filter Filtered IndexDefs IndexFieldNames IndexName MasterFields MasterSource "
         "ObjectView PacketRecords Params ReadOnly"},
        // ADO.
        {"TADOConnection", "TCustomConnection", "ADODB",
         "Attributes CommandTimeout Connected ConnectionString ConnectionTimeout ConnectOptions "
         "CursorLocation DefaultDatabase IsolationLevel KeepConnection LoginPrompt Mode Provider"},
        {"TADOCommand", "TComponent", "ADODB",
         "CommandText CommandTimeout CommandType Connection ConnectionString ExecuteOptions "
         "ParamCheck Parameters Prepared"},
        {"TCustomADODataSet", "TDataSet", "ADODB", ""},
        {"TADODataSet", "TCustomADODataSet", "ADODB",
         cat({ado_dataset,
              "CommandText CommandType IndexFieldNames IndexName MasterFields "
              "MasterSource"})},
        {"TADOTable", "TCustomADODataSet", "ADODB",
         cat({ado_dataset,
              "IndexFieldNames IndexName MasterFields MasterSource ReadOnly "
              "TableDirect TableName"})},
        {"TADOQuery", "TCustomADODataSet", "ADODB", cat({ado_dataset, "SQL"})},
        {"TADOStoredProc", "TCustomADODataSet", "ADODB", cat({ado_dataset, "ProcedureName"})},
        {"TRDSConnection", "TComponent", "ADODB",
         "ComputerName Connected InternetTimeout "
         "LoginPrompt ServerName"},
        // InterBase.
        {"TIBDatabase", "TCustomConnection", "IBDatabase",
         "Connected DatabaseName DefaultTransaction IdleTimer LoginPrompt Params SQLDialect "
         "TraceFlags AllowStreamedConnected"},
        {"TIBTransaction", "TComponent", "IBDatabase",
         "Active AutoStopAction DefaultDatabase IdleTimer DefaultAction Params"},
        {"TIBCustomDataSet", "TDataSet", "IBCustomDataSet", ""},
        {"TIBDataSet", "TIBCustomDataSet", "IBCustomDataSet",
         cat({ib_dataset, "DeleteSQL InsertSQL RefreshSQL SelectSQL ModifySQL GeneratorField"})},
        {"TIBTable", "TIBCustomDataSet", "IBTable",
         cat({ib_dataset,
              "DefaultIndex FieldDefs IndexDefs IndexFieldNames IndexName "
              "MasterFields MasterSource ReadOnly StoreDefs TableName TableTypes"})},
        {"TIBQuery", "TIBCustomDataSet", "IBQuery", ib_dataset.c_str()},
        {"TIBStoredProc", "TIBCustomDataSet", "IBStoredProc",
         "Active Database Params StoredProcName Transaction"},
        {"TIBDataSetUpdateObject", "TDataSetUpdateObject", "IBCustomDataSet", ""},
        {"TIBUpdateSQL", "TIBDataSetUpdateObject", "IBUpdateSQL",
         "RefreshSQL ModifySQL InsertSQL DeleteSQL"},
        {"TIBSQL", "TComponent", "IBSQL",
         "Database GoToFirstRecordOnExecute ParamCheck SQL "
         "Transaction"},
        {"TIBDatabaseInfo", "TComponent", "IBDatabaseInfo", "Database"},
        {"TIBSQLMonitor", "TComponent", "IBSQLMonitor", "Enabled"},
        {"TIBEvents", "TComponent", "IBEvents", "AutoRegister Database Events Registered"},
        {"TIBExtract", "TComponent", "IBExtract", "Database Transaction ShowSystem"},
        // Data controls.
        {"TCustomDBGrid", "TCustomGrid", "DBGrids", "", 320, 120},
        {"TDBGrid", "TCustomDBGrid", "DBGrids", dbgrid.c_str()},
        {"TDBNavigator", "TCustomPanel", "DBCtrls",
         "DataSource VisibleButtons Align Anchors Constraints DragCursor DragKind DragMode Enabled "
         "Flat Ctl3D Hints ParentCtl3D ParentShowHint PopupMenu ConfirmDelete ShowHint TabOrder "
         "TabStop Visible",
         240, 25},
        {"TDBText", "TCustomLabel", "DBCtrls", cat({label, "DataField DataSource"})},
        {"TDBEdit", "TCustomMaskEdit", "DBCtrls", cat({edit, "DataField DataSource"})},
        {"TDBMemo", "TCustomMemo", "DBCtrls", cat({memo, "AutoDisplay DataField DataSource"})},
        {"TDBImage", "TCustomControl", "DBCtrls",
         cat({"Align AutoDisplay BorderStyle Center DataField DataSource QuickDraw ReadOnly "
              "Stretch",
              kWinCommon, "TabStop=True"}),
         105, 105},
        {"TDBListBox", "TCustomListBox", "DBCtrls",
         cat({listbox, "DataField DataSource ReadOnly"})},
        {"TDBComboBox", "TCustomComboBox", "DBCtrls",
         cat({combo, "DataField DataSource ReadOnly"})},
        {"TDBCheckBox", "TCustomCheckBox", "DBCtrls",
         cat({"Action Alignment:Alignment AllowGrayed Caption DataField DataSource ReadOnly "
              "ValueChecked ValueUnchecked WordWrap",
              kWinCommon, "TabStop=True"})},
        {"TDBRadioGroup", "TCustomRadioGroup", "DBCtrls",
         cat({radiogroup, "DataField DataSource ReadOnly Values"})},
        {"TDBLookupControl", "TCustomControl", "DBCtrls", ""},
        {"TDBLookupListBox", "TDBLookupControl", "DBCtrls",
         cat({"Align BorderStyle DataField DataSource KeyField ListField ListFieldIndex "
              "ListSource ReadOnly RowCount",
              kWinCommon, "TabStop=True"}),
         121, 97},
        {"TDBLookupComboBox", "TDBLookupControl", "DBCtrls",
         cat({"DataField DataSource DropDownAlign DropDownRows DropDownWidth KeyField ListField "
              "ListFieldIndex ListSource ReadOnly",
              kWinCommon, "TabStop=True"}),
         145, 21},
        {"TDBRichEdit", "TCustomRichEdit", "DBCtrls",
         cat({memo,
              "AutoDisplay DataField "
              "DataSource"})},
        {"TDBCtrlGrid", "TWinControl", "DBCGrids",
         cat({"Align AllowDelete AllowInsert ColCount DataSource Orientation PanelBorder "
              "PanelHeight PanelWidth RowCount SelectedColor",
              kWinCommon, "TabStop=True"}),
         200, 200},
        // Fields (children of datasets in form files).
        {"TField", "TComponent", "DB", field.c_str()},
        {"TStringField", "TField", "DB", "EditMask FixedChar Size Transliterate"},
        {"TWideStringField", "TStringField", "DB", ""},
        {"TGuidField", "TStringField", "DB", ""},
        {"TNumericField", "TField", "DB", "DisplayFormat EditFormat"},
        {"TIntegerField", "TNumericField", "DB", "MaxValue MinValue"},
        {"TSmallintField", "TIntegerField", "DB", ""},
        {"TWordField", "TIntegerField", "DB", ""},
        {"TAutoIncField", "TIntegerField", "DB", ""},
        {"TLargeintField", "TNumericField", "DB", "MaxValue MinValue"},
        {"TFloatField", "TNumericField", "DB", "Currency MaxValue MinValue Precision"},
        {"TCurrencyField", "TFloatField", "DB", ""},
        {"TBCDField", "TNumericField", "DB", "Currency MaxValue MinValue Precision Size"},
        {"TFMTBCDField", "TNumericField", "FMTBcd", "Currency MaxValue MinValue Precision Size"},
        {"TAggregateField", "TField", "DB",
         "Active Currency DisplayName DisplayFormat Expression "
         "GroupingLevel IndexName"},
        {"TBooleanField", "TField", "DB", "DisplayValues"},
        {"TDateTimeField", "TField", "DB", "DisplayFormat EditMask"},
        {"TDateField", "TDateTimeField", "DB", ""},
        {"TTimeField", "TDateTimeField", "DB", ""},
        {"TSQLTimeStampField", "TField", "SqlTimSt", "DisplayFormat EditMask"},
        {"TBinaryField", "TField", "DB", "Size"},
        {"TBytesField", "TBinaryField", "DB", ""},
        {"TVarBytesField", "TBytesField", "DB", ""},
        {"TBlobField", "TField", "DB", "BlobType Size"},
        {"TMemoField", "TBlobField", "DB", "Transliterate"},
        {"TGraphicField", "TBlobField", "DB", ""},
        {"TVariantField", "TField", "DB", ""},
        {"TInterfaceField", "TField", "DB", ""},
        {"TObjectField", "TField", "DB", ""},
        {"TADTField", "TObjectField", "DB", ""},
        {"TArrayField", "TObjectField", "DB", ""},
        {"TDataSetField", "TObjectField", "DB", "IncludeObjectField"},
        {"TReferenceField", "TDataSetField", "DB", "ReferenceTableName Size"},
    };
}

// --- factories -----------------------------------------------------------------------

struct FactoryEntry {
    // Builds a component for the class info it is given, with the owner passed through.
    TComponentFactory make;
    // When true the factory also serves classes below it on the parent chain; when false only its
    // exact class.
    bool for_descendants = false;
};

// A function-local static, so the map exists whenever a registration first reaches it, in any
// order of static initialisation.
std::map<std::string, FactoryEntry>& Factories() {
    static std::map<std::string, FactoryEntry> factories;
    return factories;
}

// Once, and apart from the types: a factory registered at load must not make
// the whole catalog load with it.
void RegisterDefaults() {
    // Runs once per process; later calls return at once.
    static bool done = false;
    if (done)
        return;
    // The flag is set before any entry is added, so a call that re-enters from below returns
    // without doing the work twice.
    done = true;
    auto& f = Factories();
    const auto add = [&](const char* name, TComponentFactory make) {
        // Keys are upper-cased so lookups by class name match in any case; every default serves
        // descendants.
        f[rtl::UpperCase(name)] = {std::move(make), true};
    };
    // Catches each class whose chain reaches only TComponent, e.g. TTimer or TDataSource, as a
    // TDesignComponent named with the requested class.
    add("TComponent", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TDesignComponent(owner, cls.ClassName());
    });
    add("TDataModule", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TDataModule(owner, cls.ClassName());
    });
    // TLabel has no factory of its own, so CreateComponent walks TCustomLabel, TGraphicControl and
    // TControl and uses this one, building a TGraphicControl named TLabel.
    add("TControl", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TGraphicControl(owner, cls.ClassName());
    });
    add("TWinControl", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TWinControl(owner, cls.ClassName());
    });
    add("TCustomControl", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TCustomControl(owner, cls.ClassName());
    });
    add("TScrollingWinControl", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TScrollingWinControl(owner, cls.ClassName());
    });
    // Every class descending from TCustomForm, TForm included, is built as a TForm.
    add("TCustomForm", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TForm(owner, cls.ClassName());
    });
    add("TCustomFrame", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TCustomFrame(owner, cls.ClassName());
    });
}

// Order matters here: the value classes and TPersistent come first because declarations name them
// as parents. Then the catalog classes are registered, and Name and Tag are added last because
// they need TComponent from the declarations.
void RegisterTypes() {
    auto& registry = rtl::TClassRegistry::Instance();
    registry.RegisterClass("TObject", "", "System");
    registry.RegisterClass("TPersistent", "TObject", "Classes");
    // Classes used as the types of object properties, such as TFont and TStrings, all placed under
    // TPersistent in unit Classes.
    for (const char* name : {"TStrings", "TCollection", "TFont", "TSizeConstraints", "TPicture",
                             "TBitmap", "TIcon", "TBrush", "TPen", "TControlScrollBar", "TParams",
                             "TAggregates", "TTreeNodes", "TListItems"}) {
        registry.RegisterClass(name, "TPersistent", "Classes");
    }
    registry.RegisterClass("TStringList", "TStrings", "Classes");
    registry.RegisterClass("TDBGridColumns", "TCollection", "DBGrids");
    registry.RegisterClass("TCollectionItem", "TPersistent", "Classes");
    registry.RegisterClass("TColumn", "TCollectionItem", "DBGrids");

    for (const ClassDecl& decl : Declarations()) {
        // RegisterClass hands back the registered info, so the class's properties are published on
        // it straight away.
        rtl::TClassInfo& info = registry.RegisterClass(decl.name, decl.parent, decl.unit);
        // Tokens split on whitespace, so a class publishes its properties in the order written in
        // its list.
        std::istringstream words(decl.props);
        std::string token;
        while (words >> token) {
            info.Publish(Resolve(token));
        }
        // Initial sizes apply only when set: TButton gets Width 75 and Height 25, and a
        // declaration with 0 gets none.
        if (decl.width)
            info.SetInitial("Width", Variant(decl.width));
        if (decl.height)
            info.SetInitial("Height", Variant(decl.height));
    }

    // Name and Tag are the component's own fields.
    rtl::TClassInfo& component = *registry.FindMutable("TComponent");
    // Not Stored, and its Get and Set work on the component's own name, not on property data.
    TPropInfo name = Str("Name", "TComponentName");
    name.Stored = false;
    name.Get = [](const rtl::TPersistent& self, Variant& value) {
        // A persistent that isn't a TComponent makes Get fail by returning false.
        const auto* c = dynamic_cast<const rtl::TComponent*>(&self);
        if (!c)
            return false;
        value = Variant(c->Name());
        return true;
    };
    name.Set = [](rtl::TPersistent& self, const Variant& value) {
        auto* c = dynamic_cast<rtl::TComponent*>(&self);
        // Set fails on a non-component or on any Variant that is not a string, without converting
        // it.
        if (!c || value.kind() != Variant::Kind::String)
            return false;
        c->SetName(value.AsString());
        return true;
    };
    component.Publish(std::move(name));
    // Tag keeps the Integer type and a default of 0, and like Name reads and writes the
    // component's own field.
    TPropInfo tag = IntD("Tag", 0, "Integer");
    tag.Get = [](const rtl::TPersistent& self, Variant& value) {
        const auto* c = dynamic_cast<const rtl::TComponent*>(&self);
        if (!c)
            return false;
        value = Variant(c->Tag());
        return true;
    };
    tag.Set = [](rtl::TPersistent& self, const Variant& value) {
        auto* c = dynamic_cast<rtl::TComponent*>(&self);
        // Only an Integer Variant is accepted; a string such as "5" is refused, not parsed.
        if (!c || value.kind() != Variant::Kind::Integer)
            return false;
        c->SetTag(value.AsInteger());
        return true;
    };
    component.Publish(std::move(tag));

    // Components made in code get their design data when a property is first written.
    rtl::TComponent::SetDataMaker([](rtl::TComponent&) -> std::unique_ptr<rtl::TComponentData> {
        // Each call makes a fresh, empty TDesignData, handed to the caller as a unique_ptr.
        return std::make_unique<TDesignData>();
    });
}

// Ranks a parent for inference as 2 for a windowed control (TFrame included), 1 for any other
// control, and 0 for none or a non-visual class. InferClass only moves a class to a higher rank,
// so once seen as windowed it never drops back to TGraphicControl.
int Strength(const rtl::TClassInfo* parent) {
    if (!parent)
        return 0;
    if (parent->InheritsFrom("TWinControl"))
        return 2;
    if (parent->InheritsFrom("TControl"))
        return 1;
    return 0;
}

// A case-insensitive match on top-level property names only; dotted names such as "Font.Name"
// don't match "Font".
bool HasProp(const DfmObject& object, std::string_view name) {
    for (const DfmProperty& p : object.properties) {
        if (rtl::SameText(p.name, name))
            return true;
    }
    return false;
}

// Left and Top at the end are the position a non-visual component keeps for
// the designer; a control has them first.
bool TrailingPosition(const DfmObject& object) {
    // One property alone counts as trailing whatever its name, and no properties count as not
    // trailing. With two or more, only Left followed by Top as the last two count; e.g. Interval,
    // Left, Top is trailing, Left, Top, Caption is not.
    const auto& props = object.properties;
    if (props.size() < 2)
        return !props.empty();
    const std::size_t n = props.size();
    return rtl::SameText(props[n - 2].name, "Left") && rtl::SameText(props[n - 1].name, "Top");
}

// A size, tab order or alignment marks a control. A position alone does only when it is not the
// trailing designer position: Interval, Left, Top stays non-visual, while Left, Top, Caption is a
// control.
bool LooksLikeControl(const DfmObject& object) {
    if (HasProp(object, "Width") || HasProp(object, "Height") || HasProp(object, "TabOrder") ||
        HasProp(object, "Align"))
        return true;
    return (HasProp(object, "Left") || HasProp(object, "Top")) && !TrailingPosition(object);
}

// Tab properties, or any direct child that looks like a control, mark the object windowed;
// grandchildren are not examined.
bool LooksWindowed(const DfmObject& object) {
    if (HasProp(object, "TabOrder") || HasProp(object, "TabStop"))
        return true;
    for (const DfmObject& child : object.children) {
        if (LooksLikeControl(child))
            return true;
    }
    return false;
}

// Guesses a property's record from its first value seen: integer, string and boolean are tested
// before the raw value type.
TPropInfo PropFromValue(const std::string& name, const DfmValue& value) {
    if (value.IsInteger())
        return Int(name);
    if (value.IsString())
        return Str(name);
    if (value.IsBoolean())
        return Bool(name);
    switch (value.type) {
        // An identifier named like an event, a valid identifier that begins with "On", becomes a
        // method, e.g. OnClick = Button1Click. Any other identifier becomes an enumeration with no
        // names, e.g. Style = csDropDown.
        case DfmType::Ident:
            return Prop(name,
                        rtl::IsValidIdent(name) && name.rfind("On", 0) == 0
                            ? TTypeKind::tkMethod
                            : TTypeKind::tkEnumeration,
                        "");
        case DfmType::Set:
            return SetP(name, "");
        // Every floating, date and currency value is recorded as Extended.
        case DfmType::Extended:
        case DfmType::Single:
        case DfmType::Double:
        case DfmType::Date:
        case DfmType::Currency:
            return Prop(name, TTypeKind::tkFloat, "Extended");
        case DfmType::Collection:
            return Obj(name, "TCollection");
        // Anything else, such as binary data or a list, gets an unknown kind and no type name.
        default:
            return Prop(name, TTypeKind::tkUnknown, "");
    }
}

}  // namespace

// Property types and classes are registered before the default factories.
void RegisterClassCatalog() {
    static bool done = false;
    if (done)
        return;
    // The flag is set before the work, so a call arriving while registration runs, such as one
    // from the registry's first-use hook, returns at once instead of recursing.
    done = true;
    RegisterTypes();
    RegisterDefaults();
}

// Known to the run-time type operations as soon as the library is in the
// process, but declared only when the registry is first used: commands that
// never look a class up do not pay for the catalog.
namespace {
// The comma expression runs the declaration during this unit's static initialisation; the bool
// itself is never read.
[[maybe_unused]] const bool kRegistered =
    (rtl::TClassRegistry::DeclareOnFirstUse(&RegisterClassCatalog), true);
}  // namespace

void RegisterComponentFactory(std::string class_name, TComponentFactory factory,
                              bool for_descendants) {
    // Defaults go in first, so they can't later overwrite this entry; registering the same name
    // again replaces its factory.
    RegisterDefaults();
    Factories()[rtl::UpperCase(class_name)] = {std::move(factory), for_descendants};
}

// Returns nullptr for an unknown class or when no factory on its chain applies.
rtl::TComponent* CreateComponent(std::string_view class_name, rtl::TComponent* owner) {
    RegisterClassCatalog();
    const rtl::TClassInfo* cls = rtl::FindClassInfo(class_name);
    if (!cls)
        return nullptr;
    const auto& factories = Factories();
    // The walk starts at the class itself and climbs ClassParent until it reaches the root.
    for (const rtl::TClassInfo* c = cls; c; c = c->ClassParent()) {
        const auto it = factories.find(rtl::UpperCase(c->ClassName()));
        if (it == factories.end())
            continue;
        // At the class itself any factory applies; above it only ones marked for descendants. The
        // factory always gets the requested class, not the one it was found under.
        if (c != cls && !it->second.for_descendants)
            continue;
        return it->second.make(owner, *cls);
    }
    return nullptr;
}

// A catalog class is returned unchanged; a class first seen in a form file is registered as
// inferred and refined by each later object of that name.
const rtl::TClassInfo& InferClass(const DfmObject& object) {
    RegisterClassCatalog();
    auto& registry = rtl::TClassRegistry::Instance();
    rtl::TClassInfo* existing = registry.FindMutable(object.class_name);
    // Only inferred classes are refined; a class the catalog declares is never reparented or given
    // new properties here.
    if (existing && !existing->Inferred())
        return *existing;

    // Parent choice order: an inline object is a frame, then windowed beats control, so an object
    // with both TabOrder and Width becomes TWinControl.
    const char* parent_name = "TComponent";
    if (object.kind == DfmObjectKind::Inline)
        parent_name = "TFrame";
    else if (LooksWindowed(object))
        parent_name = "TWinControl";
    else if (LooksLikeControl(object))
        parent_name = "TGraphicControl";
    const rtl::TClassInfo* parent = registry.Find(parent_name);

    rtl::TClassInfo* info = existing;
    if (!info) {
        // New classes get no unit and are flagged inferred so later objects may refine them.
        info = &registry.RegisterClass(object.class_name, parent_name, "");
        info->SetInferred(true);
    } else if (Strength(parent) > Strength(info->ClassParent()) ||
               (object.kind == DfmObjectKind::Inline && !info->InheritsFrom("TFrame"))) {
        // Reparenting happens only to a higher rank, or to make an inline object's class a frame.
        // E.g. a class first seen with only a trailing Left and Top sits under TComponent; a later
        // object with Width moves it to TGraphicControl, and the reverse leaves TGraphicControl.
        info->SetParent(parent);
    }
    // Checked after any reparenting, so Left and Top are skipped only for a class that is still
    // non-visual, where they are the designer position.
    const bool control = info->InheritsFrom("TControl");
    for (const DfmProperty& p : object.properties) {
        // Dotted names publish only their root, so "Font.Name" adds Font if missing, as an object
        // property of type TPersistent.
        const std::string root = p.name.substr(0, p.name.find('.'));
        // Names FindProperty already finds are skipped, so the first object that shows a name
        // fixes its inferred record.
        if (info->FindProperty(root))
            continue;
        if (!control && (rtl::SameText(root, "Left") || rtl::SameText(root, "Top")))
            continue;
        if (root.size() != p.name.size())
            info->Publish(Obj(root, "TPersistent"));
        else
            info->Publish(PropFromValue(root, p.value));
    }
    return *info;
}

}  // namespace vcl
