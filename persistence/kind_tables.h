#pragma once

// Which table a stored reference points into. A reference that may lead to
// objects of several types names the category that chose the table ("CATID")
// beside the ID; these are the tables of categories each kind of reference
// may name, walked in ascending order of the CLSID text.

#include <cstdint>
#include <span>
#include <string_view>

#include "world/category_kinds.h"
#include "mervane/interfaces.h"

namespace mervane {

using KindTable = std::span<const CategoryEntry>;

// Planes, helicopters, ground vehicles, ships, fortifications, heliports.
KindTable UnitCategoryKinds();
// Airports, ships, heliports: what a route may depart from or arrive at.
KindTable AirbaseCategoryKinds();
// Every fixed category but the static objects.
KindTable WorldObjectCategoryKinds();
// The group categories a country stores, in ascending kind.
KindTable GroupCategoryClsids();

// The entry of `table` whose CLSID is exactly `clsid`; null when none is.
const CategoryEntry* FindKind(KindTable table, std::string_view clsid);

// Whether the object is of the type that kind's table holds.
bool IsOfKind(CategoryKind kind, IShared* object);

// The entry under which the object is stored: the first entry whose category
// its specification lists and whose type it is. An object whose
// specification lists none of them (a group, a target point, a land object
// filed under a category of its own) takes the entry of its own type, so a
// save never loses an object it reaches. Null when the table has no entry
// for the object's type. An object without specification (a launcher, or
// one whose specification a caller cleared) is filed by its type alone.
const CategoryEntry* ChooseKind(KindTable table, IWorldObject& object);

}  // namespace mervane
