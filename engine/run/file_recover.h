// One whole recovery run: from the input file to the recovered folder.
#pragma once

#include <cstdint>

#include "vorldll.h"

int32_t RunFileRecover(const char* inputPath, const char* outputFolder, StatusCallback status,
                       ProgressCallback progress, void* context, const char* logFilePath);

// Where the host's cancel byte lies; the engine only reads it.
void UseCancelFlag(volatile const unsigned char* flag);
