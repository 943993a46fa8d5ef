#pragma once

#include <span>
#include <string>
#include <vector>

// A column that older files lack, added at the end of its table.
struct ColumnAddition {
    const char* table;
    const char* column;
    const char* sql;
};

// A table of the schema with the columns a file must already have.
struct TableColumns {
    std::string table;
    std::vector<std::string> columns;
};

// The tables the CREATE statements make, by name in the order made, each
// with the columns a file must already have for the statements of the
// schema to work: those the statements give them, less the ones the
// additions bring. Made in a private in-memory database from the statements
// themselves, so the two cannot disagree; the engine's own tables (the
// sqlite_sequence that AUTOINCREMENT adds) are no table of the schema.
// False, with the engine's words in error, when a statement fails there.
bool RequiredTableColumns(std::span<const char* const> createStatements,
                          std::span<const ColumnAddition> additions,
                          std::vector<TableColumns>& tables, std::string& error);
