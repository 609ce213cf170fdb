// The Comments script of the recovered database: the descriptions COMMENT ON
// gave the database and its user objects. It runs after every object exists;
// objects of the server's own stay as the new database has them.
#include <string>

#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/sql_text.h"
#include "scripts/system_object_name.h"
#include "scripts/written_objects.h"

namespace {

// Serves both a table's column and a package's routine: owner T and name C give T.C, while an
// empty owner, as for a routine outside any package, gives the name alone. Each part goes through
// SqlName separately, so the dot stays outside any quoting.
std::string Qualified(const std::string& owner, const std::string& name) {
  return owner.empty() ? SqlName(name) : SqlName(owner) + "." + SqlName(name);
}

// Writes one COMMENT ON; an empty description is the same as none.
void Comment(ScriptFile& script, const std::string& object, const BlobField& description) {
  const std::string_view text = description.Text();
  if (text.empty()) return;
  script.Write("COMMENT ON " + object + " IS " + StringLiteral(text) + ";\n");
}

// A name without a relation row counts as not the user's, so a column row whose relation is lost
// gets no statement that would name a missing table. The name is tested as well as the flag;
// either one is enough to leave the relation out.
bool IsUserRelation(const Catalogue& catalogue, const std::string& name) {
  const CRdbRELATIONS* relation = catalogue.Relation(name);
  return relation != nullptr && relation->RDB$SYSTEM_FLAG == 0 && !IsSystemObjectName(name);
}

void CommentRelations(PassContext& pass, ScriptFile& script) {
  for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS) {
    pass.ThrowIfCancelled();
    if (!IsUserRelation(pass.catalogue, relation.RDB$RELATION_NAME)) continue;
    // COMMENT ON must name the right kind of object, and a view is told from a table by its source
    // not being null. Columns need no such choice: those of views and tables alike are written as
    // COLUMN.
    const char* kind = relation.RDB$VIEW_SOURCE.isNull ? "TABLE " : "VIEW ";
    Comment(script, kind + SqlName(relation.RDB$RELATION_NAME), relation.RDB$DESCRIPTION);
  }
  for (const CRdbRELATION_FIELDS& column : pass.catalogue.m_RDB$RELATION_FIELDS) {
    if (!IsUserRelation(pass.catalogue, column.RDB$RELATION_NAME)) continue;
    Comment(script, "COLUMN " + Qualified(column.RDB$RELATION_NAME, column.RDB$FIELD_NAME), column.RDB$DESCRIPTION);
  }
}

// The test differs by kind: sequences and exceptions go by their system flag, roles by name alone,
// and domains, indices and triggers by shared predicates. A new kind needs a test that agrees with
// what the other scripts create, since COMMENT ON fails for an object that does not exist.
void CommentSchemaObjects(PassContext& pass, ScriptFile& script) {
  for (const CRdbFIELDS& domain : pass.catalogue.m_RDB$FIELDS) {
    if (IsUserDomain(domain)) Comment(script, "DOMAIN " + SqlName(domain.RDB$FIELD_NAME), domain.RDB$DESCRIPTION);
  }
  // Identity columns' sequences are the server's, made with their column.
  for (const CRdbGENERATORS& generator : pass.catalogue.m_RDB$GENERATORS) {
    if (generator.RDB$SYSTEM_FLAG == 0)
      Comment(script, "SEQUENCE " + SqlName(generator.RDB$GENERATOR_NAME), generator.RDB$DESCRIPTION);
  }
  for (const CRdbEXCEPTIONS& exception : pass.catalogue.m_RDB$EXCEPTIONS) {
    if (exception.RDB$SYSTEM_FLAG == 0)
      Comment(script, "EXCEPTION " + SqlName(exception.RDB$EXCEPTION_NAME), exception.RDB$DESCRIPTION);
  }
  for (const CRdbINDICES& index : pass.catalogue.m_RDB$INDICES) {
    if (IsWrittenIndex(pass.catalogue, index))
      Comment(script, "INDEX " + SqlName(index.RDB$INDEX_NAME), index.RDB$DESCRIPTION);
  }
  for (const CRdbTRIGGERS& trigger : pass.catalogue.m_RDB$TRIGGERS) {
    if (IsWrittenTrigger(pass.catalogue, trigger))
      Comment(script, "TRIGGER " + SqlName(trigger.RDB$TRIGGER_NAME), trigger.RDB$DESCRIPTION);
  }
  for (const CRdbROLES& role : pass.catalogue.m_RDB$ROLES) {
    if (!IsSystemObjectName(role.RDB$ROLE_NAME))
      Comment(script, "ROLE " + SqlName(role.RDB$ROLE_NAME), role.RDB$DESCRIPTION);
  }
}

