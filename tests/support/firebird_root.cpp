#include "firebird_root.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// What the embedded engine of Firebird 3 reads from its root besides its two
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

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The installed server's settings without its own function access line.
std::string InstalledSettings(const fs::path& config) {
  std::istringstream in(ReadFile(config));
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.compare(first, 9, "UdfAccess") == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

void WriteConfig(const fs::path& file, const std::string& installedSettings, const fs::path& udfFolder,
                 const std::string& extraConfig) {
  std::string text = installedSettings +
                     "# Private root for tests: function libraries from one folder only.\n"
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

// Firebird 4 refuses a plugin whose real path is not the path it loaded it
// by, so its plugins are real files of the root: hard links where the file
// system allows them, copies elsewhere.
void LinkOrCopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    if (entry.is_directory()) {
      LinkOrCopyTree(entry.path(), target);
      continue;
    }
    const fs::path file = fs::canonical(entry.path());
    std::error_code failed;
    fs::create_hard_link(file, target, failed);
    if (failed) fs::copy_file(file, target, fs::copy_options::overwrite_existing);
  }
}

void RequireInstalled(const fs::path& file, FirebirdServer server) {
  if (fs::exists(file)) return;
  if (server == FirebirdServer::kFirebird4)
    throw std::runtime_error("Firebird 4 is not installed: " + file.string() +
                             " is missing; run scripts/install-firebird4.sh " + KESTRUNE_FIREBIRD4_ROOT);
  if (server == FirebirdServer::kFirebird5)
    throw std::runtime_error("Firebird 5 is not installed: " + file.string() +
                             " is missing; run scripts/install-firebird5.sh " + KESTRUNE_FIREBIRD5_ROOT + " " +
                             KESTRUNE_FIREBIRD4_ROOT);
  throw std::runtime_error("installed Firebird lacks " + file.string());
}

}  // namespace

FirebirdRoot::FirebirdRoot() : FirebirdRoot(Options{}) {}

FirebirdRoot::FirebirdRoot(const Options& options)
    : server_(options.server), temp_(std::make_unique<TempDir>("kestrune-fbroot")) {
  // Named without links on the way, for Firebird 4's plugins.
  const fs::path base = fs::canonical(temp_->path());
  root_ = base / "root";
  work_ = base / "work";
  const fs::path home = InstalledFirebirdHome(server_);
  RequireInstalled(IsqlProgram(server_), server_);
  for (const auto& folder : {root_, work_, UdfFolder(), UdrFolder(), root_ / "lock", root_ / "tmp"})
    fs::create_directories(folder);

  std::string installedSettings;
  if (server_ == FirebirdServer::kFirebird3) {
    for (const char* entry : kLinkedEntries) {
      RequireInstalled(home / entry, server_);
      fs::create_symlink(home / entry, root_ / entry);
    }
  } else {
    for (const char* entry : {"firebird.conf", "firebird.msg", "plugins"}) RequireInstalled(home / entry, server_);
    LinkOrCopyTree(home / "plugins", root_ / "plugins");
    fs::copy_file(home / "firebird.msg", root_ / "firebird.msg");
    // Its engine, mode and security database as installed.
    installedSettings = InstalledSettings(home / "firebird.conf");
  }
  if (server_ == FirebirdServer::kFirebird5) {
    // Its character set module has another name, and its time zones are
    // its own.
    LinkOrCopyTree(home / "intl", root_ / "intl");
    LinkOrCopyTree(home / "tzdata", root_ / "tzdata");
  } else {
    CopyCharacterSets(home / "intl", root_ / "intl");
  }
  WriteConfig(root_ / "firebird.conf", installedSettings, UdfFolder(), options.extraConfig);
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

void FirebirdRoot::LetFunctionsRead(const fs::path& recoveredFolder) const {
  // As named, for the scripts' paths, and without links.
  const fs::path named = fs::absolute(recoveredFolder).lexically_normal();
  WriteFile(UdfFolder() / "vorl_udf.folders", named.string() + "\n" + fs::canonical(named).string() + "\n");
}

std::vector<std::pair<std::string, std::string>> FirebirdRoot::Environment() const {
  return {{"FIREBIRD", root_.string()},
          {"FIREBIRD_LOCK", (root_ / "lock").string()},
          {"FIREBIRD_TMP", (root_ / "tmp").string()}};
}

FirebirdRoot::Options FirebirdRoot::Firebird4Options() {
  Options options;
  options.server = FirebirdServer::kFirebird4;
  return options;
}

FirebirdRoot::Options FirebirdRoot::Firebird5Options() {
  Options options;
  options.server = FirebirdServer::kFirebird5;
  return options;
}

fs::path FirebirdRoot::InstalledFirebirdHome(FirebirdServer server) {
  switch (server) {
    case FirebirdServer::kFirebird4: return KESTRUNE_FIREBIRD4_ROOT;
    case FirebirdServer::kFirebird5: return KESTRUNE_FIREBIRD5_ROOT;
    case FirebirdServer::kFirebird3: break;
  }
  return KESTRUNE_FIREBIRD_HOME;
}

fs::path FirebirdRoot::IsqlProgram(FirebirdServer server) {
  switch (server) {
    case FirebirdServer::kFirebird4: return ProgramFolder(server) / "isql4";
    case FirebirdServer::kFirebird5: return ProgramFolder(server) / "isql5";
    case FirebirdServer::kFirebird3: break;
  }
  return KESTRUNE_ISQL_PROGRAM;
}

fs::path FirebirdRoot::ProgramFolder(FirebirdServer server) {
  switch (server) {
    case FirebirdServer::kFirebird4: return KESTRUNE_FIREBIRD4_BIN;
    case FirebirdServer::kFirebird5: return KESTRUNE_FIREBIRD5_BIN;
    case FirebirdServer::kFirebird3: break;
  }
  return fs::path(KESTRUNE_ISQL_PROGRAM).parent_path();
}

fs::path FirebirdRoot::BuiltUdfLibrary() { return KESTRUNE_UDF_LIBRARY; }

}  // namespace kestrune::test
