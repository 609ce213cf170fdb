// The blob data files of one table: records of a 32-bit little-endian length
// and the blob's bytes, loaded back by the function library's DATAFILE2BLOB
// under the name the script set declares it by.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class BlobDataFiles {
 public:
  // folder: the table's own blob folder, an absolute path with '/' or the
  // platform's separator.
  BlobDataFiles(std::string folder, std::string loaderName);
  ~BlobDataFiles();
  BlobDataFiles(const BlobDataFiles&) = delete;
  BlobDataFiles& operator=(const BlobDataFiles&) = delete;

  // Appends one blob and appends to out the SQL value that loads it back;
  // false (nothing appended) when the file cannot be written.
  bool Append(const uint8_t* bytes, uint32_t length, std::string& out);
  void Close();

 private:
  bool OpenNext();

  std::string folder_;
  std::string loaderName_;
  std::FILE* file_ = nullptr;
  uint32_t number_ = 0;
  uint32_t offset_ = 0;
  std::string path_;
  std::string pathLiteral_;
};
