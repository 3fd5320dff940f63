#pragma once
// The IDE's tools interfaces: what a design-time package may ask of the host
// (services, modules, editors, form editors, components, main menu, key
// bindings) and the notifier interfaces a package implements for the host to
// call. The host sets BorlandIDEServices; everything else is reached from it
// by interface queries (Supports / InterfaceCast).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/toolsapi/Interfaces.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

namespace toolsapi {

class IOTAProject;
class IOTAModule;
class IOTAEditor;
class IOTAFormEditor;
class IOTAComponent;

// ---------------------------------------------------------------- notifiers

// File notifications, numbered as the host numbers them.
enum TOTAFileNotification : int {
    ofnFileOpening = 0,
    ofnFileOpened = 1,
    ofnFileClosing = 2,
    ofnDefaultDesktopLoad = 3,
    ofnDefaultDesktopSave = 4,
    ofnProjectDesktopLoad = 5,
    ofnProjectDesktopSave = 6,
    ofnPackageInstalled = 7,
    ofnPackageUninstalled = 8,
};

class IOTANotifier : public virtual IInterface {
  public:
    virtual void AfterSave() = 0;
    virtual void BeforeSave() = 0;
    virtual void Destroyed() = 0;
    virtual void Modified() = 0;
};

class IOTAIDENotifier : public virtual IOTANotifier {
  public:
    virtual void FileNotification(TOTAFileNotification NotifyCode, const std::string& FileName,
                                  bool& Cancel) = 0;
    virtual void BeforeCompile(const Ref<IOTAProject>& Project, bool& Cancel) = 0;
    virtual void AfterCompile(bool Succeeded) = 0;
};

// Adds the code-insight flag: the host compiles in the background for code
// completion with IsCodeInsight true.
class IOTAIDENotifier50 : public virtual IOTAIDENotifier {
  public:
    using IOTAIDENotifier::AfterCompile;
    using IOTAIDENotifier::BeforeCompile;
    virtual void BeforeCompile(const Ref<IOTAProject>& Project, bool IsCodeInsight,
                               bool& Cancel) = 0;
    virtual void AfterCompile(bool Succeeded, bool IsCodeInsight) = 0;
};

// Base of notifier objects: the IOTANotifier operations doing nothing.
class TNotifierObject : public virtual IOTANotifier {
  public:
    void AfterSave() override {}
    void BeforeSave() override {}
    void Destroyed() override {}
    void Modified() override {}
};

// ----------------------------------------------------------------- services

class IBorlandIDEServices : public virtual IInterface {};

class IOTAServices : public virtual IInterface {
  public:
    // Registers a notifier; the host holds it until RemoveNotifier. Returns the
    // index to give back on removal.
    virtual int AddNotifier(const Ref<IOTAIDENotifier>& Notifier) = 0;
    // Stops calling and releases the notifier of that index; unknown indexes are ignored.
    virtual void RemoveNotifier(int Index) = 0;
    // "Software\Borland\Delphi\6.0"
    virtual std::string GetBaseRegistryKey() = 0;
};

class INTAServices : public virtual IInterface {
  public:
    virtual vcl::TMainMenu* GetMainMenu() = 0;
    virtual vcl::TImageList* GetImageList() = 0;
    virtual vcl::TActionList* GetActionList() = 0;
};

class IOTAModuleServices : public virtual IInterface {
  public:
    // The module of the active editor window, or null.
    virtual Ref<IOTAModule> CurrentModule() = 0;
    virtual int GetModuleCount() = 0;
    virtual Ref<IOTAModule> GetModule(int Index) = 0;  // null out of range
    // The open module of that file (full name, ignoring case), or null.
    virtual Ref<IOTAModule> FindModule(const std::string& FileName) = 0;
    virtual bool CloseAll() = 0;
    virtual bool SaveAll() = 0;
};

// ---------------------------------------------------------- modules, editors

class IOTAEditor : public virtual IInterface {
  public:
    virtual std::string GetFileName() = 0;
    virtual bool GetModified() = 0;
    virtual void MarkModified() = 0;
    virtual Ref<IOTAModule> GetModule() = 0;
    virtual void Show() = 0;  // makes it the active editor of its module
};

class IOTASourceEditor : public virtual IOTAEditor {
  public:
    virtual std::string GetText() = 0;                  // the unit's source (UTF-8)
    virtual void SetText(const std::string& Text) = 0;  // replaces it, marking the module
};

class IOTAModule : public virtual IInterface {
  public:
    virtual std::string GetFileName() = 0;
    virtual int GetModuleFileCount() = 0;
    virtual Ref<IOTAEditor> GetModuleFileEditor(int Index) = 0;  // null out of range
    virtual Ref<IOTAEditor> GetCurrentEditor() = 0;
    // Saves the module's files under their names (ChangeName false) when
    // modified or ForceSave; true when done.
    virtual bool Save(bool ChangeName, bool ForceSave) = 0;
    virtual bool Close() = 0;
    virtual int GetOwnerCount() = 0;
    virtual Ref<IOTAProject> GetOwner(int Index) = 0;
};

class IOTAModuleInfo : public virtual IInterface {
  public:
    virtual std::string GetName() = 0;      // unit name
    virtual std::string GetFileName() = 0;  // full name of the unit file
    virtual std::string GetFormName() = 0;  // "" for a unit without form
    virtual Ref<IOTAModule> OpenModule() = 0;
};

class IOTAProject : public virtual IOTAModule {
  public:
    virtual int GetModuleCount() = 0;  // units of the project ("uses ... in")
    virtual Ref<IOTAModuleInfo> GetModule(int Index) = 0;
};

// ------------------------------------------------------ designer and components

// A property value in the typed buffer of a read or write: a 32-bit integer, a
// string or a one-byte Boolean. The alternative held on a read selects the type
// the value is converted to.
using TPropBuffer = std::variant<std::int32_t, std::string, bool>;

class IOTAComponent : public virtual IInterface {
  public:
    virtual std::string GetComponentType() = 0;  // class name
    virtual void* GetComponentHandle() = 0;
    virtual Ref<IOTAComponent> GetParent() = 0;
    virtual bool IsTControl() = 0;
    virtual int GetPropCount() = 0;
    virtual std::string GetPropName(int Index) = 0;
    virtual std::string GetPropTypeName(const std::string& Name) = 0;  // "" when none
    // Copies the published property into Value, converted to the alternative
    // Value holds. False when the class does not publish that property.
    virtual bool GetPropValueByName(const std::string& Name, TPropBuffer& Value) = 0;
    // Sets the property as the object inspector does, with the designer told.
    // False when the property is not published, is read-only or rejects the value.
    virtual bool SetPropByName(const std::string& Name, const TPropBuffer& Value) = 0;
    virtual int GetComponentCount() = 0;  // components the root owns (root only)
    virtual Ref<IOTAComponent> GetComponent(int Index) = 0;
    virtual int GetControlCount() = 0;  // controls parented by this control
    virtual Ref<IOTAComponent> GetControl(int Index) = 0;
    // Selects the component; AddToSelection false replaces the selection.
    virtual bool Select(bool AddToSelection) = 0;
    virtual bool Delete() = 0;

