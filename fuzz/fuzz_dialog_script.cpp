// libFuzzer target: the dialog script reader of the command line. Bad input
// must end in an error naming the script and its line; good input queues
// answers that a dialog can be run against without a crash.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Errors.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DialogScript.h"
#include "platform/vcl/StdCtrls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto runner = std::make_shared<vcl::TScriptedModalRunner>();
    try {
        vcl::ReadDialogScript(*runner, input, "fuzz.txt");
    } catch (const vcl::EDialogScriptError& e) {
        if (std::string_view(e.what()).rfind("fuzz.txt(", 0) != 0 || runner->Pending() != 0)
            std::abort();
        return 0;
    }
    vcl::TModalRunnerScope scope(runner);
    vcl::TForm form(nullptr);
    form.SetName("F");
    auto* edit = new vcl::TEdit(&form);
    edit->SetName("edt");
    edit->SetParent(&form);
    auto* ok = new vcl::TBitBtn(&form);
    ok->SetName("ok");
    ok->SetParent(&form);
    ok->SetKind(vcl::TBitBtnKind::bkOK);
    while (runner->Pending() > 0) {
        try {
            form.ShowModal();
        } catch (const rtl::Exception&) {
            // A script may well not fit the dialog; it must say so, not crash.
        }
        if (form.Visible() || form.Modal())
            std::abort();
    }
    return 0;
}
