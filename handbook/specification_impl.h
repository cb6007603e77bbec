#pragma once

#include <map>

#include "core/concrete_collections.h"
#include "handbook/categories.h"
#include "world/create_unit.h"
#include "mervane/interfaces.h"

namespace mervane {

// The part every specification shares: name, CLSID, rate and categories.
template <class T>
class IWorldObjectSpecificationImpl : public T {
public:
    IWorldObjectSpecificationImpl() : categories_(CreateCategories(), adopt) { this->Name = "Unknown Specification"; }

    MVNPtr<ICategories> GetCategories() override { return categories_; }

protected:
    MVNPtr<ICategories> categories_;
};

// The part every unit specification shares: its tasks and the further
// specifications attached to it per category.
template <class T>
class IUnitSpecificationImpl : public IWorldObjectSpecificationImpl<T> {
public:
    bool FinalConstruct() override
    {
        tasks_ = MakeInstance<CTasks>();
        return true;
    }

    MVNPtr<ITasks> GetTasks() override { return tasks_; }

    // A null category is a key like any other.
    MVNPtr<IWorldObjectSpecifications> GetCategorySpecifications(ICategory* category) override
    {
        const MVNPtr<ICategory> key(category);
        const auto found = categorySpecifications_.find(key);
        if (found != categorySpecifications_.end())
            return found->second;
        MVNPtr<IWorldObjectSpecifications> list(CreateWorldObjectSpecifications(), adopt);
        categorySpecifications_.emplace(key, list);
        return list;
    }

    // The unit class follows the specification's kind.
    MVNPtr<IUnit> CreateUnit() override { return ::mervane::CreateUnit(static_cast<IShared*>(this)); }

protected:
    MVNPtr<ITasks> tasks_;
    std::map<MVNPtr<ICategory>, MVNPtr<IWorldObjectSpecifications>> categorySpecifications_;
};

}  // namespace mervane
