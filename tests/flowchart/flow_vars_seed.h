// The counting-loop design seeded into the flowchart part-tree corpus,
// shared by its corpus test and its seed writer.
#pragma once

#include "flow_vars_support.h"
#include "flowchart/flow_checkvar.h"
#include "flowchart/flow_increment.h"
#include "flowchart/flow_motor.h"
#include "flowchart/flow_output.h"
#include "flowchart/flow_variable.h"
#include "model/parts/part_records.h"
#include <filesystem>
#include <fstream>
#include <iterator>

namespace flow_vars_seed {

inline std::string SeedPath() { return std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/flowtree/flowchart_variables"; }

} // namespace flow_vars_seed
