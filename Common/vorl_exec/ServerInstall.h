// Where the database server's command-line SQL tool lives and which
// configuration root its engine reads.
#pragma once

#include <QString>

struct ServerInstall {
  // Folder of the tool, ending in a separator; empty when nothing was found.
  QString serverFolder;
  // The tool's file name in that folder; empty when the folder lacks it.
  QString toolName;
  // The server's root folder (firebird.conf, plugins, messages), ending in a
  // separator; empty when unknown.
  QString rootFolder;
  // The major on-disk structure version the server's engine writes, read from
  // the engine module in the root's plugins folder: 12 for Firebird 3, 13 for
  // Firebird 4; 0 when the root or its engine is unknown.
  int odsMajor = 0;

  bool IsFound() const { return !serverFolder.isEmpty(); }
  bool HasTool() const { return !toolName.isEmpty(); }
  QString ToolPath() const { return serverFolder + toolName; }
  // "Firebird 4 (ODS 13)"; empty when the engine is unknown.
  QString VersionText() const;
};
