#include "scripts/loader_functions.h"

#include "scripts/generated_name.h"
#include "scripts/sql_name.h"

LoaderFunctions ChooseLoaderFunctions(std::set<std::string> takenNames, size_t nameLimit) {
  LoaderFunctions loaders;
  // UniqueName adds each answer to the set, so the four also differ from one another. The set is a
  // copy, so the caller's stays as it was. If HEX2BLOB is taken, the first becomes HEX2BLOB_1.
  for (std::string* name : {&loaders.hexToBlob, &loaders.appendHex, &loaders.fileToBlob, &loaders.dataFileToBlob}) {
    *name = UniqueName(*name, "", nameLimit, takenNames);
  }
  return loaders;
}

std::string LoaderFunctionDeclarations(const LoaderFunctions& loaders) {
  const std::string path = "  CSTRING(" + std::to_string(kLoaderPathBytes) + ") CHARACTER SET NONE, \n";
  return "\n"
         "DECLARE EXTERNAL FUNCTION " + SqlName(loaders.hexToBlob) + " \n"
         "  CSTRING(32767) CHARACTER SET NONE, \n"
         "  BLOB \n"
         "  RETURNS PARAMETER 2 \n"
         "  ENTRY_POINT 'udf_hex2blob' MODULE_NAME 'vorl_udf.dll'; \n"
         "DECLARE EXTERNAL FUNCTION " + SqlName(loaders.appendHex) + " \n"
         "  BLOB, \n"
         "  CSTRING(32767) CHARACTER SET NONE, \n"
         "  BLOB \n"
         "  RETURNS PARAMETER 3 \n"
         "  ENTRY_POINT 'udf_blob_append_hex' MODULE_NAME 'vorl_udf.dll'; \n"
         "DECLARE EXTERNAL FUNCTION " + SqlName(loaders.fileToBlob) + " \n"
         + path +
         "  BLOB \n"
         "  RETURNS PARAMETER 2 \n"
         "  ENTRY_POINT 'udf_file2blob' MODULE_NAME 'vorl_udf.dll';\n"
         "DECLARE EXTERNAL FUNCTION " + SqlName(loaders.dataFileToBlob) + " \n"
         + path +
         "  CSTRING(12) CHARACTER SET NONE,\n"
         "  BLOB \n"
         "  RETURNS PARAMETER 3 \n"
         "  ENTRY_POINT 'udf_datafile2blob' MODULE_NAME 'vorl_udf.dll';\n";
}

std::string LoaderFunctionRemovals(const LoaderFunctions& loaders) {
  std::string text;
  for (const std::string* name : {&loaders.hexToBlob, &loaders.appendHex, &loaders.fileToBlob, &loaders.dataFileToBlob}) {
    text += "DROP EXTERNAL FUNCTION " + SqlName(*name) + ";\n";
  }
  return text;
}
