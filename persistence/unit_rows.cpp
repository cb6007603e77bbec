#include "persistence/row_table.h"

namespace mervane {

// The rows of this family join here.
void RegisterUnitRows(RowRegistry&) {}

}  // namespace mervane