// Procedures, functions and their parameters, in packages or not, and the
// packages themselves.
void CommentRoutines(PassContext& pass, ScriptFile& script) {
  for (const CRdbPACKAGES& package : pass.catalogue.m_RDB$PACKAGES) {
    if (package.RDB$SYSTEM_FLAG == 0)
      Comment(script, "PACKAGE " + SqlName(package.RDB$PACKAGE_NAME), package.RDB$DESCRIPTION);
  }
  for (const CRdbPROCEDURES& procedure : pass.catalogue.m_RDB$PROCEDURES) {
    if (procedure.RDB$SYSTEM_FLAG != 0) continue;
    const std::string name = Qualified(procedure.RDB$PACKAGE_NAME, procedure.RDB$PROCEDURE_NAME);
    Comment(script, "PROCEDURE " + name, procedure.RDB$DESCRIPTION);
    for (const CRdbPROCEDURE_PARAMETERS* parameter : pass.catalogue.ProcedureParameters(procedure.RDB$PROCEDURE_NAME)) {
      // The lookup goes by procedure name alone, so a procedure P and a packaged PKG.P both get
      // the parameters of either. Comparing the package keeps each parameter with its own
      // procedure; without it, a parameter of PKG.P would also be commented on as one of P.
      if (parameter->RDB$PACKAGE_NAME != procedure.RDB$PACKAGE_NAME) continue;
      Comment(script, "PARAMETER " + name + "." + SqlName(parameter->RDB$PARAMETER_NAME), parameter->RDB$DESCRIPTION);
    }
  }
  for (const CRdbFUNCTIONS& function : pass.catalogue.m_RDB$FUNCTIONS) {
    if (function.RDB$SYSTEM_FLAG != 0) continue;
    const std::string name = Qualified(function.RDB$PACKAGE_NAME, function.RDB$FUNCTION_NAME);
    // A module name marks a function that lives in an external library, which COMMENT ON addresses
    // as EXTERNAL FUNCTION.
    const char* kind = function.RDB$MODULE_NAME.empty() ? "FUNCTION " : "EXTERNAL FUNCTION ";
    Comment(script, kind + name, function.RDB$DESCRIPTION);
    // External functions' arguments have no names to comment on.
    for (const CRdbFUNCTION_ARGUMENTS* argument : pass.catalogue.FunctionArguments(function.RDB$FUNCTION_NAME)) {
      // The package is compared for the same reason as with procedures. An argument without a
      // name, such as a function's return value, cannot be addressed and is passed over.
      if (argument->RDB$PACKAGE_NAME != function.RDB$PACKAGE_NAME || argument->RDB$ARGUMENT_NAME.empty()) continue;
      Comment(script, "PARAMETER " + name + "." + SqlName(argument->RDB$ARGUMENT_NAME), argument->RDB$DESCRIPTION);
    }
  }
}

}  // namespace

void WriteCommentScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Comments.sql");
  // The database's own description is in the first row of RDB$DATABASE; with no row read there is
  // nothing to index, and the script goes on with the other objects.
  if (!pass.catalogue.m_RDB$DATABASE.empty()) Comment(script, "DATABASE", pass.catalogue.m_RDB$DATABASE[0].RDB$DESCRIPTION);
  CommentRelations(pass, script);
  CommentSchemaObjects(pass, script);
  CommentRoutines(pass, script);
  // Written even when no object had a description, so the script then holds this statement alone.
  script.Write("COMMIT;\n");
  script.Close();
}
