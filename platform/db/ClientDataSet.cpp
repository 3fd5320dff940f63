/*
 * Keeps a table in memory that is read from and written back to a data-packet file: TClientDataSet
 * forwards to a private Impl that owns the rows, the field definitions, the filter and the cursor,
 * and each TField reads and writes one cell of the visible record by index. Rows stay in file
 * order in packet.rows, view lists the indices that pass the filter, and cur is a position in
 * view. Edit and Insert work on a separate buffer that Post writes back or inserts and Cancel
 * drops. Calculated fields are recomputed through OnCalcFields after each scroll or write,
 * observers are told of each change unless controls are disabled, and Close saves the packet to
 * FileName when it was modified.
 */
#include "platform/db/ClientDataSet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "platform/db/DataPacket.h"
#include "platform/db/FilterExpression.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Text.h"

namespace db {

namespace {

// Shared by every operation on a closed dataset and by a field that is not bound to the open one
// (index_ < 0).
constexpr std::string_view kClosedMessage = "Cannot perform this operation on a closed dataset";

// Matches the xml_type strings of a FieldDef; these decide how fields convert values and how the
// filter compares them.
bool IsIntegerType(std::string_view type) {
    return type == "i1" || type == "i2" || type == "i4" || type == "i8" || type == "ui1" ||
           type == "ui2" || type == "ui4" || type == "ui8";
}

bool IsNumberType(std::string_view type) {
    return IsIntegerType(type) || type == "r8" || type == "r4" || type == "fixed" ||
           type == "fixedFMT";
}

bool IsEditing(DataSetState state) {
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

// A FileName starting with '/' is already a host path (tools and tests that
// work on host files); anything else is a Windows path of the package.
std::filesystem::path HostPath(const std::string& file_name) {
    if (!file_name.empty() && file_name.front() == '/')
        return std::filesystem::path(file_name);
    return rtl::Paths().ToHost(file_name);
}

// The whole file in one read; errors are reported by rtl::ReadFileBytes,
// which names the file.
std::string ReadWholeFile(const std::filesystem::path& path) {
    // Opened at the end (ate) so tellg gives the size. The bytes are returned only when exactly
    // that many were read and nothing follows; otherwise rtl::ReadFileBytes reads the file again.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (in) {
        const std::streamoff size = in.tellg();
        std::string bytes;
        if (size >= 0) {
            bytes.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            if (in.read(bytes.data(), size) && in.gcount() == size && in.peek() == EOF)
                return bytes;
        }
    }
    return rtl::ReadFileBytes(path);
}

// A string longer than its width is cut, counting characters.
void CutToWidth(const FieldDef& def, Cell& cell) {
    // Null cells, non-string fields and a width of zero or less are never cut.
    if (cell.null() || def.xml_type != "string" || def.width <= 0)
        return;
    const auto width = static_cast<std::size_t>(def.width);
    if (cell.text().size() <= width)
        return;  // bytes >= characters
    // Cut only when the UTF-8 character count exceeds the width. For example, width 3 and "ação"
    // (6 bytes, 4 characters) becomes "açã".
    if (rtl::Utf8Length(cell.text()) > width)
        cell = Cell(rtl::Utf8Left(cell.text(), width));
}

}  // namespace

struct TClientDataSet::Impl {
    explicit Impl(TClientDataSet& owner) : self(owner) {}

    TClientDataSet& self;
    std::vector<FieldDef> defs;  // FieldDefs()

    bool active = false;
    DataSetState state = DataSetState::Inactive;
    DataPacket packet;          // fields are the data fields; rows in file order
    std::vector<FieldDef> all;  // data fields, then calculated fields
    // Number of data fields: a field index below it addresses buffer or row cells, and one at or
    // above it addresses calc.
    std::size_t data_count = 0;
    // Field objects are reused by case-insensitive name across reopenings, so a TField handed out
    // earlier stays alive and is rebound when its name returns; unmatched ones keep index_ -1.
    std::vector<std::unique_ptr<TField>> field_pool;     // every field object ever handed out
    std::vector<TField*> fields;                         // the open dataset's, in order
    std::unordered_map<std::string, int> index_by_name;  // upper-cased name -> index

    std::vector<std::size_t> view;  // indices into packet.rows that pass the filter
    // A position in view, not in packet.rows; 0 when view is empty.
    std::size_t cur = 0;
    bool eof = true;
    bool bof = true;
    // Row ids double as bookmarks and start at 1, so 0 can mean no record. Each load and each
    // posted insert takes fresh ids.
    std::uint64_t next_id = 1;

