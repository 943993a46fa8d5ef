/*
 * Saves a table's selection, scroll position and custom column widths as JSON members and restores
 * them. Migration rewrites a version 1 or 2 state in place to the member names of version 3, which
 * is the form that restoring reads. Restoring first takes the members as they come, then fits them
 * to the rows and columns the table has at that moment, and last brings the editor and both scroll
 * bars in line.
 */
#include "widgets/GLTable.h"

#include "ui/StateJson.h"

#include <algorithm>
#include <optional>

namespace {

// A missing member and one that JsonInt32 turns down look the same to the caller: no value.
std::optional<int> IntMember(const nlohmann::json& state, const char* name) {
    const nlohmann::json* value = JsonMember(state, name);
    return value != nullptr ? JsonInt32(*value) : std::nullopt;
}

bool IsBoolMember(const nlohmann::json& state, const char* name) {
    const nlohmann::json* value = JsonMember(state, name);
    return value != nullptr && value->is_boolean();
}

// Leaves the field alone when there is no usable value, so a partial state keeps what the table
// already has.
void TakeInt(const nlohmann::json& state, const char* name, int32_t& field) {
    if (const std::optional<int> value = IntMember(state, name)) {
        field = *value;
    }
}

} // namespace

// ---- saved state

unsigned GLTable::GetStateFlags() const {
    return StateFlagExtra;
}

int GLTable::GetStateVersion() const {
    return 3;
}

bool GLTable::CanMigrateState(int from) const {
    return from >= 1 && from <= 3;
}

// The version 1 steps fill in members that version lacked, then both old versions share the column
// step. Other versions go to the base class. A state that is not an object is refused before
// anything is written to it.
bool GLTable::MigrateState(nlohmann::json& state, int from) {
    if (from != 1 && from != 2) {
        return GLChildWindow::MigrateState(state, from);
    }
    if (!state.is_object()) {
        return false;
    }
    if (from == 1) {
        if (!IntMember(state, "active_row")) {
            if (const std::optional<int> selected = IntMember(state, "selected_row")) {
                state["active_row"] = *selected;
            }
        }
        if (!IntMember(state, "active_col")) {
            // The selection's end column is preferred, then its start: end 4 and start 2 give 4,
            // start 2 alone gives 2, neither gives 0.
            const std::optional<int> end = IntMember(state, "sel_end_col");
            const std::optional<int> start = IntMember(state, "sel_start_col");
            state["active_col"] = end ? *end : (start ? *start : 0);
        }
        // A cell selection counts as present when all four of its corner members are there.
        if (!IsBoolMember(state, "has_cell_selection")) {
            state["has_cell_selection"] = IntMember(state, "sel_start_row").has_value() &&
                                          IntMember(state, "sel_start_col").has_value() &&
                                          IntMember(state, "sel_end_row").has_value() &&
                                          IntMember(state, "sel_end_col").has_value();
        }
        const nlohmann::json* scroll = JsonMember(state, "scroll_x_px");
        if (scroll == nullptr || !scroll->is_number()) {
            state["scroll_x_px"] = 0.0;
        }
    }
    const nlohmann::json* fractions = JsonMember(state, "column_fractions");
    if (fractions != nullptr && fractions->is_array()) {
        state["custom_column_fractions"] = *fractions;
        state["has_custom_column_fractions"] = true;
        // Erased last, because fractions points into this very state and is read two lines above.
        state.erase("column_fractions");
    } else if (!IsBoolMember(state, "has_custom_column_fractions")) {
        state["has_custom_column_fractions"] = false;
    }
    state["state_version"] = 3;
    return true;
}

void GLTable::SaveExtraState(nlohmann::json& out) {
    out["selected_row"] = selectedRow;
    out["active_row"] = activeRow;
    out["active_col"] = activeColumn;
    out["scroll_index"] = scrollIndex;
    out["scroll_x_px"] = scrollXPx;
    out["has_custom_column_fractions"] = hasCustomColumnFractions;
    if (hasCustomColumnFractions) {
        out["custom_column_fractions"] = columnFractions;
    }
    out["has_cell_selection"] = hasCellSelection;
    out["sel_start_row"] = selStartRow;
    out["sel_start_col"] = selStartColumn;
    out["sel_end_row"] = selEndRow;
    out["sel_end_col"] = selEndColumn;
}

// The order matters: raw values first, then column widths and scrolling, then the selection
// against the row count. In the selection fields -1 stands for none.
void GLTable::ApplyExtraState(const nlohmann::json& in) {
    TakeInt(in, "selected_row", selectedRow);
    TakeInt(in, "active_row", activeRow);
    TakeInt(in, "active_col", activeColumn);
    TakeInt(in, "scroll_index", scrollIndex);
    scrollXPx = JsonDoubleOr(in, "scroll_x_px", scrollXPx);
    hasCustomColumnFractions = JsonBoolOr(in, "has_custom_column_fractions", false);
    // Cleared even when the state has no custom widths, so old ones do not linger. Entries that
    // are not numbers are left out.
    columnFractions.clear();
    const nlohmann::json* fractions = JsonMember(in, "custom_column_fractions");
    if (hasCustomColumnFractions && fractions != nullptr && fractions->is_array()) {
        for (const nlohmann::json& value : *fractions) {
            if (value.is_number()) {
                columnFractions.push_back(value.get<double>());
            }
        }
    }
    hasCellSelection = JsonBoolOr(in, "has_cell_selection", false);
    TakeInt(in, "sel_start_row", selStartRow);
    TakeInt(in, "sel_start_col", selStartColumn);
    TakeInt(in, "sel_end_row", selEndRow);
    TakeInt(in, "sel_end_col", selEndColumn);
    NormalizeColumnFractions();
    ClampScroll();
    const int rows = Rows();
    if (rows > 0) {
        selectedRow = std::clamp(selectedRow, -1, rows - 1);
        activeRow = std::clamp(activeRow, -1, rows - 1);
        // A table without columns still allows column 0: max(1, 0) - 1 = 0.
        activeColumn = std::clamp(activeColumn, -1, std::max(1, Columns()) - 1);
        if (hasCellSelection) {
            NormalizeCellRect(selStartRow, selStartColumn, selEndRow, selEndColumn);
        } else {
            selStartRow = selStartColumn = selEndRow = selEndColumn = -1;
        }
    } else {
        // Without rows there is nothing to select, so the restored selection is dropped. The rows
        // must be in place before the state is applied for a selection to survive.
        selectedRow = -1;
        activeRow = -1;
        activeColumn = -1;
        hasCellSelection = false;
        selStartRow = selStartColumn = selEndRow = selEndColumn = -1;
    }
    ForgetCorners();
    EndEdit();
    SyncVerticalScrollBar();
    SyncHorizontalScrollBar();
}
