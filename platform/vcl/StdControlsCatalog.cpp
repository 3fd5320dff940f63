#include "platform/vcl/StdControlsCatalog.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ClassCatalog.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ValEdit.h"

namespace vcl {

namespace {

template <class T>
void Add(const char* name) {
    RegisterComponentFactory(name, [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new T(owner, cls.ClassName());
    });
}

// Classes whose objects carry a fixed class name.
template <class T>
void Make(const char* name) {
    RegisterComponentFactory(
        name, [](rtl::TComponent* owner, const rtl::TClassInfo&) { return new T(owner); });
}

// Properties whose catalog entry has no type yet, given the list type the
// run-time type operations hand out.
void PublishLists() {
    auto& registry = rtl::TClassRegistry::Instance();
    if (rtl::TClassInfo* editor = registry.FindMutable("TValueListEditor")) {
        for (const char* name : {"Strings", "TitleCaptions"}) {
            const rtl::TPropInfo* current = editor->FindProperty(name);
            if (current && current->Kind == rtl::TTypeKind::tkClass)
                continue;
            editor->Publish(name, rtl::TTypeKind::tkClass, "TStrings");
        }
    }
}

}  // namespace

void RegisterStandardControls() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Forms keep the catalog's own factories (they carry the class name read).
    Add<TLabel>("TLabel");
    Add<TButton>("TButton");
    Add<TBitBtn>("TBitBtn");
    Add<TCheckBox>("TCheckBox");
    Add<TRadioButton>("TRadioButton");
    Add<TEdit>("TEdit");
    Add<TMemo>("TMemo");
    Add<TMaskEdit>("TMaskEdit");
    Add<TComboBox>("TComboBox");
    Add<TListBox>("TListBox");
    Add<TGroupBox>("TGroupBox");
    Add<TPanel>("TPanel");
    Add<TRadioGroup>("TRadioGroup");
    Add<TImageControl>("TImage");
    Add<TPageControl>("TPageControl");
    Add<TTabSheet>("TTabSheet");
    Add<TToolBar>("TToolBar");
    Add<TToolButton>("TToolButton");
    Add<TTreeView>("TTreeView");
    Add<THotKey>("THotKey");
    Add<TProgressBar>("TProgressBar");
    Add<TComboBoxEx>("TComboBoxEx");
    Add<TCheckListBox>("TCheckListBox");
    Add<TValueListEditor>("TValueListEditor");
    Add<TDataSource>("TDataSource");
    Add<TDBGrid>("TDBGrid");
    Add<TDBNavigator>("TDBNavigator");
    Add<TDBEdit>("TDBEdit");
    Add<TDBComboBox>("TDBComboBox");
    Add<TDBLookupComboBox>("TDBLookupComboBox");
    Add<TDBRichEdit>("TDBRichEdit");
    // Menus and image lists are the run-time objects, so that a form's
    // references to them (PopupMenu, Images) and their items work when read.
    Make<TMainMenu>("TMainMenu");
    Make<TPopupMenu>("TPopupMenu");
    Make<TMenuItem>("TMenuItem");
    Make<TImageList>("TImageList");
    RegisterComponentFactory("TScrollBox", [](rtl::TComponent* owner, const rtl::TClassInfo& cls) {
        return new TScrollingWinControl(owner, cls.ClassName());
    });
    PublishLists();
}

}  // namespace vcl