    PacketRow buffer;  // the record being edited or inserted
    // Where in packet.rows Post inserts buffer.
    std::size_t insert_index = 0;
    std::vector<Cell> calc;               // calculated values of the current record
    // Set only while OnCalcFields runs, so field reads and writes during it go to the row being
    // calculated and its output.
    const PacketRow* calc_row = nullptr;  // data seen while calculating
    std::vector<Cell>* calc_out = nullptr;

    bool modified = false;
    std::string filter_text;
    bool filtered = false;
    std::unique_ptr<FilterExpression> expression;

    // Nesting depth of DisableControls; while it is positive a change only sets change_pending.
    int disable_count = 0;
    bool change_pending = false;
    // Each callback is kept with the id that RemoveDataObserver matches.
    std::vector<std::pair<int, std::function<void()>>> observers;
    int next_observer = 1;

    // --- checks -------------------------------------------------------------
    void CheckActive() const {
        if (!active)
            throw EDatabaseError(std::string(kClosedMessage));
    }
    // The component name is prefixed when there is one, e.g. "cds: Record not found".
    [[noreturn]] void Fail(std::string_view what) const {
        if (self.Name().empty())
            throw EDatabaseError(std::string(what));
        throw EDatabaseError(fmt::format("{}: {}", self.Name(), what));
    }
    void CheckCanModify() const {
        CheckActive();
        if (self.ReadOnly)
            Fail("Cannot modify a read-only dataset");
    }
    // A pending edit or insert is posted before any navigation. If Post throws, the error
    // propagates and the move does not happen.
    void CheckBrowseMode() {
        CheckActive();
        if (IsEditing(state))
            self.Post();
    }

    // --- notification -------------------------------------------------------
    void NotifyControls() {
        if (disable_count > 0) {
            change_pending = true;
            return;
        }
        change_pending = false;
        // Iterating over a copy lets a callback add or remove observers without invalidating the
        // loop.
        const auto copy = observers;
        for (const auto& [id, callback] : copy) {
            if (callback)
                callback();
        }
    }
    void SetState(DataSetState next) {
        // Setting the current state again fires no event and notifies no one.
        if (state == next)
            return;
        state = next;
        if (self.OnStateChange)
            self.OnStateChange(self);
        NotifyControls();
    }
    // A new, empty record in Insert state: before the current one, or at the end.
    void BeginInsert(bool at_current) {
        CheckCanModify();
        CheckBrowseMode();
        buffer = PacketRow{};
        buffer.cells.resize(data_count);
        // For example, with view {0,2,5} and cur 1, Insert places the new row before
        // packet.rows[2]. Append, or an empty view, uses rows.size(), which is the end.
        insert_index = at_current && !view.empty() ? view[cur] : packet.rows.size();
        // The blank record gets its calculated values at once, so calculated fields read
        // consistently in Insert state.
        ComputeCalc(&buffer, calc);
        SetState(DataSetState::Insert);
        if (self.AfterInsert)
            self.AfterInsert(self);
        if (self.AfterScroll)
            self.AfterScroll(self);
    }
    void Scrolled() {
        RefreshCalc();
        if (self.AfterScroll)
            self.AfterScroll(self);
        NotifyControls();
    }

    // --- rows and cells -----------------------------------------------------
    const PacketRow* CurrentRow() const { return view.empty() ? nullptr : &packet.rows[view[cur]]; }
    // The row being calculated comes first, then the edit buffer, then the current row; nullptr
    // when there is no record.
    const PacketRow* VisibleData() const {
        if (calc_row)
            return calc_row;
        if (IsEditing(state))
            return &buffer;
        return CurrentRow();
    }
    const Cell* ReadCell(int index) const {
        const auto i = static_cast<std::size_t>(index);
        if (i >= data_count) {
            // A calculated index reads the output of a calculation in progress if there is one,
            // else the current record's calc. An index out of range gives nullptr, which readers
            // treat as null.
            const std::vector<Cell>& values = calc_out ? *calc_out : calc;
            return i - data_count < values.size() ? &values[i - data_count] : nullptr;
        }
        const PacketRow* row = VisibleData();
        return row && i < row->cells.size() ? &row->cells[i] : nullptr;
    }
    void WriteCell(int index, Cell value) {
        CheckActive();
        const auto i = static_cast<std::size_t>(index);
        const FieldDef& def = all[i];
        if (i >= data_count) {
            // Calculated fields can be written only from inside OnCalcFields.
            if (state != DataSetState::CalcFields || !calc_out)
                Fail(fmt::format("Field '{}' cannot be modified", def.name));
            CutToWidth(def, value);
            (*calc_out)[i - data_count] = std::move(value);
            return;
        }
        // A nested table is kept as read; it is not edited through a field.
        if (state == DataSetState::CalcFields || def.xml_type == "nested")
            Fail(fmt::format("Field '{}' cannot be modified", def.name));
        if (!IsEditing(state))
            Fail("Dataset not in edit or insert mode");
        CutToWidth(def, value);
        buffer.cells[i] = std::move(value);
        // Recalculated after every data write, so calculated fields follow the buffer immediately.
        RefreshCalc();
        NotifyControls();
    }

