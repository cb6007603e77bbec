#include "handbook/country_specification.h"

#include "core/concrete_collections.h"
#include "core/list_search.h"
#include "handbook/country_creation.h"
#include "handbook/world_service.h"

namespace mervane {

CCountrySpecification::CCountrySpecification()
{
    Name = "Unknown Country";
    ShortName = "Unknown";
}

CCountrySpecification::~CCountrySpecification() = default;

bool CCountrySpecification::FinalConstruct()
{
    callSigns_ = MakeInstance<CCallSigns>();
    boardNumRange_ = MakeInstance<CPlaneBoardNumRange>();
    Flag = MakeInstance<CFlag>();
    return true;
}

MVNPtr<ICountry> CCountrySpecification::CreateCountry()
{
    MVNPtr<ICountry> country(mervane::CreateCountry(), adopt);
    country->Specification = this;
    return country;
}

MVNPtr<IUnitSpecifications> CCountrySpecification::GetUnitSpecificationsByCategoryId(std::int32_t categoryId)
{
    const MVNPtr<ICategory> category = GetWorldService()->FindCategoryById(categoryId);
    if (!category)
        return {};
    return GetUnitSpecifications(category->CLSID);
}

MVNPtr<IUnitSpecifications> CCountrySpecification::GetUnitSpecifications(std::string categoryClsid)
{
    const auto found = unitSpecifications_.find(categoryClsid);
    if (found != unitSpecifications_.end())
        return found->second;
    MVNPtr<IUnitSpecifications> list = MakeInstance<CUnitSpecifications>();
    unitSpecifications_.emplace(std::move(categoryClsid), list);
    return list;
}

MVNPtr<ICallSigns> CCountrySpecification::GetCallSigns()
{
    return callSigns_;
}

// A null unit type is a key like any other.
MVNPtr<IPaintSchemes> CCountrySpecification::GetPaintSchemes(IUnitSpecification* specification)
{
    const MVNPtr<IUnitSpecification> key(specification);
    const auto found = paintSchemes_.find(key);
    if (found != paintSchemes_.end())
        return found->second;
    MVNPtr<IPaintSchemes> list = MakeInstance<CColorSchemes>();
    paintSchemes_.emplace(key, list);
    return list;
}

// Each task once, in the order the unit types first name it, so the answer
// is the same from run to run.
MVNPtr<ITasks> CCountrySpecification::GetTasks(std::int32_t categoryId)
{
    const MVNPtr<IUnitSpecifications> units = GetUnitSpecificationsByCategoryId(categoryId);
    if (!units)
        return {};
    MVNPtr<ITasks> result = MakeInstance<CTasks>();
    for (std::int32_t i = 1; i <= units->GetCount(); ++i) {
        const MVNPtr<ITasks> tasks = units->GetItem(i)->GetTasks();
        for (std::int32_t j = 1; j <= tasks->GetCount(); ++j)
            result->Add(tasks->GetItem(j).get());
    }
    return result;
}

MVNPtr<IPlaneBoardNumRange> CCountrySpecification::GetPlaneBoardNumRange()
{
    return boardNumRange_;
}

CFlag::~CFlag() = default;

CCallSign::~CCallSign() = default;

CCallSigns::~CCallSigns() = default;

CPlaneBoardNumRange::CPlaneBoardNumRange()
{
    Max = 999;
    Min = 0;
}

CPlaneBoardNumRange::~CPlaneBoardNumRange() = default;

bool CPlaneBoardNumRange::Contains(std::int32_t number)
{
    return number <= Max && number >= Min;
}

CCountrySpecifications::~CCountrySpecifications() = default;

MVNPtr<ICountrySpecification> CCountrySpecifications::Find(std::string clsid)
{
    return FirstWithCLSID(Entries(), clsid);
}

MVNPtr<ICountrySpecification> CCountrySpecifications::FindByName(std::string name)
{
    return FirstMatch(Entries(),
                      [&name](const MVNPtr<ICountrySpecification>& country) { return country->Name == name; });
}

ICountrySpecifications* CreateCountrySpecifications()
{
    return CreateInstance<CCountrySpecifications>();
}

}  // namespace mervane