    // Typed reads and writes over the buffer operations.
    bool GetPropValueByName(const std::string& Name, std::int32_t& Value);
    bool GetPropValueByName(const std::string& Name, std::string& Value);
    bool GetPropValueByName(const std::string& Name, bool& Value);
    bool SetPropByName(const std::string& Name, std::int32_t Value);
    bool SetPropByName(const std::string& Name, const std::string& Value);
    bool SetPropByName(const std::string& Name, const char* Value);
    bool SetPropByName(const std::string& Name, bool Value);
};

// The live object behind a designer component (a native-only interface).
class INTAComponent : public virtual IInterface {
  public:
    virtual rtl::TComponent* GetComponent() = 0;
};

// The form designer of a form editor.
class IDesigner : public virtual IInterface {
  public:
    virtual rtl::TComponent* GetRoot() = 0;
    virtual void Modified() = 0;
    virtual void SelectComponent(rtl::TComponent* Instance) = 0;  // nullptr clears
    virtual int GetSelectionCount() = 0;
    virtual rtl::TComponent* GetSelection(int Index) = 0;
};

class IOTAFormEditor : public virtual IOTAEditor {
  public:
    virtual Ref<IOTAComponent> GetRootComponent() = 0;
    virtual Ref<IOTAComponent> FindComponent(const std::string& Name) = 0;  // null when none
    virtual int GetSelCount() = 0;
    virtual Ref<IOTAComponent> GetSelComponent(int Index) = 0;  // selection order
};

class INTAFormEditor : public virtual IInterface {
  public:
    virtual Ref<IDesigner> GetFormDesigner() = 0;
};

// ------------------------------------------------------------- key bindings

// Flags of AddKeyBinding.
inline constexpr int kfImplicitShift = 1;
inline constexpr int kfImplicitModifier = 2;
inline constexpr int kfImplicitKeypad = 4;

enum TKeyBindingResult { krUnhandled, krHandled, krNextProc };
using TKeyBindingProc = std::function<void(vcl::TShortCut Key, TKeyBindingResult& Result)>;

class IOTAKeyBindingServices : public virtual IInterface {
  public:
    // Binds the key sequence: to KeyProc when given, else to the main-menu item
    // named MenuItemName (the item's click runs when the keys are pressed).
    virtual bool AddKeyBinding(const std::vector<vcl::TShortCut>& Keys, TKeyBindingProc KeyProc,
                               void* Context, int Flags = 7, const std::string& Keyboard = "",
                               const std::string& MenuItemName = "") = 0;
};

class IOTAKeyboardBinding : public virtual IOTANotifier {
  public:
    virtual std::string GetDisplayName() = 0;
    virtual std::string GetName() = 0;
    virtual void BindKeyboard(const Ref<IOTAKeyBindingServices>& BindingServices) = 0;
};

class IOTAKeyboardServices : public virtual IInterface {
  public:
    virtual int AddKeyboardBinding(const Ref<IOTAKeyboardBinding>& Binding) = 0;
    virtual void RemoveKeyboardBinding(int Index) = 0;
};

// Set by the host for as long as it runs; null outside an IDE.
extern Ref<IBorlandIDEServices> BorlandIDEServices;

}  // namespace toolsapi
