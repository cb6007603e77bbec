#include "persistence/row_table.h"

namespace mervane {

void RegisterMissionRows(RowRegistry&) {}

}  // namespace mervane