    // --- calculated fields --------------------------------------------------
    void ComputeCalc(const PacketRow* source, std::vector<Cell>& out) {
        // One null cell per calculated field. They stay null when there is no source row or no
        // handler.
        out.assign(all.size() - data_count, Cell{});
        if (out.empty() || !source || !self.OnCalcFields)
            return;
        // Puts back state, calc_row and calc_out on leaving, also when OnCalcFields throws, so an
        // outer calculation in progress gets its own values back.
        struct Restore {
            Impl& impl;
            DataSetState state;
            const PacketRow* row;
            std::vector<Cell>* out;
            ~Restore() {
                impl.state = state;
                impl.calc_row = row;
                impl.calc_out = out;
            }
        } restore{*this, state, calc_row, calc_out};
        state = DataSetState::CalcFields;
        calc_row = source;
        calc_out = &out;
        self.OnCalcFields(self);
    }
    void RefreshCalc() {
        if (all.size() == data_count)
            return;
        // The source is the buffer while editing, else the current row. With an empty view the
        // source is null and calc stays all null.
        ComputeCalc(IsEditing(state) ? &buffer : CurrentRow(), calc);
    }

    // --- filter -------------------------------------------------------------
    std::unique_ptr<FilterExpression> Compile(const std::string& text) const {
        // No expression means Passes accepts every row.
        if (text.empty())
            return nullptr;
        auto resolve = [this](std::string_view name) -> std::optional<FilterField> {
            // Field names resolve case-insensitively through index_by_name; an unknown name yields
            // nullopt for FilterExpression to handle.
            const auto it = index_by_name.find(rtl::UpperCase(name));
            if (it == index_by_name.end())
                return std::nullopt;
            const FieldDef& def = all[static_cast<std::size_t>(it->second)];
            FilterField field;
            field.index = it->second;
            // Numeric types compare as numbers, "boolean" as a Boolean, and everything else as
            // text.
            field.kind = IsNumberType(def.xml_type)  ? FilterValueKind::Number
                         : def.xml_type == "boolean" ? FilterValueKind::Boolean
                                                     : FilterValueKind::Text;
            return field;
        };
        return std::make_unique<FilterExpression>(text, resolve);
    }
    bool Passes(const PacketRow& row) {
        if (!filtered || !expression)
            return true;
        // Computed lazily, at most once per row, and only if the expression reads a calculated
        // field.
        std::vector<Cell> calc_values;
        bool calculated = false;
        return expression->Matches([&](int index) -> std::optional<std::string_view> {
            const auto i = static_cast<std::size_t>(index);
            const Cell* cell = nullptr;
            if (i < data_count) {
                cell = &row.cells[i];
            } else {
                if (!calculated) {
                    ComputeCalc(&row, calc_values);
                    calculated = true;
                }
                cell = &calc_values[i - data_count];
            }
            // A null cell reaches the expression as nullopt, which is distinct from empty text.
            if (cell->null())
                return std::nullopt;
            return cell->text();
        });
    }
    void RebuildView() {
        view.clear();
        // Built in row order, so view stays ascending; PositionNear's lower_bound relies on that.
        view.reserve(packet.rows.size());
        for (std::size_t i = 0; i < packet.rows.size(); ++i) {
            if (Passes(packet.rows[i]))
                view.push_back(i);
        }
    }
    // Puts the cursor on the row at index row_index of packet.rows, or on the
    // nearest visible row after it (before it at the end).
    void PositionNear(std::size_t row_index) {
        // For example, with view {0,2,5}, row_index 3 gives cur 2 (row 5), and row_index 7 runs
        // past the end and also lands on cur 2, the last row.
        const auto it = std::lower_bound(view.begin(), view.end(), row_index);
        cur = static_cast<std::size_t>(it - view.begin());
        if (cur >= view.size())
            cur = view.empty() ? 0 : view.size() - 1;
        eof = bof = view.empty();
    }
    void GoFirst() {
        cur = 0;
        bof = true;
        eof = view.empty();
    }

