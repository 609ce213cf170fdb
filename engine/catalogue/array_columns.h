// Array columns whose domain is lost. Their format item says only that they
// hold arrays; every stored array starts with a descriptor of its element
// type and bounds, which is the column's type as surely as a domain.
#pragma once

#include "catalogue/catalogue.h"
#include "pages/read_context.h"
#include "records/table.h"

class PageReader;
class TransactionInventory;

// Types every array column left untyped by CompleteColumnsFromFormat from
// the first of its values whose descriptor reads whole, reading the
// table's rows only as far as that. A column none of whose values gives its
// type is NULL in every row that can be read: it keeps its place in the
// table under a guessed type, named in guessedTypes and logged as a guess.
// The table's pages must be listed already. Throws when cancelled.
void TypeArrayColumnsFromValues(TableInfo& table, const PageReader& pages, const TransactionInventory* inventory,
                                const Catalogue& catalogue, const ReadContext& context);
