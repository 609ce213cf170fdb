#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Writes a small recovered folder by hand, in the layout the recovery engine
// produces: database.sql with the creation header and the engine's own
// server function declarations, further scripts that open with the connect
// line, blob data files under Blob/<table>/, and runme.bat listing the
// scripts.
class RecoveredFolder {
 public:
  explicit RecoveredFolder(std::filesystem::path folder,
                           std::string targetName = "Recovered_UDFTEST.FDB");

  const std::filesystem::path& Folder() const { return folder_; }
  // The database the scripts create, relative to the folder they run in.
  std::filesystem::path Database() const { return folder_ / targetName_; }

  std::filesystem::path BlobDataFile(const std::string& table, unsigned number) const;
  // Appends one record (32-bit length, then the bytes) and returns its offset.
  std::uint64_t AppendBlob(const std::string& table, unsigned number, const std::string& bytes);
  // The value a table script writes for that record.
  std::string LoadExpression(const std::string& table, unsigned number, std::uint64_t offset) const;

  // A script that starts with the connect line, followed by `statements`.
  void AddScript(const std::string& name, const std::string& statements);
  // Writes database.sql, the scripts and runme.bat.
  void Write() const;

 private:
  std::string ConnectLine() const;

  std::filesystem::path folder_;
  std::string targetName_;
  std::vector<std::pair<std::string, std::string>> scripts_;
  std::map<std::filesystem::path, std::uint64_t> blobFileSizes_;
};
