#pragma once
// TBitBtn: a button with a glyph and a kind. A kind other than bkCustom gives
// the button its modal result, and makes OK/Yes the default and Cancel/No
// the cancel button, as the platform does; values stored in the form file win.

#include <string>

#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

enum class TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

class TBitBtn : public TButton {
  public:
    explicit TBitBtn(rtl::TComponent* owner, std::string class_name = "TBitBtn")
        : TButton(owner, std::move(class_name)) {}

    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind kind);
    int ModalResult() const override;
    bool Default() const override;
    bool Cancel() const override;

    // The glyph: an image of its own, or (GlyphIndex >= 0) the image of that
    // index in the list a dialog takes its glyphs from. NumGlyphs images side
    // by side (up, disabled, ...).
    TImage Glyph;
    int GlyphIndex = -1;
    int NumGlyphs() const { return IntProp("NumGlyphs"); }
    void SetNumGlyphs(int count) { SetIntProp("NumGlyphs", count); }

    // bkClose closes the form; the others act as a button.
    void Click() override;
};

}  // namespace vcl
