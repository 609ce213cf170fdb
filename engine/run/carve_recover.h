// A carving run: the databases found in an image, each assembled into a
// file of its own and recovered from that file as a normal run would.
#pragma once

#include <cstdint>
#include <string>

#include "vorldll.h"

int32_t RunCarveRecover(const char* imagePath, const char* outputFolder, bool fillStale, StatusCallback status,
                        ProgressCallback progress, void* context);

// The folder the last carving run made; empty when none.
const std::string& CarveFolderOfLastRun();
