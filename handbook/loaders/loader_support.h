#pragma once

// What the handbook file's loaders share: reading attributes the handbook's
// way and the category-list operations. They walk the elements with the
// helpers of xml/element_walk.h.

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "mervane/interfaces.h"
#include "mervane/xml/xml_parser.h"
#include "xml/element_walk.h"

namespace mervane {

// What service->FindObject and FindPaintScheme answer for the CLSID in the
// attribute `name`; the library's own service is asked with the text in place.
MVNPtr<IShared> FindObjectNamedBy(XMLparser& parser, IWLService* service, const char* name);
MVNPtr<IPaintScheme> FindPaintSchemeNamedBy(XMLparser& parser, IWLService* service, const char* name);
// FindObjectNamedBy as the interface T (ICategory, ILauncherSpecification,
// IPayloadSpecification or IUnitSpecification); empty when it is none.
template <class T>
MVNPtr<T> FindObjectNamedByAs(XMLparser& parser, IWLService* service, const char* name);

// True for the library's own service, whose lookups answer the same until
// something is registered; false for any other, derived ones included.
bool IsOwnService(IWLService* service);

// Flags are set only by exactly "yes"; anything else leaves them as they are.
void ReadYesFlag(XMLparser& parser, const char* name, bool& flag);
// Absent or empty attributes read as 0.
std::int32_t ReadLong(XMLparser& parser, const char* name);
float ReadFloat(XMLparser& parser, const char* name);
double ReadDouble(XMLparser& parser, const char* name);

// A pylon number written as element text: leading blanks and one sign, then
// digits up to the first other character; no digits give 0, and a number
// beyond the 32-bit range clamps to its end.
std::int32_t ParsePylonNumber(std::string_view text);

// Narrows into the float range, so that no value reaches an undefined
// conversion; NaN stays NaN.
float ClampToFloat(double value) noexcept;

// Runs the task loader that `create` makes on the child `name`, when there
// is one, for the category with that world type id; its answer is not used.
void LoadTaskChild(XMLparser& parser, IWLService* service, const char* name, IXMLNodeTaskLoader* (*create)(),
                   std::int32_t categoryId);

// Answers, after one pass over a task list, what a search of it from the
// front for a world id would.
class FirstTaskById {
public:
    explicit FirstTaskById(ITasks& tasks);

    MVNPtr<ITask> operator()(std::int32_t worldId) const;

private:
    std::unordered_map<std::int32_t, MVNPtr<ITask>> first_;
};

// Reads the "Task" children of a "DefaultTasks" child, when there is one:
// `find` answers the task for each "WorldID", and a found task joins
// `defaults`. Without the element the list stays as it is.
template <class Find>
void ReadDefaultTasks(XMLparser& parser, ITasks& defaults, const Find& find)
{
    if (!EnterChild(parser, "DefaultTasks"))
        return;
    ForEachChild(parser, "Task", [&] {
        const MVNPtr<ITask> task = find(ReadLong(parser, "WorldID"));
        if (task)
            defaults.Add(task.get());
    });
    parser.pop();
}

// Appends every item of `source`, in order.
void AppendTasks(ITasks& target, ITasks& source);

// Base of the loaders that give specifications categories.
class CDefaultCategoriesLoader {
public:
    // A new list of the categories the "Category" children of the current
    // element name by "CLSID"; names of no category are left out.
    static bool ReadCategories(XMLparser& parser, IWLService* service, MVNPtr<ICategories>& out);
    // Links the specification and each category of the list both ways.
    static bool ApplyDefaultCategories(IWorldObjectSpecification* specification, ICategories* categories);
    // The section's categories (when there are any), then those of the
    // "Category" children of the current element.
    static void ApplyCategories(XMLparser& parser, IWLService* service, IWorldObjectSpecification* specification,
                                const MVNPtr<ICategories>& defaults);
    // ReadCategories on the child `name`, when there is one; empty otherwise.
    static MVNPtr<ICategories> ReadCategoriesChild(XMLparser& parser, IWLService* service, const char* name);
};

// Base of the loaders that give aircraft runway categories.
class CRWCategoriesLoader {
public:
    static bool ApplyRWCategories(ICategories* source, ICategories* target);
};

}  // namespace mervane
