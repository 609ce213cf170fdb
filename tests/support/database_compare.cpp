/*
 * Compares two Firebird databases by content: their user tables are read through isql, rows become
 * canonical texts, and texts found on one side alone are reported. DumpDatabase runs isql twice
 * for a database: first for the catalogue, then with a script generated from the tables and
 * columns just read. The tags T<table> and B<table>_<column> and the aliases C<column> and
 * R<column> carry list indices through isql's output, so the table list must stay unchanged from
 * DumpScript to CollectDump. Rows are matched by their sorted texts, not by key or position. A
 * failure in either dump ends the comparison before any table is compared.
 */
#include "database_compare.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "isql.h"
#include "isql_list_output.h"

namespace kestrune::test {
namespace {

// RDB$FIELDS.RDB$FIELD_TYPE codes that need more than isql's plain display.
constexpr int kFloat = 10;
constexpr int kDouble = 27;
constexpr int kChar = 14;
constexpr int kVarchar = 37;
constexpr int kCString = 40;
constexpr int kBlob = 261;

// Blob contents are fetched in pieces that fit one VARCHAR.
constexpr int kBlobPieceBytes = 32000;
// Arrays are compared element by element up to this many elements.
constexpr long kMaxArrayElements = 256;
// Limits one "name=value" part of a reported row, not the whole row; the comparison itself works
// on uncut texts.
constexpr std::size_t kShownValueChars = 80;

// For an array, type, length and scale describe its elements, and bounds is filled later, by
// AddArrayBounds.
struct Column {
  std::string name;
  int type = 0;
  int subType = 0;
  int length = 0;
  int scale = 0;
  int dimensions = 0;
  bool computed = false;
  std::vector<std::pair<long, long>> bounds;  // lower and upper bound per dimension

