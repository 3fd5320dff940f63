// Data-packet reader: any bytes either load or raise the platform's error;
// what loads writes a packet that reads back to the same packet.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/rtl/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        written = db::WriteDataPacket(db::ReadDataPacket(bytes, "fuzz.xml"));
    } catch (const rtl::Exception&) {
        return 0;
    }
    // Our own output is canonical: reading and writing it again changes nothing.
    if (db::WriteDataPacket(db::ReadDataPacket(written, "written.xml")) != written)
        std::abort();

    // The dataset over the same packet: walk it, edit, and write it out.
    db::TClientDataSet cds;
    cds.LoadFromString(written, "written.xml");
    if (cds.SaveToString() != written)
        std::abort();
    int rows = 0;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        for (int i = 0; i < cds.FieldCount(); ++i)
            (void)cds.Fields(i).AsString();
        ++rows;
    }
    if (rows != cds.RecordCount())
        std::abort();
    if (cds.FieldCount() > 0 && rows > 0) {
        std::string edited;
        try {
            cds.Last();
            cds.Edit();
            cds.Fields(0).SetAsString("fuzz & <value>\r\n\xC3\xA7");
            cds.Post();
            edited = cds.SaveToString();
        } catch (const db::EDatabaseError&) {
            // A nested field, a required field left empty, or a field name that
            // cannot be an attribute: refused with an error, nothing written.
            return 0;
        }
        if (db::WriteDataPacket(db::ReadDataPacket(edited, "edited.xml")) != edited)
            std::abort();
    }
    return 0;
}
