#pragma once

// What the rows of the forces, routes, units and world objects do with their
// context: store a reference, follow one back, read a stored value, walk the
// children of an item.

#include <cstdint>
#include <string>
#include <utility>

#include "persistence/context.h"
#include "xml/element_walk.h"
#include "mervane/interfaces.h"
#include "mervane/platform/com_error.h"
#include "mervane/platform/debug_output.h"
#include "platform/result_codes.h"

namespace mervane {

// The ID the object has in its own table, writing its item the first time;
// 0 for an empty pointer.
template <class T>
std::uint32_t WriteRef(CPersistenceContext& context, const MVNPtr<T>& object)
{
    std::uint32_t id = 0;
    if (object)
        context.WriteOnce(object, id);
    return id;
}

// The object stored under that ID in T's table; empty for 0, a missing item
// or an item whose row could not build its object.
template <class T>
MVNPtr<T> ReadRef(CPersistenceContext& context, std::int32_t id)
{
    MVNPtr<T> object;
    if (!context.ReadById(static_cast<std::uint32_t>(id), object))
        return {};
    return object;
}

// A stored reference of the current item; an absent one reads as 0.
inline std::uint32_t ReadId(XMLparser& parser, const char* name)
{
    std::int32_t id = 0;
    parser.get_attr(name, id);
    return static_cast<std::uint32_t>(id);
}

// Attributes of the current item; an absent one reads as 0 or false.
inline std::int32_t ReadLong(XMLparser& parser, const char* name)
{
    std::int32_t value = 0;
    parser.get_attr(name, value);
    return value;
}

inline bool ReadBool(XMLparser& parser, const char* name)
{
    bool value = false;
    parser.get_attr(name, value);
    return value;
}

inline float ReadFloat(XMLparser& parser, const char* name)
{
    float value = 0.0f;
    parser.get_attr(name, value);
    return value;
}

inline double ReadDouble(XMLparser& parser, const char* name)
{
    double value = 0.0;
    parser.get_attr(name, value);
    return value;
}

// Tells the debug output how a read took an item it could not take as stored.
inline void ReportRead(const std::string& what)
{
    DebugOutput("Mission reader: " + what + "\n");
}

// Refuses the whole document, naming the item at fault: a row that would
// leave the object graph in a state no save could store.
[[noreturn]] inline void RefuseDocument(const std::string& why)
{
    ReportRead(why);
    throw _com_error(kErrorFail);
}

// Refuses the save, naming the object at fault: a state the readers could
// not take back as it stands.
[[noreturn]] inline void RefuseSave(const std::string& why)
{
    DebugOutput("Mission writer: " + why + "\n");
    throw _com_error(kErrorFail);
}

// Writes one child element of the current item and comes back to the item.
template <class Fill>
void WriteRowChild(XMLparser& parser, const char* name, Fill&& fill)
{
    parser.create(name);
    std::forward<Fill>(fill)();
    parser.pop();
}

// A one-attribute reference child ("Country", "Group", "RoutePoint" ...).
inline void WriteIdChild(XMLparser& parser, const char* name, std::uint32_t id)
{
    parser.create(name).set_attr("ID", id).pop();
}

}  // namespace mervane
