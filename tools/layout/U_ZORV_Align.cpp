/*
 * Runs a tool palette that aligns, centres, spaces and sizes the components selected in the active
 * IDE form editor. The constructor creates the named toolbar controls, loads their layout and
 * icons, then binds each handler name the components carry to a member through a fixed table.
 * Every button handler calls one rule procedure. Each rule gathers the selection through
 * Selection, reads the values it needs and writes integer positions or sizes back through
 * PR_Seta_Propriedade. Most rules take the first selected component as the reference, and halves
 * are rounded with FN_Arredonda.
 */
#include "tools/layout/U_ZORV_Align.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>
#include <vector>

#include "ide/U_Funcoes_IOTA.h"
#include "package/U_ZORV_Reg.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/FormStreaming.h"
#include "ui/EmbeddedLayouts.h"
#include "ui/PackageIcons.h"

namespace U_ZORV_Align {

using namespace U_Funcoes_IOTA;
using toolsapi::IOTAComponent;
using toolsapi::IOTAFormEditor;
using toolsapi::Ref;

TF_ZORV_Align* F_ZORV_Align = nullptr;

// Rounds to the nearest integer, sending halves to the even neighbour: 2.5 gives 2, 3.5 gives 4,
// and -2.5 gives -2, because floor(-2.5) is -3, which is odd and so is raised.
std::int32_t FN_Arredonda(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<std::int32_t>(whole);
}

namespace {

// These are the starting values for the minimum and maximum position scans; the first position
// inside that range replaces them.
constexpr std::int32_t kScanLow = 9999;
constexpr std::int32_t kScanHigh = -9999;

struct Axis {
    std::string pos;
    std::string size;
};

// Picks the property pair for one axis: Left and Width when the flag is true, Top and Height
// otherwise. Callers pass whether the rule code is the horizontal variant.
Axis HorizontalOr(bool horizontal) {
    return horizontal ? Axis{"Left", "Width"} : Axis{"Top", "Height"};
}

// One selected component with its properties read once: the rules read every
// value before writing anything that depends on it.
struct Item {
    std::string name;
    Ref<IOTAComponent> comp;
};

// Returns 0 if the property cannot be read, but Selection has already dropped components that lack
// it.
std::int32_t Read(const Item& item, const std::string& prop) {
    std::int32_t value = 0;
    item.comp->GetPropValueByName(prop, value);
    return value;
}

void Write(const Item& item, const std::string& prop, std::int32_t value) {
    PR_Seta_Propriedade(item.comp, prop, rtl::Variant(static_cast<int>(value)), tpInteger);
}

// The active editor's selection in selection order, keeping only components
// that publish every property the rule reads (a non-visual component has no
// position or size and would otherwise count as 0).
bool Selection(Ref<IOTAFormEditor>& editor, std::vector<Item>& items,
               std::initializer_list<const std::string*> props) {
    // With no active form editor, or no selected component publishing every requested property,
    // each rule returns without writing anything.
    editor = GetActiveFormEditor();
    if (!editor)
        return false;
    // Names that do not resolve to a component are skipped.
    for (std::string& name : FN_Selected_Components(editor)) {
        auto comp = FN_Pega_IOTA_Component(editor, name);
        if (!comp)
            continue;
        bool has_all = true;
        for (const std::string* prop : props) {
            std::int32_t value = 0;
            if (!comp->GetPropValueByName(*prop, value)) {
                has_all = false;
                break;
            }
        }
        if (has_all)
            items.push_back(Item{std::move(name), std::move(comp)});
    }
    return !items.empty();
}

// Constructs a component with the given owner and names it before the layout is loaded.
template <class T>
T* Make(rtl::TComponent* owner, const char* name) {
    T* made = new T(owner);
    made->SetName(name);
    return made;
}

}  // namespace

// Every component is created and named before LoadLayout, and the palette icons go into il_botoes
// after it. WireHandlers runs last because it reads the OnClick and OnClose handler names that the
// components and the form carry once the layout is loaded.
TF_ZORV_Align::TF_ZORV_Align(rtl::TComponent* AOwner)
    : U_ZORV_Tpl_Modal::TF_ZORV_Tpl_Modal(AOwner, "TF_ZORV_Align") {
    tlb_padrao = Make<vcl::TToolBar>(this, "tlb_padrao");
    tbtn_align_left = Make<vcl::TToolButton>(this, "tbtn_align_left");
    tbtn_align_h_center = Make<vcl::TToolButton>(this, "tbtn_align_h_center");
    tbtn_align_h_window = Make<vcl::TToolButton>(this, "tbtn_align_h_window");
    tbtn_align_v_space = Make<vcl::TToolButton>(this, "tbtn_align_v_space");
    tbtn_align_right = Make<vcl::TToolButton>(this, "tbtn_align_right");
    tbtn_align_top = Make<vcl::TToolButton>(this, "tbtn_align_top");
    tbtn_align_v_center = Make<vcl::TToolButton>(this, "tbtn_align_v_center");
    tbtn_align_v_window = Make<vcl::TToolButton>(this, "tbtn_align_v_window");
    tbtn_align_h_space = Make<vcl::TToolButton>(this, "tbtn_align_h_space");
    tbtn_align_bottom = Make<vcl::TToolButton>(this, "tbtn_align_bottom");
    tlb_adicionais = Make<vcl::TToolBar>(this, "tlb_adicionais");
    tbtn_equal_width = Make<vcl::TToolButton>(this, "tbtn_equal_width");
    tbtn_equal_height = Make<vcl::TToolButton>(this, "tbtn_equal_height");
    tbtn_relative_parent = Make<vcl::TToolButton>(this, "tbtn_relative_parent");
    tbtn_relative_class = Make<vcl::TToolButton>(this, "tbtn_relative_class");
    il_botoes = Make<vcl::TImageList>(this, "il_botoes");
    pm_opcoes = Make<vcl::TPopupMenu>(this, "pm_opcoes");
    mi_StayOnTop = Make<vcl::TMenuItem>(this, "mi_StayOnTop");
    zorv_layout::LoadLayout(*this, "U_ZORV_Align");
    zorv_icons::LoadPaletteIcons(*il_botoes);
    WireHandlers();
}

void TF_ZORV_Align::WireHandlers() {
    using Handler = void (TF_ZORV_Align::*)(rtl::TComponent*);
    // Lists every handler name the layout may use, with the member it calls; names are matched
    // without regard to case.
    static const std::pair<const char*, Handler> kHandlers[] = {
        {"tbtn_align_leftClick", &TF_ZORV_Align::tbtn_align_leftClick},
        {"tbtn_align_h_centerClick", &TF_ZORV_Align::tbtn_align_h_centerClick},
        {"tbtn_align_h_windowClick", &TF_ZORV_Align::tbtn_align_h_windowClick},
        {"tbtn_align_v_spaceClick", &TF_ZORV_Align::tbtn_align_v_spaceClick},
        {"tbtn_align_rightClick", &TF_ZORV_Align::tbtn_align_rightClick},
        {"tbtn_align_topClick", &TF_ZORV_Align::tbtn_align_topClick},
        {"tbtn_align_v_centerClick", &TF_ZORV_Align::tbtn_align_v_centerClick},
        {"tbtn_align_v_windowClick", &TF_ZORV_Align::tbtn_align_v_windowClick},
        {"tbtn_align_h_spaceClick", &TF_ZORV_Align::tbtn_align_h_spaceClick},
        {"tbtn_align_bottomClick", &TF_ZORV_Align::tbtn_align_bottomClick},
        {"tbtn_equal_widthClick", &TF_ZORV_Align::tbtn_equal_widthClick},
        {"tbtn_equal_heightClick", &TF_ZORV_Align::tbtn_equal_heightClick},
        {"tbtn_relative_parentClick", &TF_ZORV_Align::tbtn_relative_parentClick},
        {"tbtn_relative_classClick", &TF_ZORV_Align::tbtn_relative_classClick},
        {"mi_StayOnTopClick", &TF_ZORV_Align::mi_StayOnTopClick},
    };
    // A handler the layout names but the class lacks is a broken build, reported
    // as the platform's loader does ("method not found").
    auto notify = [this](const rtl::TComponent& c, const std::string& name) -> vcl::TNotifyEvent {
        // Each match builds a fresh closure bound to this palette and to the matched member
        // pointer.
        for (const auto& entry : kHandlers) {
            if (rtl::SameText(name, entry.first))
                return [this, handler = entry.second](rtl::TComponent* Sender) {
                    (this->*handler)(Sender);
                };
        }
        throw rtl::Exception(
            fmt::format("U_ZORV_Align.dfm: {}.OnClick: method {} not found", c.Name(), name));
    };
    // Only controls and menu items receive OnClick; any other component with a handler name is
    // passed over without error.
    for (int i = 0; i < ComponentCount(); ++i) {
        rtl::TComponent* c = Components(i);
        const std::string name = vcl::EventHandlerName(*c, "OnClick");
        if (name.empty())
            continue;
        if (auto* control = dynamic_cast<vcl::TControl*>(c))
            control->OnClick = notify(*c, name);
        else if (auto* item = dynamic_cast<vcl::TMenuItem*>(c))
            item->OnClick = notify(*c, name);
    }
    // The form's own OnClose accepts only FormClose. An empty name leaves OnClose unset, and any
    // other name throws.
    const std::string close = vcl::EventHandlerName(*this, "OnClose");
    if (rtl::SameText(close, "FormClose"))
        OnClose = [this](rtl::TComponent* Sender, vcl::TCloseAction& Action) {
            FormClose(Sender, Action);
        };
    else if (!close.empty())
        throw rtl::Exception(
            fmt::format("U_ZORV_Align.dfm: {}.OnClose: method {} not found", Name(), close));
}

void TF_ZORV_Align::tbtn_align_leftClick(rtl::TComponent* /*Sender*/) {
    PR_Iguala_Propriedade("Left");
}
void TF_ZORV_Align::tbtn_align_h_centerClick(rtl::TComponent* /*Sender*/) {
    PR_Aplica_Regra(taCent_H_Comps);
}
void TF_ZORV_Align::tbtn_align_h_windowClick(rtl::TComponent* /*Sender*/) {
    PR_Centraliza_Window(taCent_H_Window);
}
void TF_ZORV_Align::tbtn_align_v_spaceClick(rtl::TComponent* /*Sender*/) {
    PR_Ajusta_Espacamento(taAjust_V_Comps);
}
void TF_ZORV_Align::tbtn_align_rightClick(rtl::TComponent* /*Sender*/) {
    PR_Alinha_Extremos(taExtr_H_Comps);
}
void TF_ZORV_Align::tbtn_align_topClick(rtl::TComponent* /*Sender*/) {
    PR_Iguala_Propriedade("Top");
}
void TF_ZORV_Align::tbtn_align_v_centerClick(rtl::TComponent* /*Sender*/) {
    PR_Aplica_Regra(taCent_V_Comps);
}
void TF_ZORV_Align::tbtn_align_v_windowClick(rtl::TComponent* /*Sender*/) {
    PR_Centraliza_Window(taCent_V_Window);
}
void TF_ZORV_Align::tbtn_align_h_spaceClick(rtl::TComponent* /*Sender*/) {
    PR_Ajusta_Espacamento(taAjust_H_Comps);
}
void TF_ZORV_Align::tbtn_align_bottomClick(rtl::TComponent* /*Sender*/) {
    PR_Alinha_Extremos(taExtr_V_Comps);
}
void TF_ZORV_Align::tbtn_equal_widthClick(rtl::TComponent* /*Sender*/) {
    PR_Iguala_Propriedade("Width");
}
void TF_ZORV_Align::tbtn_equal_heightClick(rtl::TComponent* /*Sender*/) {
    PR_Iguala_Propriedade("Height");
}

// Flips between image indices 14 and 15; any index other than 14 becomes 14.
void TF_ZORV_Align::tbtn_relative_parentClick(rtl::TComponent* /*Sender*/) {
    tbtn_relative_parent->SetImageIndex(tbtn_relative_parent->ImageIndex() == 14 ? 15 : 14);
}

// Flips between image indices 12 and 13; any index other than 12 becomes 12.
void TF_ZORV_Align::tbtn_relative_classClick(rtl::TComponent* /*Sender*/) {
    tbtn_relative_class->SetImageIndex(tbtn_relative_class->ImageIndex() == 12 ? 13 : 12);
}

void TF_ZORV_Align::mi_StayOnTopClick(rtl::TComponent* Sender) {
    // A null sender returns at once, so only a call with a sender changes the form style.
    if (!Sender)
        return;
    Hide();
    SetFormStyle(mi_StayOnTop->Checked ? "fsStayOnTop" : "fsNormal");
    Show();
}

void TF_ZORV_Align::FormClose(rtl::TComponent* /*Sender*/, vcl::TCloseAction& /*Action*/) {
    using U_ZORV_Reg::v_Inst_VURIDAZa;
    // When a palette menu entry exists, clicking it keeps the entry and the palette in step. The
    // throw after either branch means this handler never returns normally.
    if (v_Inst_VURIDAZa && v_Inst_VURIDAZa->FMenuZORVAlign)
        v_Inst_VURIDAZa->FMenuZORVAlign->Click();
    else
        Hide();  // no menu entry to keep in step: the close box still hides the palette
    throw rtl::EAbort();
}

void TF_ZORV_Align::PR_Iguala_Propriedade(const std::string& Propriedade) {
    Ref<IOTAFormEditor> editor;
    std::vector<Item> sel;
    // Copies the first selected component's value to the rest; with a single selected component
    // nothing is written.
    if (!Selection(editor, sel, {&Propriedade}))
        return;
    const std::int32_t value = Read(sel[0], Propriedade);
    for (std::size_t i = 1; i < sel.size(); ++i)
        Write(sel[i], Propriedade, value);
}

void TF_ZORV_Align::PR_Aplica_Regra(TTipo_Align Tipo) {
    const Axis axis = HorizontalOr(Tipo == taCent_H_Comps);
    Ref<IOTAFormEditor> editor;
    std::vector<Item> sel;
    if (!Selection(editor, sel, {&axis.pos, &axis.size}))
        return;
    // This is the centre of the first selected component, rounded. For example, Left 10 and Width
    // 41 give 30.5, which rounds to 30. A component of width 20 then gets Left round(30 - 10) =
    // 20.
    const std::int32_t centre =
        FN_Arredonda(Read(sel[0], axis.pos) + Read(sel[0], axis.size) / 2.0);
    for (std::size_t i = 1; i < sel.size(); ++i)
        Write(sel[i], axis.pos, FN_Arredonda(centre - Read(sel[i], axis.size) / 2.0));
}

void TF_ZORV_Align::PR_Alinha_Extremos(TTipo_Align Tipo) {
    const Axis axis = HorizontalOr(Tipo == taExtr_H_Comps);
    Ref<IOTAFormEditor> editor;
    std::vector<Item> sel;
    if (!Selection(editor, sel, {&axis.pos, &axis.size}))
        return;
    // This is the right or bottom edge of the first selected component. Each other component moves
    // so its own far edge lands there; for example, edge 100 and width 30 give position 70.
    const std::int32_t edge = Read(sel[0], axis.pos) + Read(sel[0], axis.size);
    for (std::size_t i = 1; i < sel.size(); ++i)
        Write(sel[i], axis.pos, edge - Read(sel[i], axis.size));
}

void TF_ZORV_Align::PR_Centraliza_Window(TTipo_Align Tipo) {
    const Axis axis = HorizontalOr(Tipo == taCent_H_Window);
    Ref<IOTAFormEditor> editor;
    std::vector<Item> sel;
    if (!Selection(editor, sel, {&axis.pos, &axis.size}))
        return;
    // Without a root component, or without its ClientWidth or ClientHeight, nothing is moved.
    auto root = editor->GetRootComponent();
    std::int32_t client = 0;
    if (!root || !root->GetPropValueByName("Client" + axis.size, client))
        return;
    const std::int32_t centre = FN_Arredonda(client / 2.0);

    // imin marks the leftmost or topmost component. smax is the size of the first component found
    // at the largest position, so pmax + smax is the group's far edge.
    std::int32_t pmin = kScanLow, pmax = kScanHigh, smax = 0;
    std::size_t imin = 0;
    std::vector<std::int32_t> pos(sel.size());
    for (std::size_t i = 0; i < sel.size(); ++i) {
        pos[i] = Read(sel[i], axis.pos);
        if (pos[i] < pmin) {
            pmin = pos[i];
            imin = i;
        }
        if (pos[i] > pmax) {
            pmax = pos[i];
            smax = Read(sel[i], axis.size);
        }
    }
    // This is half the group's span. For example, client 400 gives centre 200. Components at 10
    // (size 50) and 100 (size 60) span 150, so half is 75. The first component moves to 125, and
    // the other moves by the same delta of 115 to 215.
    const std::int32_t half = FN_Arredonda((pmax + smax - pmin) / 2.0);
    Write(sel[imin], axis.pos, centre - half);
    // Every other component shifts by the same amount, which keeps the group's internal offsets
    // unchanged.
    const std::int32_t delta = (centre - half) - pmin;
    for (std::size_t i = 0; i < sel.size(); ++i) {
        if (i != imin)
            Write(sel[i], axis.pos, Read(sel[i], axis.pos) + delta);
    }
}

void TF_ZORV_Align::PR_Ajusta_Espacamento(TTipo_Align Tipo) {
    const Axis axis = HorizontalOr(Tipo == taAjust_H_Comps);
    Ref<IOTAFormEditor> editor;
    std::vector<Item> sel;
    if (!Selection(editor, sel, {&axis.pos, &axis.size}))
        return;
    if (sel.size() < 2)
        return;  // no gap to compute

    // One scan finds the first and last components by position, with their sizes, and totals every
    // size in 64 bits.
    std::int32_t pmin = kScanLow, smin = 0, pmax = kScanHigh, smax = 0;
    std::int64_t total = 0;
    for (const Item& item : sel) {
        const std::int32_t p = Read(item, axis.pos);
        const std::int32_t s = Read(item, axis.size);
        if (p < pmin) {
            pmin = p;
            smin = s;
        }
        if (p > pmax) {
            pmax = p;
            smax = s;
        }
        total += s;
    }
    // This is the room between the first component's far edge and the last one's start, less the
    // middle components' sizes, shared over size - 1 gaps. For example, positions 0, 50 and 100,
    // each of size 10, give 90 - 10 = 80 and a gap of 40.
    const double free_room =
        static_cast<double>(pmax - (pmin + smin)) - static_cast<double>(total - smax - smin);
    const std::int32_t gap = FN_Arredonda(free_room / static_cast<double>(sel.size() - 1));
    std::int32_t next = pmin + smin + gap;
    // The end components stay put, as does any component sharing their positions. The rest are
    // placed one after another in selection order, each a gap after the previous one's far edge;
    // in the example the middle one lands at 0 + 10 + 40 = 50.
    for (const Item& item : sel) {
        const std::int32_t p = Read(item, axis.pos);
        if (p == pmin || p == pmax)
            continue;
        Write(item, axis.pos, next);
        next = next + gap + Read(item, axis.size);
    }
}

}  // namespace U_ZORV_Align
