/*
 * Gathers script text in memory and puts it on disk in one go when Write is called, while blob
 * records are appended to their data files at once. The offset AppendBlob returns is the one
 * LoadExpression needs to build the server call that reads the record back. Scripts are listed in
 * the run script in the order they were added, after the database script, because each of them
 * connects to the database that one creates.
 */
#include "recovered_folder.h"

#include <fstream>
#include <stdexcept>

#include "recovered_folder/folder_names.h"
#include "scripts/loader_functions.h"

namespace {

namespace fs = std::filesystem;
namespace names = recovered_folder;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

RecoveredFolder::RecoveredFolder(fs::path folder, std::string targetName)
    : folder_(std::move(folder)), targetName_(std::move(targetName)) {
  fs::create_directories(folder_);
}

fs::path RecoveredFolder::BlobDataFile(const std::string& table, unsigned number) const {
  return folder_ / names::kBlobFolder / table /
         (names::kBlobDataPrefix + std::to_string(number) + names::kBlobDataSuffix);
}

std::uint64_t RecoveredFolder::AppendBlob(const std::string& table, unsigned number,
                                          const std::string& bytes) {
  const fs::path path = BlobDataFile(table, number);
  fs::create_directories(path.parent_path());
  // A path seen for the first time starts at 0, and only this object's own appends are counted, so
  // the offsets hold only if the data file did not exist before the first append.
  std::uint64_t& size = blobFileSizes_[path];
  const std::uint64_t offset = size;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  const auto length = static_cast<std::uint32_t>(bytes.size());
  // The length goes out low byte first whatever the host's byte order: 1000 becomes e8 03 00 00.
  const char lengthField[4] = {static_cast<char>(length & 0xff), static_cast<char>(length >> 8 & 0xff),
                               static_cast<char>(length >> 16 & 0xff), static_cast<char>(length >> 24)};
  out.write(lengthField, 4);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
  // Counted after the stream check, so an append that throws does not move the next offset. A
  // 3-byte record at 0 puts the next one at 7.
  size += 4 + bytes.size();
  return offset;
}

std::string RecoveredFolder::LoadExpression(const std::string& table, unsigned number,
                                            std::uint64_t offset) const {
  return "DATAFILE2BLOB('" + BlobDataFile(table, number).string() + "', '" +
         std::to_string(offset) + "')";
}

void RecoveredFolder::AddScript(const std::string& name, const std::string& statements) {
  scripts_.emplace_back(name, statements);
}

std::string RecoveredFolder::ConnectLine() const {
  return "CONNECT '" + targetName_ + "';\n";
}

void RecoveredFolder::Write() const {
  std::string runScript = names::kRunScriptUsage;
  runScript += names::kRunLinePrefix + std::string(names::kDatabaseScript) + "\n";
  WriteFile(folder_ / names::kDatabaseScript,
            "CREATE DATABASE '" + targetName_ + "';\nCOMMIT;\n" +
                LoaderFunctionDeclarations(LoaderFunctions{}));
  for (const auto& [name, statements] : scripts_) {
    WriteFile(folder_ / name, ConnectLine() + statements);
    runScript += names::kRunLinePrefix + name + "\n";
  }
  WriteFile(folder_ / names::kRunScript, runScript + names::kRunScriptUsage);
}
