#pragma once

#include <string>

#include "mervane/interfaces.h"

namespace mervane {

// One-line summaries such as "Type A/3, Type B/1" of the units of visible
// groups, types in the order they first appear.
class CAssistant : public IAssistant {
public:
    ~CAssistant() override;

    std::string GetSubGroupSummary(ISubGroup* subGroup) override;
    std::string GetUnitsSummary(IUnits* units) override;
};

}  // namespace mervane
