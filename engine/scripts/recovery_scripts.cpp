#include "scripts/recovery_scripts.h"

#include <set>

#include "catalogue/system_relation.h"
#include "logger/logger.h"
#include "pages/engine_error.h"
#include "platform/platform.h"
#include "recovered_folder/folder_names.h"
#include "scripts/loader_functions.h"
#include "scripts/progress_plan.h"
#include "scripts/rebuild_dialect.h"
#include "scripts/schema_passes.h"
#include "scripts/script_dialect.h"
#include "scripts/sql_name.h"
#include "scripts/sql_security.h"
#include "scripts/sql_text.h"

namespace {

struct Pass {
  void (*write)(PassContext&);
  const char* startLine;
  const char* name;
  int32_t progressAfter;  // 0: none
};

const Pass kPasses[] = {
    {&WriteUdfScript, "Pass 1: Creating UDFs...", "UDFs", 0},
    {&WriteExceptionScript, "Pass 2: Creating Exceptions...", "Exceptions", 0},
    {&WriteGeneratorScript, "Pass 3: Creating Generators...", "Generators", 0},
    {&WriteDomainScript, "Pass 4: Creating Domains...", "Domains", progress_plan::kTablesStart},
    // A table's definition holds only what cannot fail on another object;
    // its computed columns (ComputedColumns.sql, written with the tables)
    // and the domains' checks follow once every table exists.
    {&WriteTableScripts, "Pass 5: Creating Tables...", "Tables", progress_plan::kTablesEnd},
    {&WriteDomainCheckScript, "Pass 6: Creating Domain checks...", "Domain checks", 0},
    {&WriteIndexScript, "Pass 7: Creating Indices...", "Indices", 0},
    {&WriteViewScript, "Pass 8: Creating Views...", "Views", 0},
    {&WriteProcedureScript, "Pass 9: Creating Procedures...", "Procedures", 0},
    {&WriteConstraintScript, "Pass 10: Creating Constraints...", "Constraints", 0},
    {&WriteRoleScript, "Pass 11: Creating Roles...", "Roles", 0},
    {&WriteTriggerScript, "Pass 12: Creating Triggers...", "Triggers", 0},
    // Grants name tables, views, procedures, functions, packages, triggers
    // and roles, on either side: every one of them must exist first.
    {&WriteGrantScript, "Pass 13: Creating Grants...", "Grants", 0},
    {&WriteCommentScript, "Pass 14: Creating Comments...", "Comments", 0},
    {&WriteSettingsScript, "Pass 15: Creating Settings...", "Settings", progress_plan::kScriptsWritten},
};

// The part of a path after its last separator.
std::string FileNamePart(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' || platform::IsPathSeparator(path[i])) start = i + 1;
  }
  return path.substr(start);
}

// " DEFAULT CHARACTER SET x" of the original; columns declared without a
// character set take it.
std::string DefaultCharacterSet(const Catalogue& catalogue) {
  if (catalogue.m_RDB$DATABASE.empty() || catalogue.m_RDB$DATABASE[0].RDB$CHARACTER_SET_NAME.empty()) return {};
  return " DEFAULT CHARACTER SET " + SqlName(catalogue.m_RDB$DATABASE[0].RDB$CHARACTER_SET_NAME);
}

// The SQL SECURITY that objects setting none take (Firebird 4), where the
// original set one. Objects keep their own unset: the default is asked when
// they run, so it may be set before any of them is made.
std::string DefaultSqlSecurity(const Catalogue& catalogue) {
  if (catalogue.m_RDB$DATABASE.empty()) return {};
  const std::string security = SqlSecurityClause(catalogue.m_RDB$DATABASE[0].RDB$SQL_SECURITY);
  return security.empty() ? std::string() : "ALTER DATABASE SET DEFAULT" + security + ";\n";
}