    // --- opening ------------------------------------------------------------
    void Activate(DataPacket loaded, bool mark_modified) {
        // Data fields are the packet's; calculated fields come from FieldDefs.
        std::vector<FieldDef> fields_now = loaded.fields;
        for (const FieldDef& def : defs) {
            if (def.kind == FieldKind::Calculated)
                fields_now.push_back(def);
        }
        std::unordered_map<std::string, int> names;
        for (std::size_t i = 0; i < fields_now.size(); ++i) {
            // Names clash case-insensitively, e.g. "Nome" and "NOME". The check runs before the
            // commit, so a failure changes none of the dataset's state.
            if (!names.emplace(rtl::UpperCase(fields_now[i].name), static_cast<int>(i)).second)
                Fail(fmt::format("Duplicate field name '{}'", fields_now[i].name));
        }
        for (PacketRow& row : loaded.rows) {
            row.id = next_id++;
            // resize pads short rows with null cells and drops extra cells from long ones, so each
            // row has exactly one cell per data field.
            row.cells.resize(loaded.fields.size());
        }
        // Commit: from here nothing fails except user event handlers.
        packet = std::move(loaded);
        all = std::move(fields_now);
        data_count = packet.fields.size();
        // After opening, FieldDefs holds the packet's data fields followed by the calculated ones.
        defs = all;
        index_by_name = std::move(names);
        fields.clear();
        // Every pooled field is unbound first, then each field is rebound by name. A TField kept
        // for "ID" across Close and Open is therefore the same object.
        for (TField* field : AllPooled())
            field->index_ = -1;
        for (std::size_t i = 0; i < all.size(); ++i) {
            TField* field = nullptr;
            for (const auto& pooled : field_pool) {
                if (pooled->index_ < 0 && rtl::SameText(pooled->def_.name, all[i].name)) {
                    field = pooled.get();
                    break;
                }
            }
            if (!field) {
                // A new object is made only when no unbound pooled field has the name; the pool
                // never shrinks.
                field_pool.push_back(TClientDataSet::NewField(&self, -1));
                field = field_pool.back().get();
            }
            field->index_ = static_cast<int>(i);
            field->def_ = all[i];
            fields.push_back(field);
        }
        active = true;
        modified = mark_modified;
        expression.reset();
        // If the stored filter does not compile, the dataset is closed again rather than left
        // active, and the error is rethrown.
        try {
            if (filtered)
                expression = Compile(filter_text);
        } catch (...) {
            Deactivate();
            throw;
        }
        RebuildView();
        GoFirst();
        SetState(DataSetState::Browse);
        RefreshCalc();
        // AfterScroll fires only when there is a current record.
        if (!view.empty() && self.AfterScroll)
            self.AfterScroll(self);
        NotifyControls();
    }
    std::vector<TField*> AllPooled() {
        std::vector<TField*> out;
        for (const auto& field : field_pool)
            out.push_back(field.get());
        return out;
    }
    void Deactivate() {
        // Keeps packet.fields, defs, the pooled fields and the filter text and flag; only the
        // rows, the edit state and the cursor are dropped.
        active = false;
        packet.rows.clear();
        view.clear();
        calc.clear();
        buffer = PacketRow{};
        fields.clear();
        for (const auto& field : field_pool)
            field->index_ = -1;
        cur = 0;
        eof = bof = true;
        modified = false;
        expression.reset();
        SetState(DataSetState::Inactive);
    }
};

// Creates an unbound field for the pool; Activate then sets its index_ and def_.
std::unique_ptr<TField> TClientDataSet::NewField(TClientDataSet* dataset, int index) {
    return std::unique_ptr<TField>(new TField(dataset, index));
}

// ---------------------------------------------------------------------------
// TField

const std::string& TField::FieldName() const {
    return def_.name;
}
const FieldDef& TField::Def() const {
    return def_;
}

// Fails when the dataset is closed or the field is unbound; a missing cell counts as null.
bool TField::IsNull() const {
    auto& impl = *dataset_->impl_;
    impl.CheckActive();
    if (index_ < 0)
        throw EDatabaseError(std::string(kClosedMessage));
    const Cell* cell = impl.ReadCell(index_);
    return !cell || cell->null();
}

// Writes through WriteCell, so the same edit-state and read-only-field rules apply as for any
// write.
void TField::Clear() {
    if (index_ < 0)
        throw EDatabaseError(std::string(kClosedMessage));
    dataset_->impl_->WriteCell(index_, Cell{});
}

std::string TField::AsString() const {
    auto& impl = *dataset_->impl_;
    impl.CheckActive();
    if (index_ < 0)
        throw EDatabaseError(std::string(kClosedMessage));
    const Cell* cell = impl.ReadCell(index_);
    return cell ? std::string(cell->text()) : std::string();
}

void TField::SetAsString(std::string_view value) {
    if (index_ < 0)
        throw EDatabaseError(std::string(kClosedMessage));
    dataset_->impl_->WriteCell(index_, Cell(std::string(value)));
}

// Null gives 0. A boolean field gives 1 for "true" in any case and 0 for anything else; other
// types parse through rtl::StrToInt.
std::int64_t TField::AsInteger() const {
    if (IsNull())
        return 0;
    const std::string text = AsString();
    if (def_.xml_type == "boolean")
        return rtl::SameText(text, "TRUE") ? 1 : 0;
    return rtl::StrToInt(text);
}

void TField::SetAsInteger(std::int64_t value) {
    // On a boolean field, 0 is stored as FALSE and any other value as TRUE.
    if (def_.xml_type == "boolean") {
        SetAsBoolean(value != 0);
        return;
    }
    SetAsString(rtl::IntToStr(value));
}

bool TField::AsBoolean() const {
    if (IsNull())
        return false;
    const std::string text = AsString();
    // For example, "false" gives false, "2" gives true, "0" gives false, and "yes" throws
    // EConvertError.
    if (rtl::SameText(text, "TRUE"))
        return true;
    if (rtl::SameText(text, "FALSE"))
        return false;
    std::int64_t number = 0;
    if (rtl::TryStrToInt(text, number))
        return number != 0;
    throw rtl::EConvertError(fmt::format("'{}' is not a valid boolean value", text));
}

// The stored text depends on the type: TRUE/FALSE for boolean, 1/0 for integer types, and
// True/False otherwise.
void TField::SetAsBoolean(bool value) {
    if (def_.xml_type == "boolean") {
        SetAsString(value ? "TRUE" : "FALSE");
    } else if (IsIntegerType(def_.xml_type)) {
        SetAsString(value ? "1" : "0");
    } else {
        SetAsString(value ? "True" : "False");
    }
}

rtl::Variant TField::Value() const {
    if (IsNull())
        return rtl::Variant::Null();
    const std::string text = AsString();
    // Integer text that does not parse, and every type that is neither integer nor boolean, comes
    // back as a string Variant.
    if (IsIntegerType(def_.xml_type)) {
        std::int64_t number = 0;
        if (rtl::TryStrToInt(text, number))
            return rtl::Variant(number);
    } else if (def_.xml_type == "boolean") {
        return rtl::Variant(rtl::SameText(text, "TRUE"));
    }
    return rtl::Variant(text);
}

void TField::SetValue(const rtl::Variant& value) {
    // Unassigned and Null both clear the field.
    switch (value.kind()) {
        case rtl::Variant::Kind::Unassigned:
        case rtl::Variant::Kind::Null:
            Clear();
            break;
        case rtl::Variant::Kind::Boolean:
            SetAsBoolean(value.AsBoolean());
            break;
        case rtl::Variant::Kind::Integer:
            SetAsInteger(value.AsInteger());
            break;
        case rtl::Variant::Kind::String:
            SetAsString(value.AsString());
            break;
    }
}

std::string TField::Text() const {
    return AsString();
}

// ---------------------------------------------------------------------------
// TClientDataSet

TClientDataSet::TClientDataSet(rtl::TComponent* owner)
    : rtl::TComponent(owner), impl_(std::make_unique<Impl>(*this)) {}

TClientDataSet::~TClientDataSet() {
    // No events while going away: their handlers may belong to objects that
    // are being destroyed too.
    AfterScroll = nullptr;
    AfterInsert = nullptr;
    OnStateChange = nullptr;
    OnCalcFields = nullptr;
    impl_->observers.clear();
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; callers that care close first.
    }
}

