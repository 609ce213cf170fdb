// The name of a run's output folder: the output folder, the input file's
// name and the moment of the run, e.g. "out/Recovered EMPLOYEE.GDB 2-Dec-08 09.56.26".
#pragma once

#include <string>

#include "platform/platform.h"

std::string RecoveredFolderName(const std::string& outputFolder, const std::string& inputPath,
                                const platform::LocalTime& when);
