#pragma once
// Components: named objects owned by other components, as the platform's
// component library has them. An owner frees what it owns, last created first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TPersistent {
public:
    virtual ~TPersistent() = default;
    virtual std::string ClassName() const { return "TPersistent"; }
};

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string ClassName() const override { return "TComponent"; }

    const std::string& Name() const { return name_; }
    virtual void SetName(std::string name);
    std::int64_t Tag() const { return tag_; }
    void SetTag(std::int64_t tag) { tag_ = tag; }

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;  // raises for an index out of range
    int ComponentIndex() const;                 // position in the owner's list, -1 without owner
    // The owned component of that name, ignoring case; nullptr when none.
    TComponent* FindComponent(std::string_view name) const;

    void InsertComponent(TComponent* component);  // takes ownership
    void RemoveComponent(TComponent* component);  // gives it up (not freed)

private:
    std::string name_;
    std::int64_t tag_ = 0;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;  // creation order
};

}  // namespace rtl