void TClientDataSet::Open() {
    if (impl_->active)
        return;
    // Without a file, opens an empty table built from the Data FieldDefs. It is not marked
    // modified, so Close writes nothing.
    if (FileName.empty()) {
        DataPacket packet;
        for (const FieldDef& def : impl_->defs) {
            if (def.kind == FieldKind::Data)
                packet.fields.push_back(def);
        }
        if (packet.fields.empty())
            impl_->Fail("Missing data provider or data packet");
        impl_->Activate(std::move(packet), false);
        return;
    }
    const std::filesystem::path path = HostPath(FileName);
    // A failed load throws here and leaves the dataset closed, so the file is
    // never written back.
    impl_->Activate(ParseDataPacket(ReadWholeFile(path), FileName), false);
}

void TClientDataSet::Close() {
    Impl& impl = *impl_;
    if (!impl.active)
        return;
    // A pending edit is cancelled, not posted, before saving.
    if (IsEditing(impl.state))
        Cancel();
    if (impl.modified && !FileName.empty()) {
        // Written before the data goes: a failed write leaves the dataset open
        // with its changes, and the old file untouched.
        rtl::WriteFileAtomic(HostPath(FileName), SaveToString());
    }
    impl.Deactivate();
}

bool TClientDataSet::Active() const {
    return impl_->active;
}