  // The product of the extents, given up once it passes kMaxArrayElements, so a larger result
  // means just "too many". Bounds [1:100, 1:100, 1:100] give 10000 after the second dimension.
  // Without bounds the result is 1, which is why Compared also checks the number of bounds.
  long ElementCount() const {
    long count = 1;
    for (const auto& [lower, upper] : bounds) {
      if (upper < lower) return 0;
      count *= upper - lower + 1;
      if (count > kMaxArrayElements) return count;
    }
    return count;
  }
  // DumpScript, CollectDump and SkippedColumns share this test: a column must be selected, put
  // into the row text and left out of the notes by the same rule. An array qualifies only with one
  // bound pair per dimension, none reversed, and at most kMaxArrayElements elements.
  bool Compared() const {
    if (computed) return false;
    if (dimensions == 0) return true;
    const long count = ElementCount();
    return static_cast<int>(bounds.size()) == dimensions && count > 0 && count <= kMaxArrayElements;
  }
  // This text is what CompareColumns compares, so a field added here becomes part of equality.
  // Computed columns have a shape too, although their values are not compared.
  std::string Shape() const {
    std::ostringstream text;
    text << name << " type " << type << " sub type " << subType << " length " << length
         << " scale " << scale << " dimensions " << dimensions;
    for (const auto& [lower, upper] : bounds) text << " [" << lower << ":" << upper << "]";
    if (computed) text << " computed";
    return text.str();
  }
};

struct Table {
  std::string name;
  std::vector<Column> columns;
};

// A non-empty error means the rest must not be used. After a successful dump rows has an entry for
// each table, empty tables included, and each list is sorted.
struct Dump {
  std::string error;
  std::vector<Table> tables;
  std::map<std::string, std::vector<std::string>> rows;  // table name -> canonical rows
};

// Doubles quotes inside the name, so A"B becomes "A""B"; the name keeps its case and special
// characters.
std::string QuoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// isql shows NULL as <null>, which counts as 0 here. Text that does not start with a number
// throws, and DumpDatabase turns that into an error.
int ToInt(const std::string& text) { return text == "<null>" ? 0 : std::stoi(text); }

// The result refers into the record and lives no longer than it does. A missing column throws, so
// that output of an unexpected form ends the dump instead of passing as an empty value.
const std::string& Field(const ListRecord& record, const std::string& name) {
  for (const auto& [key, value] : record)
    if (key == name) return value;
  throw std::runtime_error("isql output lacks column " + name);
}

// The queries quote every name, which a client of dialect 3 alone reads; of
// a dialect 1 database isql then says so on its output, before any record.
ProcessResult Query(const FirebirdRoot& root, const std::filesystem::path& db,
                    const std::string& sql) {
  IsqlOptions options;
  options.database = db;
  options.extraArguments = {"-sql_dialect", "3"};
  ProcessResult result = RunIsqlText(root, sql, options);
  const std::string notice = "WARNING: This database speaks SQL dialect 1";
  if (const size_t at = result.out.find(notice); at != std::string::npos) {
    // The line break itself stays. If there is none, the count comes out huge and erase stops at
    // the end of the output.
    result.out.erase(at, result.out.find('\n', at) - at);
  }
  return result;
}

// Anything on the error stream counts as a failure, even with exit code 0; otherwise the output of
// a script with a failed statement could pass for a complete dump. An empty result means success.
std::string IsqlFailure(const std::filesystem::path& db, const ProcessResult& result) {
  if (result.err.empty() && result.Succeeded()) return "";
  std::string text = "isql on " + db.string() + " failed";
  if (result.timedOut) text += " (time limit)";
  return text + ":\n" + result.err;
}

// Appends one dimension for each record. The query sorts by RDB$DIMENSION, so bounds[d] belongs to
// subscript d. The column must have been read already, which holds because the bounds come from
// the second SELECT; bounds without a matching column are dropped.
void AddArrayBounds(const ListRecord& record, std::vector<Table>& tables) {
  const std::string tableName = DecodeHex(Field(record, "ATNAME"));
  const std::string columnName = DecodeHex(Field(record, "ACNAME"));
  for (auto& table : tables)
    if (table.name == tableName)
      for (auto& column : table.columns)
        if (column.name == columnName)
          column.bounds.emplace_back(std::stol(Field(record, "LB")), std::stol(Field(record, "UB")));
}

// Relies on the order of the catalogue query: records of one table stand together, so comparing
// with the last table is enough to group them, and a column's place in the list follows its field
// position.
std::vector<Table> ReadTables(const std::vector<ListRecord>& records) {
  std::vector<Table> tables;
  for (const auto& record : records) {
    // Both SELECTs arrive in one list; the name of the first field tells a bounds record from a
    // column record.
    if (record.front().first == "ATNAME") {
      AddArrayBounds(record, tables);
      continue;
    }
    const std::string name = DecodeHex(Field(record, "TNAME"));
    if (tables.empty() || tables.back().name != name) tables.push_back({name, {}});
    const std::string& columnName = Field(record, "CNAME");
    // The LEFT JOIN returns such a table as one record with a NULL column name. The table is
    // already in the list by now, so its rows are still counted.
    if (columnName == "<null>") continue;  // a table without columns
    Column column;
    column.name = DecodeHex(columnName);
    column.type = ToInt(Field(record, "FTYPE"));
    column.subType = ToInt(Field(record, "FSUB"));
    column.length = ToInt(Field(record, "FLEN"));
    column.scale = ToInt(Field(record, "FSCALE"));
    column.dimensions = ToInt(Field(record, "FDIM"));
    column.computed = ToInt(Field(record, "FCOMP")) != 0;
    tables.back().columns.push_back(column);
  }
  return tables;
}

// Names are trimmed of their CHAR padding and cast to octets, which isql prints as hex, so unusual
// characters survive until DecodeHex. A NULL system flag counts as a user table, and views are
// excluded by their BLR. ReadTables and AddArrayBounds depend on both ORDER BY clauses and on the
// aliases.
const char* const kCatalogueQuery = R"(SET LIST ON;
SELECT CAST(TRIM(R.RDB$RELATION_NAME) AS VARCHAR(255) CHARACTER SET OCTETS) AS TNAME,
       CAST(TRIM(RF.RDB$FIELD_NAME) AS VARCHAR(255) CHARACTER SET OCTETS) AS CNAME,
       F.RDB$FIELD_TYPE AS FTYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0) AS FSUB,
       F.RDB$FIELD_LENGTH AS FLEN, COALESCE(F.RDB$FIELD_SCALE, 0) AS FSCALE,
       COALESCE(F.RDB$DIMENSIONS, 0) AS FDIM, IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1) AS FCOMP
FROM RDB$RELATIONS R
LEFT JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = R.RDB$RELATION_NAME
LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL
ORDER BY R.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION;
SELECT CAST(TRIM(R.RDB$RELATION_NAME) AS VARCHAR(255) CHARACTER SET OCTETS) AS ATNAME,
       CAST(TRIM(RF.RDB$FIELD_NAME) AS VARCHAR(255) CHARACTER SET OCTETS) AS ACNAME,
       D.RDB$LOWER_BOUND AS LB, D.RDB$UPPER_BOUND AS UB
