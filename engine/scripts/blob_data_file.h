// The blob data files of one table: records of a 32-bit little-endian length
// and the blob's bytes, loaded back by the function library's DATAFILE2BLOB
// under the name the script set declares it by.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Appends load, the SQL call of a loading function, such that a NULL from it
// (its data is gone or damaged) fails the statement with the text of the
// SQL string missing, rather than storing NULL where the original has a blob.
void AppendLoadOrFail(std::string& out, const std::string& load, const std::string& missing);

class BlobDataFiles {
 public:
  // folder: the table's own blob folder, an absolute path with '/' or the
  // platform's separator; scriptName: the same folder as the scripts name it
  // to the loader, with the separator its files' names follow (BlobFolderName).
  BlobDataFiles(std::string folder, std::string scriptName, std::string loaderName);
  // A file still open here belongs to a table that is ending on an error
  // already; its close is not checked.
  ~BlobDataFiles();
  BlobDataFiles(const BlobDataFiles&) = delete;
  BlobDataFiles& operator=(const BlobDataFiles&) = delete;

  // Where a blob went: the number of its file and its offset there.
  struct Place {
    uint32_t file;
    uint32_t offset;
  };
  // Appends one blob and appends to out the SQL value that loads it back. A
  // file that cannot be made or written ends the run (output_failure.h): a
  // blob lost there must never turn into a NULL the rebuild takes as sound.
  Place Append(const uint8_t* bytes, uint32_t length, std::string& out);
  // The files' path up to their number, as the scripts name them.
  std::string PathStem() const;
  // The longest name the scripts give one of the files.
  std::string LongestPath() const;
  // Checked: the close writes what is still buffered.
  void Close();

 private:
  void OpenNext();
  void Abandon();

  std::string folder_;
  std::string scriptName_;
  std::string loaderName_;
  std::FILE* file_ = nullptr;
  uint32_t number_ = 0;
  uint32_t offset_ = 0;
  std::string path_;
  std::string pathLiteral_;
};
