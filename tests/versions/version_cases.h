#pragma once

#include <functional>
#include <string>
#include <vector>

#include "disk_census.h"
#include "firebird_root.h"
#include "made_file.h"

namespace kestrune::test {

// A database Firebird makes while the test runs, with record versions of
// one kind of transaction history on its pages.
struct VersionCase {
  std::string name;
  // firebird.conf lines of the private root the case is made and read under.
  std::string rootConfig;
  // Makes the file in the root's work folder.
  std::function<MadeFile(const FirebirdRoot&)> make;
  // What must be on the pages for the case to test anything.
  DiskExpectation onDisk;
};

// The private root a case is made and read under, of the server's engine.
FirebirdRoot::Options RootFor(const VersionCase& versionCase,
                              FirebirdServer server = FirebirdServer::kFirebird3);

// Table T (ID, NAME, AMOUNT) of rows 0..199, NAME 'committed row <id>' and
// AMOUNT id * 1.25 except where a case says otherwise.
//
// Rows 0, 4, .., 196 (NAME 'DELETED-ROW <id>') deleted by a committed
// transaction that nothing read after, under cooperative garbage
// collection: their deletion stubs and back versions stay. The script's
// output lists the deleted rows, RDB$DB_KEY and RDB$RECORD_VERSION included,
// and, as DELETING_TRANSACTION, the number of the transaction that deleted
// them.
VersionCase UncollectedDeletes();

// One transaction under NO AUTO UNDO, rolled back, so the server marks it
// dead and leaves its versions: NAME 'DEAD-UPDATE <id>' and AMOUNT -1 for
// rows whose id is a multiple of 3, then AMOUNT -2 for multiples of 6, rows
// id = 1 mod 3 deleted, row (1000, 'DEAD-INSERT', 5) inserted. One version
// of the transaction per row stays: the second update overwrites the
// first. The script's output names it as CHANGING_TRANSACTION.
VersionCase DeadTransaction();

// The changes of DeadTransaction, marked KILLED, by a transaction whose
// isql is killed while it goes on to fill table FILLER (3000 rows, none of
// them committed), under a cache small enough that its changes reach the
// file: its versions stay, its state active.
VersionCase KilledTransaction();

// Every case, from committed data only to blobs replaced by a dead
// transaction.
std::vector<VersionCase> VersionCases();

}  // namespace kestrune::test