FROM RDB$RELATIONS R
JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = R.RDB$RELATION_NAME
JOIN RDB$FIELD_DIMENSIONS D ON D.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL
ORDER BY R.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, D.RDB$DIMENSION;
)";

// The select list of one column: texts as octets so that every byte shows;
// floating-point values also as their distance to the nearest FLOAT, which
// the server computes exactly, so that two values isql prints alike (it shows
// 16 digits) still differ. Outside FLOAT's range only the printed form counts.
std::string ValueExpressions(const Column& column, const std::string& name,
                             const std::string& suffix) {
  const std::string alias = "C" + suffix;
  switch (column.type) {
    case kChar:
    case kVarchar:
    case kCString:
      // RDB$FIELD_LENGTH is in bytes, so an octet string of that length holds the whole value. The
      // max avoids VARCHAR(0), which the server rejects.
      return "CAST(" + name + " AS VARCHAR(" + std::to_string(std::max(column.length, 1)) +
             ") CHARACTER SET OCTETS) AS " + alias;
    case kFloat:
    case kDouble: {
      const std::string asDouble = "CAST(" + name + " AS DOUBLE PRECISION)";
      // The magnitude without ABS: a database may declare an external
      // function of that name, which then hides the built-in one.
      const std::string magnitude = "MAXVALUE(" + asDouble + ", -" + asDouble + ")";
      // For a DOUBLE of 0.1 the R column holds about -1.49e-9, the distance to the nearest FLOAT;
      // for a FLOAT column it is 0. With NULL the condition is not true, so R is 0 while the C
      // column shows <null>.
      return asDouble + " AS " + alias + ", IIF(" + magnitude + " < 1e38 AND " + magnitude + " > 1e-37, " +
             asDouble + " - CAST(" + name + " AS FLOAT), 0) AS R" + suffix;
    }
    default:
      return name + " AS " + alias;
  }
}

// Every element of an array, last subscript fastest, as C<index>_<element>.
std::string ArrayElementExpressions(const Column& column, std::size_t index) {
  // Starts at the lower bounds, which need not be 1. Bounds [1:2, 0:1] give the references [1,0],
  // [1,1], [2,0] and [2,1], in that order.
  std::vector<long> subscript;
  for (const auto& bound : column.bounds) subscript.push_back(bound.first);
  std::string list;
  for (long element = 0; element < column.ElementCount(); ++element) {
    std::string reference = QuoteIdentifier(column.name) + "[";
    for (std::size_t d = 0; d < subscript.size(); ++d)
      reference += (d ? "," : "") + std::to_string(subscript[d]);
    reference += "]";
    list += (element ? ", " : "") +
            ValueExpressions(column, reference, std::to_string(index) + "_" + std::to_string(element));
    // Counts up like an odometer: a subscript past its upper bound returns to its lower one and
    // carries into the subscript before it. After the last element they all wrap round, and the
    // element count ends the outer loop.
    for (std::size_t d = subscript.size(); d-- > 0;) {
      if (++subscript[d] <= column.bounds[d].second) break;
      subscript[d] = column.bounds[d].first;
    }
  }
  return list;
}

// Plain blob columns do not come here; DumpScript gives them a BlobBlock of their own.
std::string SelectExpressions(const Column& column, std::size_t index) {
  if (column.dimensions > 0) return ArrayElementExpressions(column, index);
  return ValueExpressions(column, QuoteIdentifier(column.name), std::to_string(index));
}

