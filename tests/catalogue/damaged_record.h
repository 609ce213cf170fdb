// Cutting one stored record of a system relation short in a copy of a real
// file, the way a torn write leaves it: the slot still names the record, but
// its packed bytes end early.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace catalogue_test {

// Shortens, in file, the first record of system relation relationId whose
// decoded bytes satisfy wanted, to its header and one packed byte. False
// when no record matched.
bool CutRecordShort(const std::filesystem::path& file, uint16_t relationId,
                    const std::function<bool(std::string_view decoded)>& wanted);

}  // namespace catalogue_test
