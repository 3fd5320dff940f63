// Writer of the binary form ("TPF0"), optionally wrapped in the 16-bit
// resource header of a binary .dfm.

#include "platform/vcl/FormBinaryWriter.h"

#include <string>

#include "platform/vcl/FormFile.h"

namespace vcl {

std::string WriteBinaryForm(const DfmObject& root, bool with_resource_header) {
    form_binary::BinaryWriter writer;
    if (with_resource_header)
        writer.BeginResource(root.class_name);
    writer.Bytes("TPF0");
    writer.Object(root);
    if (with_resource_header)
        writer.EndResource();
    return writer.Take();
}

}  // namespace vcl
