// Finding the server's SQL tool, and where the function library goes.
#pragma once

#include "ServerInstall.h"
#include "ServerPlatform.h"

// The first installation whose folder holds the tool: the server roots in
// order, then the executable search path. Nothing found gives an empty result.
ServerInstall FindServerDirectory(const ServerPlatform::SearchPlaces& places);

// A folder the user picked: the tool's name is empty when the folder lacks it.
ServerInstall ServerInFolder(const QString& folder, const ServerPlatform::SearchPlaces& places);

// The server's function folder: every "<sep>bin<sep>" after the first
// character becomes "<sep>UDF<sep>", so ".../bin/" gives the sibling "UDF";
// a folder without it is its own function folder.
QString UdfTargetFolder(const QString& serverFolder);
