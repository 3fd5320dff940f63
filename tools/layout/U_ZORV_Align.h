#pragma once
// The alignment palette: a small tool window of image buttons, each applying
// one alignment rule (equal property, centre on the first, align far edges,
// centre in the form, spread evenly) to the components selected in the form
// designer at the moment of the click. Created once by its menu entry, hidden
// and shown again by it, freed when the package is unloaded. Rule arithmetic
// is plain integers; fractions round half to even.

#include <cstdint>
#include <string>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "ui/U_ZORV_Tpl_Modal.h"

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

class TF_ZORV_Align : public U_ZORV_Tpl_Modal::TF_ZORV_Tpl_Modal {
  public:
    // Builds the controls from the unit's layout and wires its handlers by name;
    // the buttons get their images from the package's palette artwork.
    explicit TF_ZORV_Align(rtl::TComponent* AOwner = nullptr);

    vcl::TToolBar* tlb_padrao = nullptr;
    vcl::TToolButton* tbtn_align_left = nullptr;
    vcl::TToolButton* tbtn_align_h_center = nullptr;
    vcl::TToolButton* tbtn_align_h_window = nullptr;
    vcl::TToolButton* tbtn_align_v_space = nullptr;
    vcl::TToolButton* tbtn_align_right = nullptr;
    vcl::TToolButton* tbtn_align_top = nullptr;
    vcl::TToolButton* tbtn_align_v_center = nullptr;
    vcl::TToolButton* tbtn_align_v_window = nullptr;
    vcl::TToolButton* tbtn_align_h_space = nullptr;
    vcl::TToolButton* tbtn_align_bottom = nullptr;
    vcl::TToolBar* tlb_adicionais = nullptr;
    vcl::TToolButton* tbtn_equal_width = nullptr;
    vcl::TToolButton* tbtn_equal_height = nullptr;
    vcl::TToolButton* tbtn_relative_parent = nullptr;
    vcl::TToolButton* tbtn_relative_class = nullptr;
    vcl::TImageList* il_botoes = nullptr;
    vcl::TPopupMenu* pm_opcoes = nullptr;
    vcl::TMenuItem* mi_StayOnTop = nullptr;

    // The buttons: each runs its one rule.
    void tbtn_align_leftClick(rtl::TComponent* Sender);
    void tbtn_align_h_centerClick(rtl::TComponent* Sender);
    void tbtn_align_h_windowClick(rtl::TComponent* Sender);
    void tbtn_align_v_spaceClick(rtl::TComponent* Sender);
    void tbtn_align_rightClick(rtl::TComponent* Sender);
    void tbtn_align_topClick(rtl::TComponent* Sender);
    void tbtn_align_v_centerClick(rtl::TComponent* Sender);
    void tbtn_align_v_windowClick(rtl::TComponent* Sender);
    void tbtn_align_h_spaceClick(rtl::TComponent* Sender);
    void tbtn_align_bottomClick(rtl::TComponent* Sender);
    void tbtn_equal_widthClick(rtl::TComponent* Sender);
    void tbtn_equal_heightClick(rtl::TComponent* Sender);
    // Flip their own image (14/15 and 12/13); the buttons are disabled as built.
    void tbtn_relative_parentClick(rtl::TComponent* Sender);
    void tbtn_relative_classClick(rtl::TComponent* Sender);
    // Hides, takes the style the item's check mark asks for, shows again.
    void mi_StayOnTopClick(rtl::TComponent* Sender);
    // The close box toggles the menu entry (which hides the palette) and
    // cancels the close itself, so the palette is never freed by closing.
    void FormClose(rtl::TComponent* Sender, vcl::TCloseAction& Action);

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

  private:
    void WireHandlers();
};

// The palette's single instance, created on demand.
extern TF_ZORV_Align* F_ZORV_Align;

}  // namespace U_ZORV_Align
