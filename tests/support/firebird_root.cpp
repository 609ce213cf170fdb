#include "firebird_root.h"

#include <fstream>
#include <stdexcept>

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// What the embedded engine reads from its root besides firebird.conf. The
// server's own security database is not among them: an embedded connection
// takes the user name it is given without asking it.
constexpr const char* kLinkedEntries[] = {"firebird.msg", "plugins.conf", "plugins", "intl"};

void WriteConfig(const fs::path& file, const fs::path& udfFolder) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "# Private root for tests: function libraries from one folder only.\n"
      << "UdfAccess = Restrict " << udfFolder.string() << "\n";
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

FirebirdRoot::FirebirdRoot() : FirebirdRoot(Options{}) {}

FirebirdRoot::FirebirdRoot(const Options& options)
    : temp_(std::make_unique<TempDir>("kestrune-fbroot")) {
  root_ = temp_->path() / "root";
  work_ = temp_->path() / "work";
  for (const auto& folder : {root_, work_, UdfFolder(), root_ / "lock", root_ / "tmp"})
    fs::create_directories(folder);

  const fs::path home = InstalledFirebirdHome();
  for (const char* entry : kLinkedEntries) {
    const fs::path target = home / entry;
    if (!fs::exists(target))
      throw std::runtime_error("installed Firebird lacks " + target.string());
    fs::create_symlink(target, root_ / entry);
  }
  WriteConfig(root_ / "firebird.conf", UdfFolder());

  if (!options.udfLibrary.empty()) {
    if (!fs::is_regular_file(options.udfLibrary))
      throw std::runtime_error("function library not built: " + options.udfLibrary.string());
    const fs::path name = options.installedName.empty() ? options.udfLibrary.filename()
                                                        : fs::path(options.installedName);
    fs::copy_file(options.udfLibrary, UdfFolder() / name, fs::copy_options::overwrite_existing);
  }
}

std::vector<std::pair<std::string, std::string>> FirebirdRoot::Environment() const {
  return {{"FIREBIRD", root_.string()},
          {"FIREBIRD_LOCK", (root_ / "lock").string()},
          {"FIREBIRD_TMP", (root_ / "tmp").string()}};
}

fs::path FirebirdRoot::InstalledFirebirdHome() { return KESTRUNE_FIREBIRD_HOME; }

fs::path FirebirdRoot::IsqlProgram() { return KESTRUNE_ISQL_PROGRAM; }

fs::path FirebirdRoot::BuiltUdfLibrary() { return KESTRUNE_UDF_LIBRARY; }

}  // namespace kestrune::test
