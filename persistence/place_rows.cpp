#include "persistence/row_table.h"

namespace mervane {

// The rows of this family join here.
void RegisterPlaceRows(RowRegistry&) {}

}  // namespace mervane