// Lengths and offsets are INTEGER, which a dialect 1 database takes too, as
// it takes no BIGINT.
std::string BlobBlock(const std::string& tag, const std::string& table, const Column& column) {
  // The block returns one record per piece, in order: 70000 bytes come as pieces from offsets 1,
  // 32001 and 64001, the last of 6000 bytes. A NULL or empty blob still gives one record, told
  // apart by L. The cast to SUB_TYPE 0 makes the offsets count bytes, not characters. K repeats
  // the row's key so that CollectDump can join the blob to its row.
  const std::string piece = std::to_string(kBlobPieceBytes);
  return "EXECUTE BLOCK RETURNS (Q VARCHAR(20), K CHAR(8) CHARACTER SET OCTETS, L INTEGER, "
         "H VARCHAR(" + piece + ") CHARACTER SET OCTETS) AS\n"
         "DECLARE B BLOB SUB_TYPE 0; DECLARE P INTEGER;\n"
         "BEGIN\n"
         "  Q = '" + tag + "';\n"
         "  FOR SELECT RDB$DB_KEY, CAST(" + QuoteIdentifier(column.name) +
         " AS BLOB SUB_TYPE 0) FROM " + QuoteIdentifier(table) + " INTO :K, :B DO BEGIN\n"
         "    L = OCTET_LENGTH(B); P = 1; H = NULL;\n"
         "    IF (L IS NULL OR L = 0) THEN SUSPEND;\n"
         "    WHILE (P <= L) DO BEGIN\n"
         "      H = CAST(SUBSTRING(B FROM P FOR " + piece + ") AS VARCHAR(" + piece +
         ") CHARACTER SET OCTETS);\n"
         "      SUSPEND; P = P + " + piece + ";\n"
         "    END\n"
         "  END\n"
         "END^\n";
}

// The terminator becomes ^ because the blocks hold semicolons of their own. RDB$DB_KEY is selected
// even when no column can be compared, so such rows still count, and it links the rows to the blob
// records of the same run.
std::string DumpScript(const std::vector<Table>& tables) {
  std::string sql = "SET LIST ON;\nSET TERM ^ ;\n";
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const Table& table = tables[t];
    sql += "SELECT 'T" + std::to_string(t) + "' AS Q, RDB$DB_KEY AS K";
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      const Column& column = table.columns[c];
      if (column.Compared() && (column.type != kBlob || column.dimensions > 0))
        sql += ", " + SelectExpressions(column, c);
    }
    sql += " FROM " + QuoteIdentifier(table.name) + "^\n";
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      const Column& column = table.columns[c];
      if (column.Compared() && column.type == kBlob && column.dimensions == 0)
        sql += BlobBlock("B" + std::to_string(t) + "_" + std::to_string(c), table.name, column);
    }
  }
  return sql + "SET TERM ; ^\n";
}

// Must name the same types that ValueExpressions casts to octets; with a mismatch CollectDump
// would decode plain text as hex or leave hex undecoded.
bool IsText(int type) { return type == kChar || type == kVarchar || type == kCString; }

// Text values in quotes, with quotes, backslashes and bytes outside printable
// ASCII escaped, so that the form is both exact and readable.
std::string QuoteBytes(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string quoted = "'";
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and would index kDigits out of range.
    // A line break becomes \x0A and a quote becomes \'.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\' || byte == '\'') {
      quoted += '\\';
      quoted += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += kDigits[byte >> 4];
      quoted += kDigits[byte & 0xf];
    }
  }
  return quoted + "'";
}

struct RowParts {
  std::map<std::size_t, std::string> values;  // column index -> value text
};

// Gathers the records by row first and builds the row texts afterwards, because a row's blobs
// arrive in later records than its other values. The db key serves that join alone and stays out
// of the text: a rebuilt database may store the same row at another place.
void CollectDump(const std::vector<ListRecord>& records, Dump& dump) {
  // table index -> db key -> values
  std::map<std::size_t, std::map<std::string, RowParts>> rows;
  std::map<std::string, std::string> blobs;  // tag + key -> hex so far or null
  for (const auto& record : records) {
    const std::string& tag = Field(record, "Q");
    const std::string& key = Field(record, "K");
    if (tag.starts_with("T")) {
      const std::size_t t = std::stoul(tag.substr(1));
      // Creates the row even if no value follows, so a row without comparable columns is still
      // counted.
      RowParts& row = rows[t][key];
      for (const auto& [name, value] : record) {
        // Array elements are listed one after another, separated by commas.
        const bool element = name.find('_') != std::string::npos;
        if (name.starts_with("C")) {
          // stoul stops at the underscore, so both "C3" and "C3_12" give column 3.
          const std::size_t c = std::stoul(name.substr(1));
          // NULL stays unquoted, which keeps it apart from a text that reads <null>.
          const bool text = IsText(dump.tables.at(t).columns.at(c).type) && value != "<null>";
          // Array elements add up in select order, each with a comma in front: 1 and 2 become
          // ",1,2". For floating-point values the R field follows its C field and adds "~" and the
          // distance.
          row.values[c] += (element ? "," : "") + (text ? QuoteBytes(DecodeHex(value)) : value);
        }
        else if (name.starts_with("R"))
          row.values[std::stoul(name.substr(1))] += "~" + value;
      }
    } else if (tag.starts_with("B")) {
      const std::string& length = Field(record, "L");
      // Looking up the entry creates it, so an empty blob, which has no piece, ends as "blob:" and
      // not as missing. The pieces are appended in the order in which the block returned them.
      std::string& blob = blobs[tag + "/" + key];
      if (length == "<null>")
        blob = "<null>";
      else if (const std::string& piece = Field(record, "H"); piece != "<null>")
        blob += piece;
    }
  }
  for (std::size_t t = 0; t < dump.tables.size(); ++t) {
    const Table& table = dump.tables[t];
    // Creates the entry for a table without rows too; CompareDatabases reads it with at(), which
    // would throw otherwise.
    auto& canonical = dump.rows[table.name];
    for (auto& [key, row] : rows[t]) {
      std::string text;
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const Column& column = table.columns[c];
        if (!column.Compared()) continue;
        std::string value = row.values[c];
        if (column.type == kBlob && column.dimensions == 0) {
          // The same form as the tag and key stored above, such as "B2_5/" and the key for column
          // 5 of table 2.
          const auto found = blobs.find("B" + std::to_string(t) + "_" + std::to_string(c) + "/" + key);
          value = found == blobs.end() ? "<missing>" : found->second;
          if (value != "<null>") value = "blob:" + value;
        }
        text += (text.empty() ? "" : " | ") + column.name + "=" + value;
      }
      canonical.push_back(std::move(text));
    }
    // CompareRows uses set_difference, which needs both lists sorted.
    std::sort(canonical.begin(), canonical.end());
  }
}

