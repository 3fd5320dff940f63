#include "tools/layout/U_ZORV_Align.h"

#include <cmath>
#include <vector>

#include "ide/U_Funcoes_IOTA.h"

namespace U_ZORV_Align {

using namespace U_Funcoes_IOTA;
using toolsapi::IOTAComponent;
using toolsapi::IOTAFormEditor;
using toolsapi::Ref;

TF_ZORV_Align* F_ZORV_Align = nullptr;

std::int32_t FN_Arredonda(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<std::int32_t>(whole);
}

namespace {

constexpr std::int32_t kScanLow = 9999;
constexpr std::int32_t kScanHigh = -9999;

struct Axis {
    std::string pos;
    std::string size;
};

Axis HorizontalOr(bool horizontal) {
    return horizontal ? Axis{"Left", "Width"} : Axis{"Top", "Height"};
}

// One selected component with its properties read once: the rules read every
// value before writing anything that depends on it.
struct Item {
    std::string name;
    Ref<IOTAComponent> comp;
};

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
    editor = GetActiveFormEditor();
    if (!editor)
        return false;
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

}  // namespace

TF_ZORV_Align::TF_ZORV_Align(rtl::TComponent* owner) : rtl::TComponent(owner) {
    SetName("F_ZORV_Align");
}

void TF_ZORV_Align::PR_Iguala_Propriedade(const std::string& Propriedade) {
    Ref<IOTAFormEditor> editor;
    std::vector<Item> sel;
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
    auto root = editor->GetRootComponent();
    std::int32_t client = 0;
    if (!root || !root->GetPropValueByName("Client" + axis.size, client))
        return;
    const std::int32_t centre = FN_Arredonda(client / 2.0);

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
    const std::int32_t half = FN_Arredonda((pmax + smax - pmin) / 2.0);
    Write(sel[imin], axis.pos, centre - half);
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
    const double free_room =
        static_cast<double>(pmax - (pmin + smin)) - static_cast<double>(total - smax - smin);
    const std::int32_t gap = FN_Arredonda(free_room / static_cast<double>(sel.size() - 1));
    std::int32_t next = pmin + smin + gap;
    for (const Item& item : sel) {
        const std::int32_t p = Read(item, axis.pos);
        if (p == pmin || p == pmax)
            continue;
        Write(item, axis.pos, next);
        next = next + gap + Read(item, axis.size);
    }
}

}  // namespace U_ZORV_Align
