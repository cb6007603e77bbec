#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mervane/interfaces.h"

namespace mervane {

// The unit types and paint schemes that country listings name, each held
// once and known by its number: a listing stores numbers, so reading it
// neither counts references nor touches the objects themselves. The
// listings of one load share one table.
class ListedObjects {
public:
    std::uint32_t AddUnit(IUnitSpecification* unit);
    std::uint32_t AddPaintScheme(IPaintScheme* scheme);

    IUnitSpecification* Unit(std::uint32_t number) const { return units_.at(number).get(); }
    IPaintScheme* PaintScheme(std::uint32_t number) const { return schemes_.at(number).get(); }
    std::size_t UnitCount() const noexcept { return units_.size(); }
    std::size_t PaintSchemeCount() const noexcept { return schemes_.size(); }

private:
    std::vector<MVNPtr<IUnitSpecification>> units_;
    std::vector<MVNPtr<IPaintScheme>> schemes_;
};

// What the handbook lists for a country, as read: its unit types group by
// group, each with the paint schemes listed for it, by their numbers in the
// shared table. A country turns it into its lists only when they are first
// asked for: most countries of a large handbook are never asked, and
// reading into flat records keeps a load sequential.
class CountryListing {
public:
    explicit CountryListing(std::shared_ptr<const ListedObjects> objects);

    // The unit types added next belong to a group of this category.
    void BeginGroup(std::string categoryClsid);
    // A unit type of the current group (there must be one). A static one is
    // offered only among the static objects; `listsPaintSchemes` makes its
    // list of paint schemes even when no scheme is added to it.
    void AddUnit(std::uint32_t unit, bool isStatic, bool listsPaintSchemes);
    // A paint scheme of the unit type added last, which listed them.
    void AddPaintScheme(std::uint32_t scheme);

    bool Empty() const noexcept { return entries_.empty(); }

    // Room to make ahead: the next country of a handbook usually lists as
    // much as the last one.
    struct Sizes {
        std::size_t groups = 0;
        std::size_t entries = 0;
        std::size_t schemes = 0;
    };
    Sizes GetSizes() const noexcept { return {groups_.size(), entries_.size(), schemes_.size()}; }
    void Reserve(const Sizes& sizes);
    void ReleaseSpare();

private:
    friend class CCountrySpecification;

    struct Group {
        std::string categoryClsid;
        std::size_t firstEntry;
    };
    struct Entry {
        std::uint32_t unit;
        std::uint32_t schemeCount;
        bool isStatic;
        bool listsPaintSchemes;
    };

    std::shared_ptr<const ListedObjects> objects_;
    std::vector<Group> groups_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> schemes_;
};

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

    // Every operation answers as if each unit type of the listing had been
    // added, in order, to its group's list and the static objects' list
    // (the static ones only to the latter), and each paint scheme to the
    // unit type's list of paint schemes, right now.
    void TakeListing(std::unique_ptr<CountryListing> listing);

private:
    struct Lists;

    Lists& MadeLists();
    // Puts what the pending listing holds into lists, the unit lists or the
    // paint scheme lists, the first time either is asked for.
    void MakeUnitLists();
    void MakePaintSchemeLists();
    void ApplyUnits(const CountryListing& listing);
    void ApplyPaintSchemes(const CountryListing& listing);
    void DropListingOnceApplied() noexcept;

    // Both made when first needed: a country that lists nothing costs
    // little.
    std::unique_ptr<CountryListing> pending_;
    bool unitsPending_ = false;
    bool paintSchemesPending_ = false;
    std::unique_ptr<Lists> lists_;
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
