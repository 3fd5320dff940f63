#pragma once
// The frame every dialog of the package shares: a content panel above a
// button panel with OK, Cancel and two link labels. Each show translates the
// dialog from the text table; a double click on the button panel records the
// dialog's texts in the text table (only where the marker file exists).

#include <functional>
#include <string>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace U_ZORV_Tpl_Modal {

// The file whose mere existence enables the text capture.
inline constexpr const char* kCaptureMarker = "c:\\zorv.txt";
// Link colours (TColor, 0x00BBGGRR).
inline constexpr int kLinkHotColor = 0xFF0000;
inline constexpr int kLinkColor = 0;

class TF_ZORV_Tpl_Modal : public vcl::TForm {
  public:
    // Builds the components, applies the built-in layout and wires the handlers.
    explicit TF_ZORV_Tpl_Modal(rtl::TComponent* AOwner,
                               std::string class_name = "TF_ZORV_Tpl_Modal");

    vcl::TPanel* pnl_Back = nullptr;
    vcl::TPanel* pnl_down = nullptr;
    vcl::TBitBtn* bbtn_Ok = nullptr;
    vcl::TBitBtn* bbtn_Cancel = nullptr;
    vcl::TLabel* lbl_Http = nullptr;
    vcl::TLabel* lbl_Email = nullptr;

    // Button captions, translation, the width rule, then auto-size.
    virtual void FormShow(rtl::TComponent* Sender);
    void lbl_HttpClick(rtl::TComponent* Sender);
    void lbl_HttpMouseLeave(rtl::TComponent* Sender);
    void lbl_HttpMouseMove(rtl::TComponent* Sender);
    // The text capture.
    void pnl_downDblClick(rtl::TComponent* Sender);
};

// Whether a link label's caption may be opened: an http://, https:// or
// mailto: address without control characters. Anything else is ignored, as a
// caption comes from an editable text file and must never start a program.
bool IsOpenableLink(const std::string& Address);

// Opens an address with the desktop's opener; the default runs xdg-open
// without a shell, the address being its one argument, and never waits for
// or reports its outcome. Tests install their own. Returns the previous one.
using TLinkOpener = std::function<void(const std::string& Address)>;
TLinkOpener SetLinkOpener(TLinkOpener opener);

}  // namespace U_ZORV_Tpl_Modal