void TClientDataSet::SetActive(bool active) {
    if (active) {
        Open();
    } else {
        Close();
    }
}

DataSetState TClientDataSet::State() const {
    return impl_->state;
}

// A mutable reference. Changes take effect at the next Open or CreateDataSet, and Activate
// overwrites the list with the opened fields.
std::vector<FieldDef>& TClientDataSet::FieldDefs() {
    return impl_->defs;
}

void TClientDataSet::CreateDataSet() {
    // Closing first may write an earlier modified table to FileName.
    Close();
    DataPacket packet;
    for (const FieldDef& def : impl_->defs) {
        if (def.kind == FieldKind::Data)
            packet.fields.push_back(def);
    }
    if (packet.fields.empty())
        impl_->Fail("No fields defined");
    // A new table is a change: closing writes it to FileName.
    impl_->Activate(std::move(packet), true);
}

int TClientDataSet::FieldCount() const {
    return static_cast<int>(impl_->fields.size());
}

// Indices run over the data fields, then the calculated fields.
TField& TClientDataSet::Fields(int index) {
    impl_->CheckActive();
    if (index < 0 || static_cast<std::size_t>(index) >= impl_->fields.size())
        impl_->Fail(fmt::format("List index out of bounds ({})", index));
    return *impl_->fields[static_cast<std::size_t>(index)];
}

TField& TClientDataSet::FieldByName(std::string_view name) {
    impl_->CheckActive();
    TField* field = FindField(name);
    if (!field)
        impl_->Fail(fmt::format("Field '{}' not found", name));
    return *field;
}

// Returns nullptr when the dataset is closed instead of failing.
TField* TClientDataSet::FindField(std::string_view name) {
    if (!impl_->active)
        return nullptr;
    const auto it = impl_->index_by_name.find(rtl::UpperCase(name));
    if (it == impl_->index_by_name.end())
        return nullptr;
    return impl_->fields[static_cast<std::size_t>(it->second)];
}

// Counts only the rows that pass the filter.
int TClientDataSet::RecordCount() const {
    impl_->CheckActive();
    return static_cast<int>(impl_->view.size());
}

int TClientDataSet::RecNo() const {
    impl_->CheckActive();
    // A 1-based position in view; 0 when there are no visible rows.
    return impl_->view.empty() ? 0 : static_cast<int>(impl_->cur) + 1;
}

void TClientDataSet::First() {
    impl_->CheckBrowseMode();
    impl_->GoFirst();
    impl_->Scrolled();
}

void TClientDataSet::Next() {
    Impl& impl = *impl_;
    impl.CheckBrowseMode();
    if (impl.eof)
        return;
    // On the last visible row, Next only sets eof, with no scroll event.
    if (impl.cur + 1 < impl.view.size()) {
        ++impl.cur;
        impl.bof = false;
        impl.Scrolled();
    } else {
        impl.eof = true;
    }
}

