#include "persistence/row_table.h"

namespace mervane {

// The rows of this family join here.
void RegisterForcesRows(RowRegistry&) {}

}  // namespace mervane
