// The tests' scratch folder under the name the server tests know it by: one
// helper, the portable one that also runs under wine.
#pragma once

#include "scratch_folder.h"

namespace kestrune::test {

using TempDir = portable_test::ScratchFolder;

}  // namespace kestrune::test
