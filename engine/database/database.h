// The damaged database during a run: its chain of files, the page reader,
// the 32 system tables of its catalogue and the script passes.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/system_tables.h"
#include "database/database_file.h"
#include "records/data_page_index.h"
#include "schema_scripts/script_file.h"

constexpr int32_t kPageOutsideDatabase = -2000;
constexpr int32_t kReadFailed = -4;

class CDatabase {
 public:
  CDatabase();
  virtual ~CDatabase();
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;

  // Opens the file chain, checks the page size, opens the system tables and
  // maps the files. 0; -3 page size not valid; -4 the primary file cannot be
  // opened; kCancelled.
  int32_t Open(const char* inputPath, const char* outputFolder);
  // 0 when the page size at offset 16 of the primary file is usable; -2.
  int32_t CheckPageSize();
  // Reads count pages from firstPage into buffer (count x page size bytes) in
  // one request; pagesRead tells how many whole pages came. 0; -1 positioning
  // failed; -4 read failed; kCancelled; kPageOutsideDatabase.
  int32_t ReadPages(void* buffer, uint32_t firstPage, uint32_t count, uint32_t* pagesRead = nullptr);
  // 0, or -1 after an unexpected failure; every table is tried.
  int32_t OpenAllSystemTables();
  // Collects the relation ids of all RDB$PAGES rows.
  void EnumAllSystemTables();
  bool HasRelationId(uint16_t relationId) const { return relationIds_.test(relationId); }
  // A user table ready to read, or null. The caller owns it.
  std::unique_ptr<CTable> OpenTable(uint16_t relationId);
  void Close();

  // Low-level recovery: every data page of the file by relation id, found by
  // reading all pages once. 0, or kCancelled with the pages found so far kept.
  int32_t BuildDataPageIndex();
  // The scanned pages of a relation, or null (also when cancelled).
  const DataPageEntry* FindDataPages(uint32_t relationId) const;
  void ClearDataPageIndex();
  const DataPageIndex& DataPages() const { return dataPageIndex_; }

  // The script set and its twelve passes, in pass order.
  virtual int32_t Create();
  virtual int32_t CreateUDFs();
  virtual int32_t CreateExceptions();
  virtual int32_t CreateGenerators();
  virtual int32_t CreateDomains();
  virtual int32_t CreateTables();
  virtual int32_t CreateIndices();
  virtual int32_t CreateViews();
  virtual int32_t CreateProcedures();
  virtual int32_t CreateConstraints();
  virtual int32_t CreateRoles();
  virtual int32_t CreateGrants();
  virtual int32_t CreateTriggers();
  // Opens a pass's script: creates it, names it in the run script and writes
  // the connect line.
  ScriptFile BeginPassScript(const std::string& fileName);
  ScriptFile& RunScript() { return runScript_; }
  const std::string& ConnectLine() const { return connectLine_; }

  uint16_t PageSize() const { return pageSize_; }
  const std::vector<DatabaseFile>& Files() const { return files_; }
  bool IsMultiFileMapped() const { return multiFileMapped_; }
  const std::string& InputPath() const { return inputPath_; }
  const std::string& OutputFolder() const { return outputFolder_; }
  // The system table of a relation id 0..31; null for any other.
  CSysTable* SystemTable(uint16_t relationId);

  // The path after its last backslash; shared buffer, overwritten by the next call.
  static const char* FileNamePart(const char* path);

 private:
  int32_t OpenFileChain();
  void CloseFiles();
  // One past the last page the files hold on disk.
  uint64_t PagesOnDisk() const;
  void IndexDataPages(const uint8_t* pages, uint32_t firstPage, uint32_t count);

  std::vector<DatabaseFile> files_;
  bool multiFileMapped_ = false;

 public:
  // The catalogue, in relation id order.
  CRdbPAGES m_RDB$PAGES;
  CRdbDATABASE m_RDB$DATABASE;
  CRdbFIELDS m_RDB$FIELDS;
  CRdbINDEX_SEGMENTS m_RDB$INDEX_SEGMENTS;
  CRdbINDICES m_RDB$INDICES;
  CRdbRELATION_FIELDS m_RDB$RELATION_FIELDS;
  CRdbRELATIONS m_RDB$RELATIONS;
  CRdbVIEW_RELATIONS m_RDB$VIEW_RELATIONS;
  CRdbFORMATS m_RDB$FORMATS;
  CRdbSECURITY_CLASSES m_RDB$SECURITY_CLASSES;
  CRdbFILES m_RDB$FILES;
  CRdbTYPES m_RDB$TYPES;
  CRdbTRIGGERS m_RDB$TRIGGERS;
  CRdbDEPENDENCIES m_RDB$DEPENDENCIES;
  CRdbFUNCTIONS m_RDB$FUNCTIONS;
  CRdbFUNCTION_ARGUMENTS m_RDB$FUNCTION_ARGUMENTS;
  CRdbFILTERS m_RDB$FILTERS;
  CRdbTRIGGER_MESSAGES m_RDB$TRIGGER_MESSAGES;
  CRdbUSER_PRIVILEGES m_RDB$USER_PRIVILEGES;
  CRdbTRANSACTIONS m_RDB$TRANSACTIONS;
  CRdbGENERATORS m_RDB$GENERATORS;
  CRdbFIELD_DIMENSIONS m_RDB$FIELD_DIMENSIONS;
  CRdbRELATION_CONSTRAINTS m_RDB$RELATION_CONSTRAINTS;
  CRdbREF_CONSTRAINTS m_RDB$REF_CONSTRAINTS;
  CRdbCHECK_CONSTRAINTS m_RDB$CHECK_CONSTRAINTS;
  CRdbLOG_FILES m_RDB$LOG_FILES;
  CRdbPROCEDURES m_RDB$PROCEDURES;
  CRdbPROCEDURE_PARAMETERS m_RDB$PROCEDURE_PARAMETERS;
  CRdbCHARACTER_SETS m_RDB$CHARACTER_SETS;
  CRdbCOLLATIONS m_RDB$COLLATIONS;
  CRdbEXCEPTIONS m_RDB$EXCEPTIONS;
  CRdbROLES m_RDB$ROLES;

 private:
  ScriptFile runScript_;
  std::string connectLine_;
  std::string outputFolder_;
  std::string inputPath_;
  std::bitset<65536> relationIds_;
  DataPageIndex dataPageIndex_;
  uint16_t pageSize_ = 0;
};
