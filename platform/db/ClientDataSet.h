#pragma once
// The client dataset: an in-memory table of typed fields stored as the
// platform's XML data packet. Opening loads FileName; closing writes it back
// (only when something changed, atomically), and a file that failed to load is
// never overwritten. Operations on a closed dataset raise EDatabaseError
// ("Cannot perform this operation on a closed dataset").
//
// This header is the contract the package and the other platform parts code
// against; the implementation may add members but keeps these.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Variant.h"

namespace db {

class EDatabaseError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };
enum class FieldKind { Data, Calculated };

// A field definition. xml_type is the packet's fieldtype ("string", "i4",
// "string.uni", "r8", "bin.hex", ...) and is kept exactly as read; extra
// attributes of the FIELD element are kept too, in order.
struct FieldDef {
    std::string name;
    std::string xml_type = "string";
    std::string subtype;   // SUBTYPE, "" when absent
    int width = 0;         // WIDTH (characters for strings), 0 when absent
    int decimals = 0;      // DECIMALS, 0 when absent
    bool required = false;
    bool readonly = false;
    FieldKind kind = FieldKind::Data;
    // Further FIELD attributes in file order, and the FIELD's child elements
    // (a nested table's FIELDS, field PARAMs) as XML, both written back as read.
    std::vector<std::pair<std::string, std::string>> extra_attributes;
    std::string inner_xml;
};

class TClientDataSet;

// One field of the current record. Reads and writes go to the record buffer;
// writes need the dataset in Edit or Insert state (or CalcFields for a
// calculated field). Values of every field type are kept as the packet's text
// ("8.5", "19950202T01:05:03000", "TRUE"); AsString gives that text. A field
// object stays valid across Close/Open: while closed it raises the closed-
// dataset error, and reopened it is the field of the same name again.
class TField {
public:
    const std::string& FieldName() const;
    const FieldDef& Def() const;
    bool IsNull() const;
    void Clear();                         // sets NULL
    std::string AsString() const;         // NULL reads as ""
    void SetAsString(std::string_view value);  // strings longer than the width are cut
    std::int64_t AsInteger() const;       // raises rtl::EConvertError for a non-number
    void SetAsInteger(std::int64_t value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    rtl::Variant Value() const;           // Null, Integer, Boolean or String
    void SetValue(const rtl::Variant& value);
    std::string Text() const;             // the edit text (same as AsString here)

private:
    friend class TClientDataSet;
    TField(TClientDataSet* dataset, int index) : dataset_(dataset), index_(index) {}
    TClientDataSet* dataset_;
    int index_;     // position in the open dataset's fields; -1 while closed
    FieldDef def_;  // kept while closed, so a held field still names itself
};

using TBookmark = std::uint64_t;  // stable across inserts and deletes of other rows

class TClientDataSet : public rtl::TComponent {
public:
    explicit TClientDataSet(rtl::TComponent* owner = nullptr);
    ~TClientDataSet() override;  // closes (writing back) and swallows nothing: call Close first to see errors
    std::string ClassName() const override { return "TClientDataSet"; }

    // --- file and lifetime ---
    // A Windows path, mapped through rtl::Paths(); a path starting with '/' is
    // taken as a host path as it stands (tools and tests on host files).
    std::string FileName;
    bool ReadOnly = false;
    // Loads FileName (or, without a FileName, creates an empty table from the
    // field defs). A file that does not load raises EDatabaseError (or
    // rtl::EFileError) naming it, and the dataset stays closed.
    void Open();
    // Writes FileName back when changed, then empties the table. Pending
    // edits are cancelled. A failed write raises and leaves the dataset open.
    void Close();
    bool Active() const;
    void SetActive(bool active);
    DataSetState State() const;
    // Field definitions used when the dataset has no file, and calculated fields
    // (which are never stored). Loading a file replaces the data fields by the file's.
    std::vector<FieldDef>& FieldDefs();
    void CreateDataSet();      // opens an empty table from FieldDefs

    // --- fields and navigation ---
    int FieldCount() const;
    TField& Fields(int index);
    TField& FieldByName(std::string_view name);   // raises EDatabaseError "Field 'X' not found"
    TField* FindField(std::string_view name);
    int RecordCount() const;   // visible records (after the filter)
    int RecNo() const;         // 1-based, 0 when empty
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);         // raises EDatabaseError when the row is gone
    bool BookmarkValid(TBookmark bookmark) const;

    // --- editing ---
    void Append();
    void Insert();             // before the current record
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // --- filter ---
    // Expressions: = <> < > <= >=, LIKE with % and _, IS [NOT] NULL, AND, OR,
    // NOT, brackets, 'strings', numbers, field names (see FilterExpression.h).
    // Text comparisons are case-sensitive. A bad expression raises
    // EDatabaseError naming it when Filtered is switched on (or set while on),
    // and changes nothing.
    void SetFilter(std::string_view expression);
    const std::string& Filter() const;
    void SetFiltered(bool filtered);
    bool Filtered() const;

    // --- controls bound to the dataset ---
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;
    // Observers told of scrolls and data changes (data-aware controls);
    // not called while controls are disabled. Returns an id for removal.
    int AddDataObserver(std::function<void()> changed);
    void RemoveDataObserver(int id);

    // --- events ---
    std::function<void(TClientDataSet&)> AfterScroll;
    std::function<void(TClientDataSet&)> AfterInsert;
    std::function<void(TClientDataSet&)> OnStateChange;
    std::function<void(TClientDataSet&)> OnCalcFields;

    // --- packets ---
    // The packet as the file format has it (one line, see the format notes).
    std::string SaveToString() const;
    void LoadFromString(std::string_view packet, std::string_view source_name);
    // Whether the data changed since the last load or save.
    bool Modified() const;

private:
    friend class TField;
    struct Impl;
    static std::unique_ptr<TField> NewField(TClientDataSet* dataset, int index);
    std::unique_ptr<Impl> impl_;
};

}  // namespace db
