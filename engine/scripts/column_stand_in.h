// Columns a table script adds after its CREATE TABLE, each by a statement of
// its own, because their definitions rest on what the rebuilding server may
// refuse. One that fails gets a stand-in of a type every server takes, so
// that the rows, whose INSERTs and loads name every column, still load; the
// stand-in goes once the rows are in, and the table is left without that
// column, which the rebuild's messages name with the server's reason.
#pragma once

#include <string>
#include <vector>

#include "records/field_descriptor.h"

struct StandInColumn {
  const FieldDescriptor* field;
  std::string standInType;
};

// For the table script, once the columns' own ALTER TABLE ... ADD statements
// ran: adds each column that is not there as its stand-in, marked as one.
// table: the name as stored.
std::string StandInAddition(const std::string& table, const std::vector<StandInColumn>& columns);

// For the script after every table's rows: drops the columns that are still
// stand-ins.
std::string StandInRemoval(const std::string& table, const std::vector<StandInColumn>& columns);
