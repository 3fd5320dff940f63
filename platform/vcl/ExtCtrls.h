#pragma once
// TTimer: a component that calls OnTimer every Interval ms while Enabled,
// through the process's message loop.

#include <cstdint>
#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MessageLoop.h"

namespace vcl {

using TNotifyEvent = std::function<void(rtl::TComponent* Sender)>;

class TTimer : public rtl::TComponent {
  public:
    explicit TTimer(rtl::TComponent* owner = nullptr);
    ~TTimer() override;

    std::string ClassName() const override { return "TTimer"; }

    // A new timer is enabled with an interval of 1000 ms, as the platform's is;
    // it ticks only once it has an OnTimer handler.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms);  // restarts the count when running
    const TNotifyEvent& OnTimer() const { return on_timer_; }
    void SetOnTimer(TNotifyEvent handler);

    bool Running() const { return id_ != 0; }  // scheduled on the message loop

  private:
    void Update();

    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    TNotifyEvent on_timer_;
    TMessageLoop::TimerId id_ = 0;
    TMessageLoop* loop_ = nullptr;
};

// --- panels, radio groups, images -----------------------------------------------

class TCustomPanel : public TCustomControl {
  public:
    explicit TCustomPanel(rtl::TComponent* owner, std::string class_name = "TPanel")
        : TCustomControl(owner, std::move(class_name)) {}
    bool AutoSize() const { return BoolProp("AutoSize"); }
    void SetAutoSize(bool value) { SetBoolProp("AutoSize", value); }
};

class TPanel : public TCustomPanel {
  public:
    explicit TPanel(rtl::TComponent* owner, std::string class_name = "TPanel")
        : TCustomPanel(owner, std::move(class_name)) {}
};

// A group of radio buttons made from Items; ItemIndex is the one checked.
class TCustomRadioGroup : public TCustomControl {
  public:
    explicit TCustomRadioGroup(rtl::TComponent* owner, std::string class_name = "TRadioGroup")
        : TCustomControl(owner, std::move(class_name)) {}
    rtl::TStrings* Items() const;
    int ItemIndex() const;
    // Clamped to -1 .. Count-1, as the platform does.
    void SetItemIndex(int index);
    int Columns() const { return IntProp("Columns"); }
    // The user clicks the button of item index: it is checked, then OnClick runs.
    void ClickItem(int index);
};

class TRadioGroup : public TCustomRadioGroup {
  public:
    explicit TRadioGroup(rtl::TComponent* owner, std::string class_name = "TRadioGroup")
        : TCustomRadioGroup(owner, std::move(class_name)) {}
};

// The TImage control (the image data type of ImgList.h has the plain name).
class TImageControl : public TGraphicControl {
  public:
    explicit TImageControl(rtl::TComponent* owner, std::string class_name = "TImage")
        : TGraphicControl(owner, std::move(class_name)) {}
    const TImage& Picture() const { return picture_; }
    void SetPicture(TImage picture);
    // A system icon shown instead of a picture (32515 is the warning sign); 0 when none.
    int IconId() const { return icon_id_; }
    void SetIconId(int id);
    bool Center() const { return BoolProp("Center"); }
    bool Stretch() const { return BoolProp("Stretch"); }

  private:
    TImage picture_;
    int icon_id_ = 0;
};

}  // namespace vcl
