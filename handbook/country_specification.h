#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "mervane/interfaces.h"

namespace mervane {

// The handbook entry of a country: names, flag, call signs, board numbers,
// the unit types it fields per category and the paint schemes it uses on
// each of them.
class CCountrySpecification : public ICountrySpecification {
public:
    CCountrySpecification();
    ~CCountrySpecification() override;

    bool FinalConstruct() override;

    MVNPtr<ICountry> CreateCountry() override;
    MVNPtr<IUnitSpecifications> GetUnitSpecificationsByCategoryId(std::int32_t categoryId) override;
    MVNPtr<IUnitSpecifications> GetUnitSpecifications(std::string categoryClsid) override;
    MVNPtr<ICallSigns> GetCallSigns() override;
    MVNPtr<IPaintSchemes> GetPaintSchemes(IUnitSpecification* specification) override;
    MVNPtr<ITasks> GetTasks(std::int32_t categoryId) override;
    MVNPtr<IPlaneBoardNumRange> GetPlaneBoardNumRange() override;

private:
    std::map<std::string, MVNPtr<IUnitSpecifications>> unitSpecifications_;
    // Hashed by the unit type's identity: a country of a large handbook keeps
    // a list for each of thousands of unit types.
    struct UnitHash {
        std::size_t operator()(const MVNPtr<IUnitSpecification>& unit) const noexcept
        {
            return std::hash<const IShared*>()(unit.Identity());
        }
    };
    std::unordered_map<MVNPtr<IUnitSpecification>, MVNPtr<IPaintSchemes>, UnitHash> paintSchemes_;
    MVNPtr<ICallSigns> callSigns_;
    MVNPtr<IPlaneBoardNumRange> boardNumRange_;
};

class CFlag : public IFlag {
public:
    ~CFlag() override;
};

// WorldTypeID holds the call sign's "ID".
class CCallSign : public ICallSign, public IWorldTypeIDKeeper {
public:
    ~CCallSign() override;
};

class CCallSigns : public ICallSigns {
public:
    ~CCallSigns() override;
};

// Board numbers 0 to 999, both included.
class CPlaneBoardNumRange : public IPlaneBoardNumRange {
public:
    CPlaneBoardNumRange();
    ~CPlaneBoardNumRange() override;

    bool Contains(std::int32_t number) override;
};

class CCountrySpecifications : public ICountrySpecifications {
public:
    ~CCountrySpecifications() override;

    MVNPtr<ICountrySpecification> Find(std::string clsid) override;
    MVNPtr<ICountrySpecification> FindByName(std::string name) override;
};

// The result holds one reference.
ICountrySpecifications* CreateCountrySpecifications();

}  // namespace mervane