// Entries have the form TABLE.COLUMN, spelled as in the catalogue. A column removed here is
// missing from shapes, values and notes alike, and the columns after it move up one index, so this
// has to happen before DumpScript.
void LeaveOut(std::vector<Table>& tables, const std::set<std::string>& columns) {
  for (Table& table : tables) {
    std::erase_if(table.columns,
                  [&](const Column& column) { return columns.count(table.name + "." + column.name) != 0; });
  }
}

// Failures of isql and unreadable output come back in Dump::error. The script names tables and
// columns found by the first run, so the database must not change between the two.
Dump DumpDatabase(const std::filesystem::path& db, const FirebirdRoot& root, const std::set<std::string>& leftOut) {
  Dump dump;
  const ProcessResult catalogue = Query(root, db, kCatalogueQuery);
  dump.error = IsqlFailure(db, catalogue);
  if (!dump.error.empty()) return dump;
  try {
    dump.tables = ReadTables(ParseListOutput(catalogue.out));
    LeaveOut(dump.tables, leftOut);
    const ProcessResult data = Query(root, db, DumpScript(dump.tables));
    dump.error = IsqlFailure(db, data);
    if (dump.error.empty()) CollectDump(ParseListOutput(data.out), dump);
  } catch (const std::exception& failure) {
    dump.error = "unreadable isql output for " + db.string() + ": " + failure.what();
  }
  return dump;
}

// Long values (blob hex above all) are cut for the report.
std::string Shorten(const std::string& row) {
  std::string shown;
  std::size_t start = 0;
  while (start < row.size()) {
    std::size_t end = row.find(" | ", start);
    if (end == std::string::npos) end = row.size();
    const std::string part = row.substr(start, end - start);
    if (!shown.empty()) shown += " | ";
    if (part.size() > kShownValueChars)
      shown += part.substr(0, kShownValueChars) + "...(" + std::to_string(part.size()) + " chars)";
    else
      shown += part;
    // Steps over the three characters of the separator. After the last part this lands past the
    // end, which stops the loop.
    start = end + 3;
  }
  return shown;
}

// Collects the differences. Lines about tables, columns and row counts have no limit; the limit on
// rows holds for the whole report, not for each table.
class Report {
 public:
  explicit Report(std::size_t maxRows) : maxRows_(maxRows) {}
  void Line(const std::string& text) { text_ += text + "\n"; }
  void Row(const std::string& text) {
    // Counts rows past the limit as well, since Text reports how many were held back: 25 rows with
    // a limit of 20 end in "5 more".
    if (rowsShown_++ < maxRows_) Line(text);
  }
  std::string Text() const {
    if (rowsShown_ <= maxRows_) return text_;
    return text_ + "... and " + std::to_string(rowsShown_ - maxRows_) + " more differing rows\n";
  }
  // The row count matters with a limit of 0, where rows differ although no text was written.
  bool Empty() const { return text_.empty() && rowsShown_ == 0; }

