/*
 * Keeps images of one fixed size. Add copies each incoming image into a fresh buffer of the list's
 * width and height, cropping or padding it. AddSolid builds a filled image and passes it through
 * Add, and GetBitmap copies one back out. SetSize empties the list whenever the size really
 * changes, and Loaded applies the streamed Width and Height through SetSize.
 */
#include "platform/vcl/ImgList.h"

#include "platform/rtl/Errors.h"
#include "platform/rtl/TypInfo.h"

namespace vcl {

TImageList::TImageList(rtl::TComponent* owner) : rtl::TComponent(owner) {}

void TImageList::SetSize(int width, int height) {
    // An unchanged size keeps the images; any other size drops them all, since each stored image
    // has the old dimensions.
    if (width == width_ && height == height_)
        return;
    // Zero or negative sizes become 1, so SetSize(0, 8) gives a 1x8 list.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    images_.clear();
}

int TImageList::Add(const TImage& image) {
    TImage fitted;
    fitted.Width = width_;
    fitted.Height = height_;
    // Pixels the source does not cover stay 0. A 20x20 image in a 16x16 list keeps its top-left
    // 16x16; an 8x8 one fills only the top-left corner.
    fitted.Pixels.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    for (int y = 0; y < height_ && y < image.Height; ++y) {
        for (int x = 0; x < width_ && x < image.Width; ++x) {
            const std::size_t from = static_cast<std::size_t>(y) * image.Width + x;
            // The source index uses the source's own Width, and this check skips pixels past a
            // Pixels vector shorter than Width * Height.
            if (from < image.Pixels.size())
                fitted.Pixels[static_cast<std::size_t>(y) * width_ + x] = image.Pixels[from];
        }
    }
    images_.push_back(std::move(fitted));
    return Count() - 1;
}

int TImageList::AddSolid(std::uint32_t colour) {
    TImage image;
    image.Width = width_;
    image.Height = height_;
    image.Pixels.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                        colour);
    return Add(image);
}

bool TImageList::GetBitmap(int index, TImage& out) const {
    if (index < 0 || index >= Count()) {
        out = TImage{};
        return false;
    }
    out = images_[static_cast<std::size_t>(index)];
    return true;
}

void TImageList::Loaded() {
    rtl::TComponent::Loaded();
    // A size that is absent or no number keeps the list's own.
    auto stored = [this](const char* name, int current) {
        const rtl::TPropInfo* prop = rtl::GetPropInfo(this, name);
        rtl::Variant value;
        if (!prop || !ReadPublished(*prop, value))
            return current;
        try {
            return static_cast<int>(value.AsInteger());
        } catch (const rtl::Exception&) {
            return current;
        }
    };
    // Going through SetSize means a streamed size equal to the current one keeps images added
    // before loading.
    SetSize(stored("Width", width_), stored("Height", height_));
}

}  // namespace vcl
