#include "firebird_root.h"

#include <fstream>
#include <stdexcept>

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// What the embedded engine reads from its root besides its two
// configuration files and the character sets. The server's own security
// database is not among them: an embedded connection takes the user name it
// is given without asking it.
constexpr const char* kLinkedEntries[] = {"firebird.msg", "plugins"};

// The character set module is copied, not linked: reached through a link,
// the server loads it but reports every character set beyond the built-in
// ones as not installed.
constexpr const char* kCharacterSetFiles[] = {"libfbintl.so", "fbintl.conf"};

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteConfig(const fs::path& file, const fs::path& udfFolder, const std::string& extraConfig) {
  std::string text = "# Private root for tests: function libraries from one folder only.\n"
                     "UdfAccess = Restrict " + udfFolder.string() + "\n" + extraConfig;
  if (!extraConfig.empty() && extraConfig.back() != '\n') text += '\n';
  WriteFile(file, text);
}

// The packaged plugins.conf with the UDR engine's module folder moved into
// the root: the server's plugin folder is fixed when it is built, whatever
// the root.
void WritePluginsConfig(const fs::path& file, const fs::path& udrFolder) {
  WriteFile(file,
            "# Private root for tests: UDR modules from one folder only.\n"
            "Plugin = UDR {\n"
            "\tModule = $(dir_plugins)/udr_engine\n"
            "\tConfig = UDR_config\n"
            "}\n"
            "Config = UDR_config {\n"
            "\tpath = " + udrFolder.string() + "\n"
            "}\n");
}

void CopyCharacterSets(const fs::path& installed, const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* file : kCharacterSetFiles) {
    if (!fs::exists(installed / file))
      throw std::runtime_error("installed Firebird lacks " + (installed / file).string());
    fs::copy_file(installed / file, folder / file, fs::copy_options::overwrite_existing);
  }
}

}  // namespace

FirebirdRoot::FirebirdRoot() : FirebirdRoot(Options{}) {}

FirebirdRoot::FirebirdRoot(const Options& options)
    : temp_(std::make_unique<TempDir>("kestrune-fbroot")) {
  root_ = temp_->path() / "root";
  work_ = temp_->path() / "work";
  for (const auto& folder : {root_, work_, UdfFolder(), UdrFolder(), root_ / "lock", root_ / "tmp"})
    fs::create_directories(folder);

  const fs::path home = InstalledFirebirdHome();
  for (const char* entry : kLinkedEntries) {
    const fs::path target = home / entry;
    if (!fs::exists(target))
      throw std::runtime_error("installed Firebird lacks " + target.string());
    fs::create_symlink(target, root_ / entry);
  }
  CopyCharacterSets(home / "intl", root_ / "intl");
  WriteConfig(root_ / "firebird.conf", UdfFolder(), options.extraConfig);
  WritePluginsConfig(root_ / "plugins.conf", UdrFolder());

  if (!options.udfLibrary.empty()) {
    if (!fs::is_regular_file(options.udfLibrary))
      throw std::runtime_error("function library not built: " + options.udfLibrary.string());
    const fs::path name = options.installedName.empty() ? options.udfLibrary.filename()
                                                        : fs::path(options.installedName);
    fs::copy_file(options.udfLibrary, UdfFolder() / name, fs::copy_options::overwrite_existing);
    // The same library is the module of the array loading procedure.
    fs::copy_file(options.udfLibrary, UdrFolder() / name, fs::copy_options::overwrite_existing);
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
