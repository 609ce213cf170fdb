/*
 * Turns a finished RunReport into the text of one JSON object, in a single pass from top to
 * bottom. ReportJson opens the root object and hands the same writer to the helpers in turn. Each
 * helper closes whatever it opens, so the order of the calls is the order of the sections in the
 * text. Table and column names pass through one Names object, which gives the real ones or the
 * made-up ones, and the paths of the file and the delta are left out when it is anonymised. The
 * report itself is only read.
 */
#include "run/report_json.h"

#include <cstdio>

#include "pages/ods_support.h"
#include "recovered_folder/folder_names.h"
#include "run/json_writer.h"

namespace {

using Clock = std::chrono::system_clock;

// UTC, to the millisecond: 2027-01-02T21:45:54.123Z.
std::string UtcText(Clock::time_point when) {
  // Floor, not a cast, rounds towards the earlier time, so the parts below stay in range even
  // before 1970. A time ending in 54.1239 seconds gives 54.123.
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(when);
  // Midnight of that day. What is left after subtracting it is at least zero and less than 24
  // hours, which makes it a plain time of day.
  const auto days = std::chrono::floor<std::chrono::days>(milliseconds);
  const std::chrono::year_month_day date{days};
  const std::chrono::hh_mm_ss time{milliseconds - days};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

const char* HeaderText(HeaderState state) {
  switch (state) {
    // kRead leaves the switch and shares the last return, so a value outside the enum gets a text
    // too.
    case HeaderState::kChecked: return "checked";
    case HeaderState::kInferred: return "inferred";
    case HeaderState::kRead: break;
  }
  return "read";
}

// The names the report gives: the file's own, or made-up ones for the
// anonymised form.
class Names {
 public:
  explicit Names(bool anonymised) : anonymised_(anonymised) {}
  // The number comes from the position in report.tables, so the table list and the guesses name
  // the same table alike: index 0 is T1 in both. The index is not checked against the size.
  std::string Table(const RunReport& report, size_t index) const {
    return anonymised_ ? "T" + std::to_string(index + 1) : report.tables[index].name;
  }
  std::string Column(const std::vector<std::string>& columns, size_t index) const {
    return anonymised_ ? "C" + std::to_string(index + 1) : columns[index];
  }
  bool Anonymised() const { return anonymised_; }

 private:
  bool anonymised_;
};

void WriteRun(JsonWriter& json, const RunReport& report, const char* endState) {
  // Seconds with their fraction, so 1500 ms gives 1.5. It is taken from the full times, not from
  // the texts below cut to milliseconds. Both are wall clock times, so a clock set back during the
  // run can make it negative.
  const auto duration = std::chrono::duration<double>(report.ended - report.started).count();
  json.Key("run").BeginObject();
  json.Key("started").String(UtcText(report.started));
  json.Key("ended").String(UtcText(report.ended));
  json.Key("durationSeconds").Number(duration);
  json.Key("state").String(endState);
  json.Key("lowLevel").Bool(report.lowLevel);
  json.Key("otherVersions").Bool(report.otherVersions);
  json.Key("keepSuspectValues").Bool(report.keepSuspectValues);
  json.EndObject();
}

// The key is written in either case, with null for no text, so a reader can count on finding it.
// An empty text is still a text and stays a string.
void WriteOptionalText(JsonWriter& json, const char* key, const std::optional<std::string>& text) {
  json.Key(key);
  if (text) {
    json.String(*text);
  } else {
    json.Null();
  }
}

// Where nbackup left the database, and what its delta gave.
void WriteDelta(JsonWriter& json, const DeltaOutcome& delta, const Names& names) {
  json.Key("delta").BeginObject();
  json.Key("backupState").String(BackupStateName(delta.state));
  // Here the key itself is missing, not null, both in the anonymised form and when there is no
  // path.
  if (!names.Anonymised() && !delta.path.empty()) json.Key("path").String(delta.path);
  json.Key("read").Bool(delta.read);
  // A delta that was read gets null here, whatever its refusal holds.
  WriteOptionalText(json, "notReadBecause", delta.read ? std::nullopt : delta.refusal);
  json.Key("pagesFromDelta").Number(delta.pagesFromDelta);
  json.Key("pagesMerged").Number(delta.pagesMerged);
  json.Key("stalePages").Number(static_cast<uint64_t>(delta.stalePages.size()));
  json.Key("stalePageNumbers").BeginArray();
  for (uint32_t page : delta.stalePages) json.Number(static_cast<uint64_t>(page));
  json.EndArray();
  // A text or null, not a yes or no as the key might suggest.
  WriteOptionalText(json, "mapCutShort", delta.cutShort);
  json.Key("changesMissing").Bool(delta.ChangesMissing());
  json.EndObject();
}

void WriteFile(JsonWriter& json, const RunReport& report, const Names& names) {
  const FileFacts& file = report.file;
  json.Key("file").BeginObject();
  // The path is the one part of this object, outside the delta, that could tell whose file it is.
  // A new field that holds a name or a path needs the same test.
  if (!names.Anonymised()) json.Key("path").String(file.path);
  json.Key("size").Number(static_cast<int64_t>(file.size));
  json.Key("pageSize").Number(static_cast<uint64_t>(file.pageSize));
  json.Key("ods").BeginObject();
  json.Key("major").Number(static_cast<uint64_t>(file.ods.major));
  json.Key("minor").Number(static_cast<uint64_t>(file.ods.minor));
  json.Key("text").String(OdsText(file.ods));
  json.EndObject();
  // Null, not 0, stands for an unknown dialect, so it cannot be taken for a real number.
  json.Key("dialect");
  if (file.dialect) {
    json.Number(static_cast<int64_t>(*file.dialect));
  } else {
    json.Null();
  }
  json.Key("headerLost").Bool(file.headerLost);
  json.Key("header").String(HeaderText(file.header));
  // The delta is nested in the file object, so it has to be written before that object is closed.
  WriteDelta(json, report.delta, names);
  json.EndObject();
}

// These are the run's own totals, written as counted and not added up here from the tables.
void WriteLosses(JsonWriter& json, const LossAccount& losses) {
  json.Key("losses").BeginObject();
  json.Key("lostPages").Number(losses.lostPages);
  json.Key("lostRecords").Number(losses.lostRecords);
  json.Key("lostBlobs").Number(losses.lostBlobs);
  json.Key("lostObjects").Number(losses.lostObjects);
  json.Key("guesses").Number(losses.guesses);
  json.Key("suspectValues").Number(losses.suspectValues);
  json.Key("stalePages").Number(losses.stalePages);
  json.EndObject();
}

void WriteCatalogue(JsonWriter& json, const RunReport& report) {
  // Summed here, since the catalogue's losses hold no such count: two tables with 2 and 3 lost
  // names give 5.
  uint64_t namesMadeUp = 0;
  for (const TableAccount& table : report.tables) namesMadeUp += table.lostNames.size();
  json.Key("catalogue").BeginObject();
  json.Key("unreadRecords").Number(report.catalogue.unreadRecords);
  json.Key("lostBlobs").Number(report.catalogue.lostBlobs);
  json.Key("lostRelations").Number(report.catalogue.lostRelations);
  json.Key("columnNamesMadeUp").Number(namesMadeUp);
  json.EndObject();
}

void WriteObjects(JsonWriter& json, const RunReport& report) {
  json.Key("objects").BeginArray();
  for (const ObjectCount& count : report.objects) {
    json.BeginObject();
    json.Key("kind").String(count.kind);
    // Found is derived, so it agrees with the other two numbers in each entry: 7 written and 2
    // left out give 9 found.
    json.Key("found").Number(count.written + count.leftOut);
    json.Key("written").Number(count.written);
    json.Key("leftOut").Number(count.leftOut);
    json.EndObject();
  }
  json.EndArray();
}

// The entries are column names under either key; for "columnTypes" they are the columns whose type
// was guessed, not the types. An empty list gives an empty array.
void WriteColumnList(JsonWriter& json, const char* key, const std::vector<std::string>& columns, const Names& names) {
  json.Key(key).BeginArray();
  for (size_t i = 0; i < columns.size(); ++i) json.String(names.Column(columns, i));
  json.EndArray();
}

// The name comes in already chosen, because an account does not know its own position and so not
// its T number. Writing table.name here would put the real name into the anonymised form.
void WriteTable(JsonWriter& json, const TableAccount& table, const std::string& name, const Names& names) {
  const TableLosses& losses = table.losses;
  json.BeginObject();
  json.Key("name").String(name);
  json.Key("relationId").Number(static_cast<uint64_t>(table.relationId));
  json.Key("written").Bool(table.written);
  json.Key("rating").String(table.rating);
  json.Key("rows").Number(losses.rows);
  json.Key("dataPages").Number(losses.pages);
  json.Key("lostDataPages").Number(losses.lostPages);
  json.Key("lostDataPageNumbers").BeginArray();
  for (uint32_t page : losses.lostPageNumbers) json.Number(static_cast<uint64_t>(page));
  json.EndArray();
  json.Key("lostPointerPages").Number(losses.lostPointerPages);
  json.Key("unreadRecords").BeginObject();
  // The total is a count of its own, not the sum of the causes that follow it.
  json.Key("total").Number(losses.unreadRecords);
  json.Key("formatLost").Number(losses.formatLost);
  json.Key("misshapen").Number(losses.misshapen);
  json.Key("sharedBytes").Number(losses.sharedBytes);
  json.Key("slotsPastPage").Number(losses.slotsPastPage);
  json.EndObject();
  json.Key("passedOver").BeginObject();
  json.Key("active").Number(table.passedOver.active);
  json.Key("dead").Number(table.passedOver.dead);
  json.Key("limbo").Number(table.passedOver.limbo);
  json.Key("deleted").Number(table.passedOver.deleted);
  json.EndObject();
  json.Key("blobs").BeginObject();
  json.Key("read").Number(losses.blobs);
  json.Key("lost").Number(losses.lostBlobs);
  json.Key("arraysRead").Number(losses.arrays);
  json.Key("arraysLost").Number(losses.lostArrays);
  json.EndObject();
  json.Key("suspectValues").BeginObject();
  json.Key("madeNull").Number(table.suspects.madeNull);
  json.Key("kept").Number(table.suspects.kept);
  json.EndObject();
  json.Key("leftOut").BeginObject();
  json.Key("defaults").Number(table.leftOut.defaults);
  json.Key("computedColumns").Number(table.leftOut.computedColumns);
  json.EndObject();
  json.Key("guessed").BeginObject();
  json.Key("layout").Bool(losses.guessedLayout);
  // This count comes from passedOver but is written among the guesses, so a reader adding up the
  // passedOver object above does not meet it there.
  json.Key("transactionStates").Number(table.passedOver.unknownState);
  WriteColumnList(json, "columnNames", table.lostNames, names);
  WriteColumnList(json, "columnTypes", table.guessedTypes, names);
  json.EndObject();
  json.EndObject();
}

// An empty table or column leaves its key out. A version guess thus has only a kind and a count,
// and a layout guess has a table besides.
void WriteGuess(JsonWriter& json, const char* kind, const std::string& table, const std::string& column,
                uint64_t count) {
  json.BeginObject();
  json.Key("kind").String(kind);
  if (!table.empty()) json.Key("table").String(table);
  if (!column.empty()) json.Key("column").String(column);
  json.Key("count").Number(count);
  json.EndObject();
}

void WriteQuarantine(JsonWriter& json, const QuarantineCounts& counts) {
  json.Key("quarantine").BeginObject();
  // The file's name is a fixed one without a folder, so it is the same in the anonymised form.
  // Null says that no such file was written, while the counts below are given either way.
  if (counts.written) json.Key("file").String(recovered_folder::kQuarantine);
  else json.Key("file").Null();
  json.Key("records").Number(counts.records);
  json.Key("kept").Number(counts.kept);
  json.Key("notKept").Number(counts.notKept);
  json.Key("bytesKept").Number(counts.bytesKept);
  json.Key("formatLost").Number(counts.formatLost);
  json.Key("misshapen").Number(counts.misshapen);
  json.Key("slotsPastPage").Number(counts.slotsPastPage);
  json.EndObject();
}

// Every guess the run made, one entry each, so that a reader need not
// gather them from the tables.
void WriteGuesses(JsonWriter& json, const RunReport& report, const Names& names) {
  json.Key("guesses").BeginArray();
  // The version belongs to the whole file, so its entry names no table and comes before those of
  // the tables.
  if (report.versionGuessed) WriteGuess(json, "version", "", "", 1);
  for (size_t i = 0; i < report.tables.size(); ++i) {
    const TableAccount& table = report.tables[i];
    const std::string name = names.Table(report, i);
    if (table.losses.guessedLayout) WriteGuess(json, "layout", name, "", 1);
    // A column found in both lists gets two entries, one for its name and one for its type.
    for (size_t c = 0; c < table.lostNames.size(); ++c)
      WriteGuess(json, "columnName", name, names.Column(table.lostNames, c), 1);
    for (size_t c = 0; c < table.guessedTypes.size(); ++c)
      WriteGuess(json, "columnType", name, names.Column(table.guessedTypes, c), 1);
    // One entry carries the whole count: 12 records of unknown state give a single entry with
    // count 12, and none give no entry.
    if (table.passedOver.unknownState != 0)
      WriteGuess(json, "transactionState", name, "", table.passedOver.unknownState);
  }
  json.EndArray();
}

}  // namespace

// The end state is written as given, without a check. The anonymised form has the same sections in
// the same order and differs in the names and paths alone.
std::string ReportJson(const RunReport& report, const char* endState, bool anonymised) {
  const Names names(anonymised);
  JsonWriter json;
  json.BeginObject();
  json.Key("schemaVersion").Number(static_cast<uint64_t>(kReportSchemaVersion));
  json.Key("engine").BeginObject().Key("name").String("Kestrune").Key("version").String(KESTRUNE_VERSION).EndObject();
  json.Key("anonymised").Bool(anonymised);
  WriteRun(json, report, endState);
  WriteFile(json, report, names);
  WriteLosses(json, report.losses);
  WriteCatalogue(json, report);
  WriteObjects(json, report);
  json.Key("tables").BeginArray();
  // The index goes to Names so that the position in this array and the made-up name agree.
  for (size_t i = 0; i < report.tables.size(); ++i) WriteTable(json, report.tables[i], names.Table(report, i), names);
  json.EndArray();
  WriteGuesses(json, report, names);
  WriteQuarantine(json, report.quarantine);
  json.EndObject();
  // The text is taken only after the root object is closed; before that it would not be whole
  // JSON.
  return json.Text();
}
