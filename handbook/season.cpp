/*
 * Seasons and their precipitation lists. A season starts named "Unknown Season", with WorldID 0
 * and an empty list.
 */
#include "handbook/season.h"

#include "core/list_search.h"

namespace mervane {

CSeason::CSeason()
{
    Name = "Unknown Season";
}

CSeason::~CSeason() = default;

bool CSeason::FinalConstruct()
{
    WorldID = 0;
    precipitations_ = MakeInstance<CPrecipitations>();
    return true;
}

MVNPtr<IPrecipitations> CSeason::GetPrecipitations()
{
    return precipitations_;
}

CPrecipitation::~CPrecipitation() = default;

CPrecipitations::~CPrecipitations() = default;

MVNPtr<IPrecipitation> CPrecipitations::FindByID(std::int32_t worldId)
{
    // Answers with the first precipitation, in list order, whose WorldID matches.
    return FirstMatch(Entries(), [worldId](const MVNPtr<IPrecipitation>& precipitation) {
        return precipitation->WorldID == worldId;
    });
}

}  // namespace mervane
