#pragma once
// The XML data packet of the client dataset, as a plain model: field
// definitions, PARAMS and rows of value texts. Reading merges a pending change
// log; writing gives the canonical one-line form the platform writes, so an
// unmodified packet written by the platform comes out byte for byte.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/ClientDataSet.h"

namespace db {

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// One value: NULL (absent attribute) or its text, UTF-8. Every field type is
// kept as the text the packet holds ("12", "8.5", "19950202T01:05:03000",
// "TRUE", Base64); a nested field holds its child element as XML. A value read
// from a file points into the packet's storage (no copy per value); a value
// set later owns its text.
class Cell {
public:
    Cell() = default;  // NULL
    explicit Cell(std::string text)
        : owned_(std::make_unique<std::string>(std::move(text))), null_(false) {
        text_ = *owned_;
    }
    // A text that lives in storage outliving the cell (DataPacket::storage).
    static Cell View(std::string_view text) {
        Cell cell;
        cell.text_ = text;
        cell.null_ = false;
        return cell;
    }
    Cell(const Cell& other) { *this = other; }
    Cell& operator=(const Cell& other) {
        if (this == &other)
            return *this;
        null_ = other.null_;
        if (other.owned_) {
            owned_ = std::make_unique<std::string>(*other.owned_);
            text_ = *owned_;
        } else {
            owned_.reset();
            text_ = other.text_;
        }
        return *this;
    }
    Cell(Cell&&) noexcept = default;
    Cell& operator=(Cell&&) noexcept = default;

    bool null() const { return null_; }
    std::string_view text() const { return text_; }
    friend bool operator==(const Cell& a, const Cell& b) {
        return a.null_ == b.null_ && a.text_ == b.text_;
    }

private:
    std::string_view text_;
    std::unique_ptr<std::string> owned_;  // heap string: its address survives moves
    bool null_ = true;
};

struct PacketRow {
    std::uint64_t id = 0;            // set by the dataset; stable identity for bookmarks
    std::vector<Cell> cells;         // one per data field, in field order
    XmlAttributes extra_attributes;  // ROW attributes that name no field
    std::string extra_children;      // child elements that belong to no nested field, as XML
};

struct DataPacket {
    std::shared_ptr<const std::string> storage;         // the parsed text that cells point into
    XmlAttributes root_attributes{{"Version", "2.0"}};  // of DATAPACKET
    std::vector<FieldDef> fields;                       // data fields only
    XmlAttributes params;                               // PARAMS attributes in order
    std::string params_inner_xml;                       // child elements of PARAMS
    std::string metadata_extra_xml;                     // further METADATA children, after PARAMS
    std::vector<PacketRow> rows;
};

// Parses a packet (numeric references, raw Windows-1252 or declared UTF-8) and
// applies its change log (RowState / CHANGE_LOG), which is then dropped from
// params. Raises EDatabaseError naming source_name and the line and offset.
DataPacket ReadDataPacket(std::string_view bytes, std::string_view source_name);
// The same, parsing the given buffer in place (no copy of a large file).
DataPacket ParseDataPacket(std::string bytes, std::string_view source_name);

// The canonical one-line packet.
std::string WriteDataPacket(const DataPacket& packet);

// Appends text escaped for an attribute value: the five entities, control
// characters as &#0nn; and every character above 127 as a numeric reference.
void AppendEscapedXml(std::string& out, std::string_view text);

}  // namespace db
