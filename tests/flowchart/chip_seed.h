// The chip design seeded into the flowchart part-tree corpus, shared by its
// corpus test and its seed writer.
#pragma once

#include "chip_support.h"
#include "components/earth.h"
#include "components/resistor.h"
#include "model/parts/part_records.h"
#include <filesystem>
#include <fstream>
#include <iterator>

namespace chip_seed {

inline std::string SeedPath() { return std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/flowtree/chip_wired"; }

} // namespace chip_seed