 private:
  std::string text_;
  std::size_t maxRows_;
  std::size_t rowsShown_ = 0;
};

// Compares by position, not by name, so a changed column order is a difference, and one column
// missing in the middle also shifts those after it.
void CompareColumns(const Table& original, const Table& rebuilt, Report& report) {
  const std::size_t count = std::max(original.columns.size(), rebuilt.columns.size());
  for (std::size_t c = 0; c < count; ++c) {
    const std::string left = c < original.columns.size() ? original.columns[c].Shape() : "(none)";
    const std::string right = c < rebuilt.columns.size() ? rebuilt.columns[c].Shape() : "(none)";
    if (left != right)
      report.Line("table " + original.name + " column " + std::to_string(c + 1) +
                  ": original " + left + ", rebuilt " + right);
  }
}

void CompareRows(const std::string& table, const std::vector<std::string>& original,
                 const std::vector<std::string>& rebuilt, Report& report) {
  if (original.size() != rebuilt.size())
    report.Line("table " + table + ": " + std::to_string(original.size()) +
                " rows in original, " + std::to_string(rebuilt.size()) + " in rebuilt");
  std::vector<std::string> onlyOriginal;
  std::vector<std::string> onlyRebuilt;
  // Duplicates count: a row held three times in the original and once in the rebuilt database is
  // reported twice. A row with one changed value appears on both sides.
  std::set_difference(original.begin(), original.end(), rebuilt.begin(), rebuilt.end(),
                      std::back_inserter(onlyOriginal));
  std::set_difference(rebuilt.begin(), rebuilt.end(), original.begin(), original.end(),
                      std::back_inserter(onlyRebuilt));
  for (const auto& row : onlyOriginal) report.Row("table " + table + " only in original: " + Shorten(row));
  for (const auto& row : onlyRebuilt) report.Row("table " + table + " only in rebuilt:  " + Shorten(row));
}

// These notes do not affect equality; they tell the reader which values the result does not cover.
std::string SkippedColumns(const std::vector<Table>& tables) {
  std::string notes;
  for (const auto& table : tables)
    for (const auto& column : table.columns)
      if (!column.Compared())
        notes += "not compared: " + table.name + "." + column.name +
                 (column.computed ? " (computed)\n" : " (array of unknown or over " +
                                                          std::to_string(kMaxArrayElements) +
                                                          " elements)\n");
  return notes;
}

}  // namespace

CompareResult CompareDatabases(const std::filesystem::path& originalDb,
                               const std::filesystem::path& rebuiltDb, const FirebirdRoot& root,
                               const CompareOptions& options) {
  // Five arguments select the overload below, here with the same server for both databases.
  return CompareDatabases(originalDb, root, rebuiltDb, root, options);
}

CompareResult CompareDatabases(const std::filesystem::path& originalDb, const FirebirdRoot& originalRoot,
                               const std::filesystem::path& rebuiltDb, const FirebirdRoot& rebuiltRoot,
                               const CompareOptions& options) {
  CompareResult result;
  const Dump original = DumpDatabase(originalDb, originalRoot, options.columnsLeftOut);
  const Dump rebuilt = DumpDatabase(rebuiltDb, rebuiltRoot, options.columnsLeftOut);
  if (!original.error.empty() || !rebuilt.error.empty()) {
    result.differences = original.error + rebuilt.error;
    return result;
  }
  Report report(options.maxReportedRows);
  // Points into rebuilt.tables, which stays unchanged while the map is in use. Tables are erased
  // once matched, so what remains after the loop exists in the rebuilt database alone.
  std::map<std::string, const Table*> rebuiltTables;
  for (const auto& table : rebuilt.tables) rebuiltTables[table.name] = &table;
  for (const auto& table : original.tables) {
    const auto found = rebuiltTables.find(table.name);
    if (found == rebuiltTables.end()) {
      report.Line("table " + table.name + " missing in rebuilt");
      continue;
    }
    CompareColumns(table, *found->second, report);
    CompareRows(table.name, original.rows.at(table.name), rebuilt.rows.at(table.name), report);
    rebuiltTables.erase(found);
    ++result.tablesCompared;
    result.rowsCompared += original.rows.at(table.name).size();
  }
  for (const auto& [name, table] : rebuiltTables) report.Line("table " + name + " only in rebuilt");
  result.equal = report.Empty();
  result.differences = report.Text();
  result.notes = SkippedColumns(original.tables);
  return result;
}

}  // namespace kestrune::test