void TClientDataSet::Prior() {
    Impl& impl = *impl_;
    impl.CheckBrowseMode();
    if (impl.bof)
        return;
    if (impl.cur > 0 && !impl.view.empty()) {
        --impl.cur;
        impl.eof = false;
        impl.Scrolled();
    } else {
        impl.bof = true;
    }
}

void TClientDataSet::Last() {
    Impl& impl = *impl_;
    impl.CheckBrowseMode();
    // eof is set at once. bof is set only when there are no rows, so a following Prior still
    // moves.
    impl.cur = impl.view.empty() ? 0 : impl.view.size() - 1;
    impl.eof = true;
    impl.bof = impl.view.empty();
    impl.Scrolled();
}

bool TClientDataSet::Eof() const {
    return impl_->eof;
}
bool TClientDataSet::Bof() const {
    return impl_->bof;
}

bool TClientDataSet::IsEmpty() const {
    // In Insert state the unposted buffer counts as a record, so the dataset is not empty even
    // with no rows.
    return impl_->view.empty() && impl_->state != DataSetState::Insert;
}

TBookmark TClientDataSet::GetBookmark() const {
    impl_->CheckActive();
    const PacketRow* row = impl_->CurrentRow();
    // The bookmark is the row's id; 0 when there is no current record.
    return row ? row->id : 0;
}

void TClientDataSet::GotoBookmark(TBookmark bookmark) {
    Impl& impl = *impl_;
    impl.CheckBrowseMode();
    // Searches only visible rows, so the bookmark of a filtered-out row fails with "Record not
    // found"; bookmark 0 never matches.
    for (std::size_t i = 0; bookmark != 0 && i < impl.view.size(); ++i) {
        if (impl.packet.rows[impl.view[i]].id == bookmark) {
            impl.cur = i;
            impl.eof = impl.bof = false;
            impl.Scrolled();
            return;
        }
    }
    impl.Fail("Record not found");
}

bool TClientDataSet::BookmarkValid(TBookmark bookmark) const {
    if (!impl_->active || bookmark == 0)
        return false;
    for (std::size_t index : impl_->view) {
        if (impl_->packet.rows[index].id == bookmark)
            return true;
    }
    return false;
}

void TClientDataSet::Append() { impl_->BeginInsert(false); }

void TClientDataSet::Insert() { impl_->BeginInsert(true); }

void TClientDataSet::Edit() {
    Impl& impl = *impl_;
    impl.CheckCanModify();
    if (IsEditing(impl.state))
        return;
    // Edit on an empty view starts an insert instead.
    if (impl.view.empty()) {
        Insert();
        return;
    }
    // Writes go to this copy until Post stores it or Cancel drops it.
    impl.buffer = *impl.CurrentRow();
    impl.ComputeCalc(&impl.buffer, impl.calc);
    impl.SetState(DataSetState::Edit);
}

void TClientDataSet::Post() {
    Impl& impl = *impl_;
    impl.CheckActive();
    if (!IsEditing(impl.state))
        impl.Fail("Dataset not in edit or insert mode");
    // The required check and the width cut run before anything changes. A failing Post leaves the
    // rows untouched and the dataset still editing.
    for (std::size_t i = 0; i < impl.data_count; ++i) {
        const FieldDef& def = impl.all[i];
        Cell& cell = impl.buffer.cells[i];
        if (def.required && cell.null())
            impl.Fail(fmt::format("Field '{}' must have a value", def.name));
        CutToWidth(def, cell);
    }
    std::size_t row_index;
    if (impl.state == DataSetState::Insert) {
        impl.buffer.id = impl.next_id++;
        // Clamped to the end of packet.rows.
        row_index = std::min(impl.insert_index, impl.packet.rows.size());
        impl.packet.rows.insert(impl.packet.rows.begin() + static_cast<std::ptrdiff_t>(row_index),
                                std::move(impl.buffer));
        impl.modified = true;
    } else {
        row_index = impl.view[impl.cur];
        PacketRow& row = impl.packet.rows[row_index];
        bool changed = false;
        // An edit counts as a change only if some data cell differs, so posting an unchanged
        // record leaves Modified false and Close does not rewrite the file.
        for (std::size_t i = 0; i < impl.data_count; ++i) {
            changed = changed || !(row.cells[i] == impl.buffer.cells[i]);
        }
        if (changed) {
            row.cells = std::move(impl.buffer.cells);
            impl.modified = true;
        }
    }
    impl.buffer = PacketRow{};
    // The posted row may now pass or fail the filter. PositionNear puts the cursor on it or on the
    // nearest visible row after it.
    impl.RebuildView();
    impl.PositionNear(row_index);
    impl.SetState(DataSetState::Browse);
    impl.RefreshCalc();
    impl.NotifyControls();
}

