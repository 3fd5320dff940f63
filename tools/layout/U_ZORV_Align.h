#pragma once
// Alignment rules over the components selected in the form designer: equal
// property, centre on the first, align far edges, centre in the form, spread
// evenly. Plain integer arithmetic; fractions round half to even.

#include <cstdint>
#include <string>

#include "platform/rtl/Classes.h"

namespace U_ZORV_Align {

enum TTipo_Align : std::uint8_t {
    taCent_H_Comps = 0,
    taCent_V_Comps = 1,
    taCent_H_Window = 2,
    taCent_V_Window = 3,
    taAjust_H_Comps = 4,
    taAjust_V_Comps = 5,
    taExtr_H_Comps = 6,
    taExtr_V_Comps = 7,
};

// Nearest integer, an exact half going to the even neighbour (47.5 -> 48, 36.5 -> 36).
std::int32_t FN_Arredonda(double value);

// The alignment palette. Its rules act on the active form editor's selection.
class TF_ZORV_Align : public rtl::TComponent {
  public:
    explicit TF_ZORV_Align(rtl::TComponent* owner = nullptr);
    std::string ClassName() const override { return "TF_ZORV_Align"; }

    // "Left", "Top", "Width" or "Height" of every selected component := the first one's.
    void PR_Iguala_Propriedade(const std::string& Propriedade);
    // Centres each selected component on the first one (taCent_H_Comps / taCent_V_Comps).
    void PR_Aplica_Regra(TTipo_Align Tipo);
    // Moves the selection as a group to the centre of the form's client area.
    void PR_Centraliza_Window(TTipo_Align Tipo);
    // Spreads the components between the outer two with equal gaps.
    void PR_Ajusta_Espacamento(TTipo_Align Tipo);
    // Aligns right (or bottom) edges on the first component's.
    void PR_Alinha_Extremos(TTipo_Align Tipo);
};

// The palette's single instance, created on demand.
extern TF_ZORV_Align* F_ZORV_Align;

}  // namespace U_ZORV_Align
