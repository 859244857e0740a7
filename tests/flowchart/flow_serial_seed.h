// The serial-line design seeded into the flowchart part-tree corpus, shared
// by its corpus test and its seed writer.
#pragma once

#include "flow_serial_support.h"
#include "model/parts/part_records.h"
#include <filesystem>
#include <fstream>
#include <iterator>

namespace flow_serial_seed {

inline std::string SeedPath() { return std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/flowtree/flowchart_serial"; }

} // namespace flow_serial_seed