void TClientDataSet::Cancel() {
    Impl& impl = *impl_;
    impl.CheckActive();
    if (!IsEditing(impl.state))
        return;
    impl.buffer = PacketRow{};
    impl.SetState(DataSetState::Browse);
    impl.RefreshCalc();
    impl.NotifyControls();
}

void TClientDataSet::Delete() {
    Impl& impl = *impl_;
    impl.CheckCanModify();
    // In Insert state only the unposted record goes. In Edit state the pending changes are
    // discarded before the current row is deleted.
    if (impl.state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (impl.state == DataSetState::Edit)
        Cancel();
    if (impl.view.empty())
        impl.Fail("Cannot perform this operation on an empty dataset");
    const std::size_t row_index = impl.view[impl.cur];
    impl.packet.rows.erase(impl.packet.rows.begin() + static_cast<std::ptrdiff_t>(row_index));
    impl.modified = true;
    impl.RebuildView();
    impl.PositionNear(row_index);
    impl.eof = impl.bof = impl.view.empty();
    impl.Scrolled();
}

void TClientDataSet::SetFilter(std::string_view expression) {
    Impl& impl = *impl_;
    std::string text(expression);
    // While active and filtered, the new text is compiled before it is stored, so a bad expression
    // throws and keeps the old filter. Otherwise the text is only stored and is compiled at the
    // next Open or SetFiltered(true).
    if (impl.active && impl.filtered) {
        impl.CheckBrowseMode();
        auto compiled = impl.Compile(text);
        impl.filter_text = std::move(text);
        impl.expression = std::move(compiled);
        impl.RebuildView();
        First();
        return;
    }
    impl.filter_text = std::move(text);
}

const std::string& TClientDataSet::Filter() const {
    return impl_->filter_text;
}

void TClientDataSet::SetFiltered(bool filtered) {
    Impl& impl = *impl_;
    if (impl.filtered == filtered)
        return;
    if (!impl.active) {
        impl.filtered = filtered;
        return;
    }
    impl.CheckBrowseMode();
    // The filter is compiled before filtered changes, so a bad expression throws and leaves the
    // flag as it was.
    impl.expression = filtered ? impl.Compile(impl.filter_text) : nullptr;
    impl.filtered = filtered;
    impl.RebuildView();
    First();
}

bool TClientDataSet::Filtered() const {
    return impl_->filtered;
}

// Calls nest: each DisableControls needs its own EnableControls.
void TClientDataSet::DisableControls() {
    ++impl_->disable_count;
}

void TClientDataSet::EnableControls() {
    Impl& impl = *impl_;
    if (impl.disable_count == 0)
        return;
    // A pending notification is sent once, at the outermost EnableControls. An unmatched
    // EnableControls is ignored.
    if (--impl.disable_count == 0 && impl.change_pending)
        impl.NotifyControls();
}

bool TClientDataSet::ControlsDisabled() const {
    return impl_->disable_count > 0;
}

int TClientDataSet::AddDataObserver(std::function<void()> changed) {
    // Ids start at 1, only increase and are never reused.
    const int id = impl_->next_observer++;
    impl_->observers.emplace_back(id, std::move(changed));
    return id;
}

void TClientDataSet::RemoveDataObserver(int id) {
    auto& list = impl_->observers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [id](const auto& entry) { return entry.first == id; }),
               list.end());
}

// Writes every row of the packet, including rows the filter hides.
std::string TClientDataSet::SaveToString() const {
    impl_->CheckActive();
    return WriteDataPacket(impl_->packet);
}

void TClientDataSet::LoadFromString(std::string_view packet, std::string_view source_name) {
    // Parsed before anything is closed, so a bad packet changes nothing.
    DataPacket loaded = ReadDataPacket(packet, source_name);
    // Close may write the previous data to FileName first. The loaded data is then opened as
    // unmodified.
    Close();
    impl_->Activate(std::move(loaded), false);
}

bool TClientDataSet::Modified() const {
    return impl_->modified;
}

}  // namespace db
