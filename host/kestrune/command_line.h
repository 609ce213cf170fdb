// What the user asked of one kestrune run.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  std::string database;
  std::string outputFolder;
  std::optional<std::string> logFile;
  std::optional<std::string> blobFolder;
  std::optional<std::string> tableCommand;
  std::optional<std::string> delta;
  bool lowLevel = false;
  bool followFilePaths = false;
  bool versions = false;
  bool keepSuspectValues = false;
  bool anonymise = false;
  // Only read and count: the folder gets report.json and report.html alone.
  bool inspect = false;
  bool carve = false;       // database is a disk image to carve databases from
  bool carveFillStale = false;
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name; an error text when they are off.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error);

extern const char* const kUsageText;