// database.sql creates the database and nothing else: it never connects to
// or drops one already there (the rebuild refuses a folder that holds one).
// isql takes the user and password from ISC_USER and ISC_PASSWORD, so no
// script carries either. Its first line names the version of the file it
// came from: a server older than that version refuses the folder before it
// runs a script. A dialect 1 database is made in dialect 1, which isql
// takes only from the session that creates it.
void WriteDatabaseScript(ScriptSet& scripts, const std::string& target, const Catalogue& catalogue,
                         const OdsVersion& ods, const std::string& dialectLine) {
  ScriptFile script = scripts.Begin(recovered_folder::kDatabaseScript);
  script.Write(recovered_folder::kOdsLineStart + std::to_string(ods.major) + "." + std::to_string(ods.minor) +
               recovered_folder::kOdsLineEnd + "\n");
  script.Write(dialectLine);
  script.Write("CREATE DATABASE " + StringLiteral(target) + DefaultCharacterSet(catalogue) + ";\n");
  script.Write(DefaultSqlSecurity(catalogue));
  script.Write("COMMIT;\n");
  script.Close();
}

// The original's own function names, which the loaders must not take.
std::set<std::string> FunctionNames(const Catalogue& catalogue) {
  std::set<std::string> names;
  for (const CRdbFUNCTIONS& function : catalogue.m_RDB$FUNCTIONS) names.insert(function.RDB$FUNCTION_NAME);
  return names;
}

// Runs one pass; false when it failed. A pass is the unit that fails: its
// script keeps what it wrote and the next pass runs.
bool RunPass(const Pass& pass, PassContext& context) {
  context.log.Info(pass.startLine);
  const bool done = ContainFailure(
      [&] {
        pass.write(context);
        context.log.InfoFormat("Creating %s done.", pass.name);
      },
      [&](const char* message) { context.log.ErrorFormat("Creating %s failed: %s", pass.name, message); });
  if (pass.progressAfter != 0) context.observer.Progress(pass.progressAfter);
  return done;
}

}  // namespace

int WriteRecoveryScripts(const DatabaseDescription& database, const TableRows& rows, const ReadContext& context,
                         const ScriptOptions& options, ScriptObserver& observer, QuarantineSink* quarantine) {
  ScriptSet scripts(options.recoveredFolder, options.inspectOnly);
  scripts.RunScript().Write(recovered_folder::kRunScriptUsage);
  // isql reads the database name of CONNECT itself and takes no doubled
  // apostrophe there, so quote characters in the file name become '_'.
  std::string target = recovered_folder::kDatabasePrefix + FileNamePart(options.inputPath);
  for (char& c : target)
    if (c == '\'' || c == '"') c = '_';
  const Catalogue& catalogue = database.catalogue;
  const int dialect = RebuildDialect(options.headerDialect, catalogue, context.log);
  context.log.Info("SQL dialect of the rebuilt database:", dialect);
  // isql would take a connected database's dialect by itself; each script
  // says it all the same, so that no script depends on that.
  const std::string dialectLine = dialect == 1 ? "SET SQL DIALECT 1;\n" : "";
  const ScriptDialectScope scriptsDialect(dialect);
  WriteDatabaseScript(scripts, target, catalogue, context.ods, dialectLine);
  scripts.SetConnectLine(dialectLine + "CONNECT " + StringLiteral(target) + ";\n");
  const LoaderFunctions loaders =
      ChooseLoaderFunctions(FunctionNames(catalogue), MetadataNameLength(context.ods));
  scripts.WriteWhole("LoadFunctions.sql", LoaderFunctionDeclarations(loaders) + "COMMIT;\n");

  PassContext passContext{database, catalogue, rows, context, options, scripts, observer, context.log, loaders, quarantine};
  observer.Lost({.lostRecords = database.losses.unreadRecords,
                 .lostBlobs = database.losses.lostBlobs,
                 .lostObjects = database.losses.lostRelations});
  int failed = 0;
  for (const Pass& pass : kPasses) {
    if (RunPass(pass, passContext)) continue;
    // What the pass would have written is lost with it.
    ++failed;
    observer.Lost({.lostObjects = 1});
  }
  scripts.WriteWhole("DropLoadFunctions.sql", LoaderFunctionRemovals(loaders) + "COMMIT;\n");
  scripts.RunScript().Write(recovered_folder::kRunScriptUsage);
  scripts.Close();
  passContext.log.Info("Recovery complete.");
  return failed;
}
