#pragma once

// The rows of the object-table documents, one per stored interface type.
//
// How a row is written and read (see persistence/context.h for the document):
// - The writer is called with the parser on the object's new item element,
//   whose "ID" is already set. It sets the item's attributes in their order
//   and writes every object it refers to with context.WriteOnce<U>(object,
//   id) before it stores that id as an unsigned attribute ("...ID").
// - The reader comes in two steps. `create` makes the object (it may read the
//   item's own attributes to choose what to make, never a reference) and
//   answers it, or an empty pointer when it cannot build one. The context then
//   enters the object in its cache at once, so references that lead back to
//   it find it, and calls `fill` (may be null) with the parser on the item:
//   it reads the rest, following references with context.ReadById<U>(id,
//   out). A fill answering false loses the object: the context forgets it and
//   hands out nothing.
// - Values go through the cursor's typed attribute operations: unsigned for
//   references, the signed reader for reading them back, US-English floats.
// - Errors raised inside a row (an empty MVNPtr, a failing document call)
//   travel to the serializer's entry point and fail the whole load or save.
//
// A family of rows adds its rows in one Register...Rows function defined
// beside them; RowTable() calls every family once. Adding rows to a family
// needs no change anywhere else:
//
//     bool WriteSkill(CPersistenceContext& context, ISkill& skill, std::uint32_t id);
//     MVNPtr<ISkill> CreateSkill(CPersistenceContext& context, std::uint32_t id);
//     void RegisterForcesRows(RowRegistry& rows) { rows.Add<ISkill>(WriteSkill, CreateSkill); }

#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "mervane/core/ptr.h"
#include "mervane/interfaces.h"

namespace mervane {

class CPersistenceContext;

// The registered types in their fixed order, with their row functions.
class RowRegistry {
public:
    struct Entry {
        std::type_index type;
        std::string table;
        std::string item;
        // Type-erased forms of the typed row functions; `object` is a T*.
        std::function<bool(CPersistenceContext&, void* object, std::uint32_t id)> write;
        std::function<MVNPtr<IShared>(CPersistenceContext&, std::uint32_t id)> create;
        std::function<bool(CPersistenceContext&, void* object, std::uint32_t id)> fill;
    };

    template <class T>
    using Writer = bool (*)(CPersistenceContext&, T&, std::uint32_t);
    template <class T>
    using Creator = MVNPtr<T> (*)(CPersistenceContext&, std::uint32_t);
    template <class T>
    using Filler = bool (*)(CPersistenceContext&, T&, std::uint32_t);

    // Stores the names of T, replacing earlier ones; new types go last.
    template <class T>
    void RegisterType(std::string table, std::string item)
    {
        Entry& entry = Slot(typeid(T));
        entry.table = std::move(table);
        entry.item = std::move(item);
    }

    // The row of T (a registered type), replacing an earlier one.
    template <class T>
    void Add(Writer<T> write, Creator<T> create, Filler<T> fill = nullptr)
    {
        Entry& entry = Slot(typeid(T));
        entry.write = [write](CPersistenceContext& context, void* object, std::uint32_t id) {
            return write(context, *static_cast<T*>(object), id);
        };
        entry.create = [create](CPersistenceContext& context, std::uint32_t id) -> MVNPtr<IShared> {
            return create(context, id);
        };
        if (fill) {
            entry.fill = [fill](CPersistenceContext& context, void* object, std::uint32_t id) {
                return fill(context, *static_cast<T*>(object), id);
            };
        } else {
            entry.fill = nullptr;
        }
    }

    // -1 for a type that is not registered.
    int IndexOf(std::type_index type) const;
    const Entry& At(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    Entry& Slot(std::type_index type);

    std::vector<Entry> entries_;
};

// The one table of the process, built on first use: the 38 types and every
// family's rows.
const RowRegistry& RowTable();
// The 38 types in their order, without rows: the start of every other table
// (tests make their own rows on it), so a type has one index in all.
RowRegistry StandardTypes();

// The families. Each is defined beside its rows.
void RegisterMissionRows(RowRegistry& rows);         // mission, campaign, stage
void RegisterWeatherRows(RowRegistry& rows);         // meteo and its parts
void RegisterGoalAndOptionRows(RowRegistry& rows);   // goal, conditions, options
void RegisterCoalitionRow(RowRegistry& rows);
void RegisterForcesRows(RowRegistry& rows);          // country, group, subgroup, commander, skill
void RegisterRouteRows(RowRegistry& rows);           // route, point, position, route task, task
void RegisterUnitRows(RowRegistry& rows);            // plane, car, ship, fortification, heliport, payload, weapon
void RegisterPlaceRows(RowRegistry& rows);           // airport, place, land object, world object, target info

}  // namespace mervane
