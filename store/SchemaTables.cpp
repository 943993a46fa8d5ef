#include "store/SchemaTables.h"

#include "store/StoreStatement.h"

#include <algorithm>
#include <sqlite3.h>

bool RequiredTableColumns(std::span<const char* const> createStatements,
                          std::span<const ColumnAddition> additions,
                          std::vector<TableColumns>& tables, std::string& error) {
    tables.clear();
    sqlite3* memory = nullptr;
    bool made = sqlite3_open(":memory:", &memory) == SQLITE_OK;
    for (size_t i = 0; made && i < createStatements.size(); ++i) {
        made = sqlite3_exec(memory, createStatements[i], nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (made) {
        StoreStatement names(memory, "SELECT name FROM sqlite_master WHERE type='table' AND "
                                     "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid;");
        int rc = SQLITE_ROW;
        while ((rc = names.Step()) == SQLITE_ROW) {
            TableColumns& table = tables.emplace_back();
            table.table = names.Text(0);
            StoreStatement columns(memory, "SELECT name FROM pragma_table_info(?);");
            columns.Bind(table.table);
            while (columns.Step() == SQLITE_ROW) {
                const std::string column = columns.Text(0);
                const bool added =
                    std::any_of(additions.begin(), additions.end(), [&](const ColumnAddition& a) {
                        return a.table == table.table && a.column == column;
                    });
                if (!added) {
                    table.columns.push_back(column);
                }
            }
        }
        made = rc == SQLITE_DONE;
    }
    if (!made) {
        error = memory != nullptr ? sqlite3_errmsg(memory) : "out of memory";
        tables.clear();
    }
    sqlite3_close(memory);
    return made;
}
