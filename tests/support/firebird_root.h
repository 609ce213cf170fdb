#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"

namespace kestrune::test {

// The servers tests make and rebuild databases with: the system's Firebird 3
// (ODS 12), and the Firebird 4 (ODS 13) and Firebird 5 (ODS 13.1) that
// scripts/install-firebird4.sh and install-firebird5.sh put into the build
// tree.
enum class FirebirdServer { kFirebird3, kFirebird4, kFirebird5 };

// A private Firebird root in a temporary folder. Its firebird.conf lets the
// server load function libraries from one folder of its own only, and its
// plugins.conf lets the UDR engine load modules from another; messages and
// plugins come from the installed Firebird, character sets are copied, and
// lock and sort files stay inside the root. Programs started with
// Environment() use the embedded engine under this root and never touch the
// system's configuration.
class FirebirdRoot {
 public:
  struct Options {
    // Copied into UdfFolder() and UdrFolder(); empty: leave them empty, as a
    // server would be before the wizard installs the library.
    std::filesystem::path udfLibrary = BuiltUdfLibrary();
    // The file name it gets there. The wizard installs the library under the
    // module name the scripts declare; empty keeps the built file's name.
    std::string installedName = "vorl_udf.dll";
    // Lines appended to the root's firebird.conf, one setting each, for tests
    // that need the server to keep or write out pages in a particular way.
    std::string extraConfig;
    // Whose engine, tools and files the root is made of.
    FirebirdServer server = FirebirdServer::kFirebird3;
  };

  // A Firebird 4 root, the other options as default.
  static Options Firebird4Options();
  // A Firebird 5 root, the other options as default.
  static Options Firebird5Options();

  FirebirdRoot();  // with default Options
  explicit FirebirdRoot(const Options& options);
  FirebirdRoot(const FirebirdRoot&) = delete;
  FirebirdRoot& operator=(const FirebirdRoot&) = delete;

  FirebirdServer Server() const { return server_; }
  // The folder FIREBIRD points at.
  const std::filesystem::path& Root() const { return root_; }
  // The only folder the server loads function libraries from.
  std::filesystem::path UdfFolder() const { return root_ / "UDF"; }
  // Lets the function library in UdfFolder() read the blob data files under
  // the recovered folder, as the wizard does for its run, in place of the
  // folder a rebuild before named.
  void LetFunctionsRead(const std::filesystem::path& recoveredFolder) const;
  // The only folder the UDR engine loads modules from.
  std::filesystem::path UdrFolder() const { return root_ / "udr"; }
  // A scratch folder beside the root for databases and scripts of a test.
  const std::filesystem::path& WorkFolder() const { return work_; }
  // FIREBIRD, FIREBIRD_LOCK and FIREBIRD_TMP for child processes.
  std::vector<std::pair<std::string, std::string>> Environment() const;
  // The isql of this root's server.
  std::filesystem::path Isql() const { return IsqlProgram(server_); }

  // The installed Firebird files the root is made from.
  static std::filesystem::path InstalledFirebirdHome(FirebirdServer server = FirebirdServer::kFirebird3);
  static std::filesystem::path IsqlProgram(FirebirdServer server = FirebirdServer::kFirebird3);
  // The folder of the server's programs: isql4, gbak4, gfix4 and gstat4 for
  // Firebird 4, isql5, gbak5 and fbsvcmgr5 for Firebird 5.
  static std::filesystem::path ProgramFolder(FirebirdServer server);
  // The server function library built with this tree.
  static std::filesystem::path BuiltUdfLibrary();

 private:
  FirebirdServer server_;
  std::unique_ptr<TempDir> temp_;
  std::filesystem::path root_;
  std::filesystem::path work_;
};

}  // namespace kestrune::test
