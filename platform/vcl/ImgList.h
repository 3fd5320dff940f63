#pragma once
// TImageList: a list of images of one size. Images are kept as 32-bit pixels
// (0xAARRGGBB, row by row); a front end draws them, the logic only counts and
// copies them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

namespace vcl {

struct TImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;  // Width * Height
    bool Empty() const { return Pixels.empty(); }
    friend bool operator==(const TImage&, const TImage&) = default;
};

class TImageList : public rtl::TComponent {
  public:
    explicit TImageList(rtl::TComponent* owner = nullptr);
    std::string ClassName() const override { return "TImageList"; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing the size clears the list, as the platform's list does.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(images_.size()); }

    // Adds an image (resized by cropping/padding to the list's size); returns its index.
    int Add(const TImage& image);
    // A solid square of the list's size, for images whose artwork is not loaded.
    int AddSolid(std::uint32_t colour);
    // Copies image `index` into `out`; false (out cleared) for an index out of range.
    bool GetBitmap(int index, TImage& out) const;
    void Clear() { images_.clear(); }

    // Width and Height read from a form file give the list its size.
    void Loaded() override;

  private:
    int width_ = 16;
    int height_ = 16;
    std::vector<TImage> images_;
};

}  // namespace vcl
