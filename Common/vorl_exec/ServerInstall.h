// Where the database server's command-line SQL tool lives and which
// configuration root its engine reads.
#pragma once

#include <QString>

#include "EngineVersion.h"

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
  // The engine module's own version; unknown when its file carries none.
  EngineVersion engine{};

  bool IsFound() const { return !serverFolder.isEmpty(); }
  bool HasTool() const { return !toolName.isEmpty(); }
  QString ToolPath() const { return serverFolder + toolName; }
  // The minor on-disk structure version the engine writes: 1 for Firebird 5,
  // 0 otherwise and when its version is unknown.
  int OdsMinor() const { return EngineOdsMinor(engine); }
  // "Firebird 5.0.4 (ODS 13.1)"; "Firebird 4 (ODS 13)" when only the engine
  // module's name is known; empty when the engine is unknown.
  QString VersionText() const;
  // Whether this engine is newer than the other: by its on-disk structure,
  // then by its own version.
  bool IsNewerThan(const ServerInstall& other) const;
};
