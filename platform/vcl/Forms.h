#pragma once
// Forms and the other roots of a designed module (frames, data modules).
// A form's outer size and its client size differ by its frame: the borders and
// caption of its BorderStyle and the menu bar when it has a Menu, with the
// classic Windows metrics the form files of the era were made with. A form file
// stores one of the two pairs; the form keeps storing that pair and derives the other.

#include <string>

#include "platform/vcl/Controls.h"

namespace vcl {

class TScrollingWinControl : public TWinControl {
  public:
    explicit TScrollingWinControl(rtl::TComponent* owner,
                                  std::string class_name = "TScrollingWinControl")
        : TWinControl(owner, std::move(class_name)) {}
};

class TCustomForm : public TScrollingWinControl {
  public:
    explicit TCustomForm(rtl::TComponent* owner, std::string class_name = "TForm");
    ~TCustomForm() override;

    // The frame around the client area, from BorderStyle and Menu.
    int FrameWidth() const;   // left + right
    int FrameHeight() const;  // caption + menu + top + bottom
    // Whether the form stores ClientWidth/ClientHeight (else Width/Height).
    bool StoresClientSize() const;

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int value) override;
    void SetClientHeight(int value) override;

    // The control that has the focus when the form opens; nullptr when none.
    // Setting one that is not a windowed control of this form raises
    // rtl::EComponentError "Cannot focus a disabled or invisible window".
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);

    // Width/Height/ClientWidth/ClientHeight follow the stored pair.
    bool ReadPublished(const rtl::TPropInfo& prop, rtl::Variant& value) const override;
    bool WritePublished(const rtl::TPropInfo& prop, const rtl::Variant& value) override;
};

class TForm : public TCustomForm {
  public:
    explicit TForm(rtl::TComponent* owner, std::string class_name = "TForm")
        : TCustomForm(owner, std::move(class_name)) {}
};

// A frame; as the root of its own form file or inline in a form.
class TCustomFrame : public TScrollingWinControl {
  public:
    explicit TCustomFrame(rtl::TComponent* owner, std::string class_name = "TFrame")
        : TScrollingWinControl(owner, std::move(class_name)) {}
};

// A data module: a non-visual root (its position and size are values it
// defines for itself in the form file, kept as read).
class TDataModule : public TDesignComponent {
  public:
    explicit TDataModule(rtl::TComponent* owner, std::string class_name = "TDataModule")
        : TDesignComponent(owner, std::move(class_name)) {}
};

}  // namespace vcl
