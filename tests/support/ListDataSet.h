#pragma once
// A small lookup list for tests of data-aware controls: an open client
// dataset "cds_Lista" with an integer CODE and a NAME of 20 characters.

#include <string>
#include <utility>
#include <vector>

#include "platform/db/ClientDataSet.h"

namespace zorvtest {

// Created owned by `owner`, holding `rows` (code, name) in order, on its first record.
inline db::TClientDataSet* MakeCodeNameList(rtl::TComponent* owner,
                                            const std::vector<std::pair<int, std::string>>& rows) {
    auto* cds = new db::TClientDataSet(owner);
    cds->SetName("cds_Lista");
    db::FieldDef code;
    code.name = "CODE";
    code.xml_type = "i4";
    db::FieldDef name;
    name.name = "NAME";
    name.width = 20;
    cds->FieldDefs() = {code, name};
    cds->CreateDataSet();
    for (const auto& [c, n] : rows) {
        cds->Append();
        cds->FieldByName("CODE").SetAsInteger(c);
        cds->FieldByName("NAME").SetAsString(n);
        cds->Post();
    }
    cds->First();
    return cds;
}

}  // namespace zorvtest
