#pragma once
// The package's text table as a data packet, for tests that write their own.

#include <string>

namespace zorvtest {

// A packet with the table's three fields (NM_FORM, NM_COMPONENTE, TX_REFERENTE)
// around `rows`, the <ROW .../> elements as they stand.
inline std::string TextTablePacket(const std::string& rows) {
    return R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA>)"
           R"(<FIELDS><FIELD attrname="NM_FORM" fieldtype="string" WIDTH="60"/>)"
           R"(<FIELD attrname="NM_COMPONENTE" fieldtype="string" WIDTH="60"/>)"
           R"(<FIELD attrname="TX_REFERENTE" fieldtype="string" WIDTH="400"/>)"
           R"(</FIELDS><PARAMS/></METADATA><ROWDATA>)" +
           rows + "</ROWDATA></DATAPACKET>";
}

}  // namespace zorvtest
