// The on-disk structure version recorded in a database's first page.
#pragma once

#include "platform/read_only_file.h"
#include "run/run_state.h"

OdsVersion ReadOdsVersion(const platform::ReadOnlyFile& file);
