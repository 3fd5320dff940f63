#pragma once
// The text form writer with a first guess at its output size.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/vcl/FormFile.h"

namespace vcl::form_text {

// As vcl::WriteTextForm, with room made for expected_size bytes up front.
std::string WriteTextForm(const DfmObject& root, std::string_view line_ending,
                          std::size_t expected_size);

}  // namespace vcl::form_text
