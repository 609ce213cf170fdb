// The server functions of the function library that the table scripts load
// blobs with. A script of their own declares them before the tables and
// another drops them after the last script, so the rebuilt database keeps
// nothing of them; where the original database declares functions of the
// same names, the loaders take names of their own.
#pragma once

#include <cstddef>
#include <set>
#include <string>

struct LoaderFunctions {
  std::string hexToBlob = "HEX2BLOB";
  std::string appendHex = "BLOB_APPEND_HEX";
  std::string fileToBlob = "FILE2BLOB";
  std::string dataFileToBlob = "DATAFILE2BLOB";
};

// The longest path the file loaders take, in bytes: the most Firebird allows
// a CSTRING argument, so that a blob folder outside the recovered folder,
// named by its absolute path, fits however deep it lies.
inline constexpr size_t kLoaderPathBytes = 32767;

// The usual names, each followed by _1, _2 ... where it is taken.
LoaderFunctions ChooseLoaderFunctions(std::set<std::string> takenNames, size_t nameLimit);

// The declarations; text arguments in CHARACTER SET NONE, so that their
// lengths hold under every default character set.
std::string LoaderFunctionDeclarations(const LoaderFunctions& loaders);
std::string LoaderFunctionRemovals(const LoaderFunctions& loaders);
