/*
 * Lets SQLite parse the schema, then reads the outcome back with one joined query whose rows are
 * grouped by table. The flag made carries success from the open through each statement to the last
 * row, so a first failure skips what remains and ends in the shared error and close steps.
 */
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
        // One query over every table and its columns, in the order made.
        StoreStatement columns(memory, "SELECT m.name,c.name FROM sqlite_master m,"
                                       "pragma_table_info(m.name) c WHERE m.type='table' AND "
                                       "m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                       "ORDER BY m.rowid,c.cid;");
        int rc = SQLITE_ROW;
        while ((rc = columns.Step()) == SQLITE_ROW) {
            const std::string name = columns.Text(0);
            // The query's order keeps a table's rows together, so comparing with the last entry is
            // enough: (A,x), (A,y), (B,x) give two entries.
            if (tables.empty() || tables.back().table != name) {
                tables.push_back({name, {}});
            }
            TableColumns& table = tables.back();
            const std::string column = columns.Text(1);
            const bool added =
                std::any_of(additions.begin(), additions.end(), [&](const ColumnAddition& a) {
                    return a.table == table.table && a.column == column;
                });
            if (!added) {
                table.columns.push_back(column);
            }
        }
        // The loop also ends on an error; without this test a half-read list would pass as
        // complete.
        made = rc == SQLITE_DONE;
    }
    if (!made) {
        // Copied before the close, since the message belongs to the connection.
        error = memory != nullptr ? sqlite3_errmsg(memory) : "out of memory";
        tables.clear();
    }
    sqlite3_close(memory);
    return made;
}
