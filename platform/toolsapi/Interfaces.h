#pragma once
// Interfaces as the host and the package exchange them: reference-counted
// (std::shared_ptr), and queried explicitly. A query can fail: Supports<T>
// returns null, InterfaceCast<T> raises EIntfCastError("Interface not
// supported"), as an interface cast does.

#include <memory>

#include "platform/rtl/Errors.h"

namespace toolsapi {

class IInterface {
  public:
    virtual ~IInterface();
};

template <class T>
using Ref = std::shared_ptr<T>;

class EIntfCastError : public rtl::Exception {
  public:
    EIntfCastError() : rtl::Exception("Interface not supported") {}
};

// The interface T of the object behind `from`, or null when it has none.
template <class T, class U>
Ref<T> Supports(const Ref<U>& from) {
    return std::dynamic_pointer_cast<T>(from);
}

// The interface T of the object behind `from`; raises EIntfCastError when the
// object does not offer it. A null reference casts to null, as in the host.
template <class T, class U>
Ref<T> InterfaceCast(const Ref<U>& from) {
    if (!from)
        return nullptr;
    Ref<T> result = std::dynamic_pointer_cast<T>(from);
    if (!result)
        throw EIntfCastError();
    return result;
}

}  // namespace toolsapi
