/*
 * Implements the helpers the handbook loaders share: CLSID lookups from attributes, number
 * readers, pylon-number parsing, float narrowing, task-list helpers and category linking. Each
 * lookup asks the library's own CWorldService directly, with the attribute text viewed in place,
 * when the service is exactly that class, and goes through the IWLService interface otherwise.
 * Linking puts the category into the specification's list and the specification into the
 * category's list. A category without a list is skipped, so the two sides stay matched.
 */
#include "handbook/loaders/loader_support.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "handbook/categories.h"
#include "handbook/world_service.h"

namespace mervane {

namespace {

// The service as the library's own class, or null for any other. A class
// derived from ours counts as another: it is asked through the interface, so
// that its own FindObject and FindPaintScheme answer.
CWorldService* OwnService(IWLService* service)
{
    // typeid compares dynamic types exactly, so a subclass of CWorldService gives null here;
    // `service` must not be null, since typeid on a dereferenced null pointer throws
    // std::bad_typeid.
    return typeid(*service) == typeid(CWorldService) ? static_cast<CWorldService*>(service) : nullptr;
}

}  // namespace

bool IsOwnService(IWLService* service) { return OwnService(service) != nullptr; }

MVNPtr<IShared> FindObjectNamedBy(XMLparser& parser, IWLService* service, const char* name)
{
    // The own service takes a view of the attribute without building a string, while any other
    // service gets the string from get_attr_str through FindObject.
    if (CWorldService* own = OwnService(service))
        return own->LookUpObject(AttributeView(parser, name));
    return service->FindObject(parser.get_attr_str(name));
}

template <class T>
MVNPtr<T> FindObjectNamedByAs(XMLparser& parser, IWLService* service, const char* name)
{
    if (CWorldService* own = OwnService(service))
        return own->LookUpObjectAs<T>(AttributeView(parser, name));
    return MVNPtr<T>(service->FindObject(parser.get_attr_str(name)));
}

// The template body lives only in this file, so these explicit instantiations are the only T that
// other files can link against; another interface needs its own line here.
template MVNPtr<ICategory> FindObjectNamedByAs<ICategory>(XMLparser&, IWLService*, const char*);
template MVNPtr<ILauncherSpecification> FindObjectNamedByAs<ILauncherSpecification>(XMLparser&, IWLService*,
                                                                                    const char*);
template MVNPtr<IPayloadSpecification> FindObjectNamedByAs<IPayloadSpecification>(XMLparser&, IWLService*,
                                                                                  const char*);
template MVNPtr<IUnitSpecification> FindObjectNamedByAs<IUnitSpecification>(XMLparser&, IWLService*, const char*);

MVNPtr<IPaintScheme> FindPaintSchemeNamedBy(XMLparser& parser, IWLService* service, const char* name)
{
    if (CWorldService* own = OwnService(service))
        return own->LookUpPaintScheme(AttributeView(parser, name));
    return service->FindPaintScheme(parser.get_attr_str(name));
}

void ReadYesFlag(XMLparser& parser, const char* name, bool& flag)
{
    // The match is exact and case-sensitive, so "Yes" or "true" leave the flag unchanged, and
    // nothing here ever clears it.
    if (parser.get_attr_str(name) == "yes")
        flag = true;
}

std::int32_t ReadLong(XMLparser& parser, const char* name)
{
    std::int32_t value = 0;
    parser.get_attr(name, value);
    return value;
}

float ReadFloat(XMLparser& parser, const char* name)
{
    float value = 0.0f;
    parser.get_attr(name, value);
    return value;
}

double ReadDouble(XMLparser& parser, const char* name)
{
    double value = 0.0;
    parser.get_attr(name, value);
    return value;
}

std::int32_t ParsePylonNumber(std::string_view text)
{
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (i < text.size() && blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // One past the largest magnitude is enough to know the number clamps.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    // Digits accumulate in 64 bits, and capping at kLimit on each step keeps magnitude * 10 + 9
    // far below the 64-bit maximum, however long the run of digits.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit)
            magnitude = kLimit;
    }
    // For example, " -12x" gives -12, and "-3000000000" caps at 2147483648 and negates to
    // -2147483648; a lone "-" gives 0.
    if (negative)
        return static_cast<std::int32_t>(-magnitude);  // down to the 32-bit minimum exactly
    // "3000000000" caps at 2147483648, one past the maximum, and so returns 2147483647.
    if (magnitude >= kLimit)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(magnitude);
}

float ClampToFloat(double value) noexcept
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    // Infinities fall into these branches too, so +inf becomes FLT_MAX and -inf becomes -FLT_MAX,
    // just as 1e39 becomes FLT_MAX.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

void LoadTaskChild(XMLparser& parser, IWLService* service, const char* name, IXMLNodeTaskLoader* (*create)(),
                   std::int32_t categoryId)
{
    if (!EnterChild(parser, name))
        return;
    // adopt takes over the one reference that create returns, so the loader is released when this
    // scope ends.
    const MVNPtr<IXMLNodeTaskLoader> loader(create(), adopt);
    loader->Load(parser, service, categoryId);
    parser.pop();
}

FirstTaskById::FirstTaskById(ITasks& tasks)
{
    const std::int32_t count = tasks.GetCount();
    for (std::int32_t k = 1; k <= count; ++k) {
        MVNPtr<ITask> task = tasks.GetItem(k);
        // try_emplace leaves an existing entry alone, so the first task with a world id wins: for
        // ids 5, 7, 5 the map keeps the task at index 1 for id 5, as a front-to-back search would.
        first_.try_emplace(task->WorldTypeID, std::move(task));
    }
}

MVNPtr<ITask> FirstTaskById::operator()(std::int32_t worldId) const
{
    const auto found = first_.find(worldId);
    return found == first_.end() ? MVNPtr<ITask>() : found->second;
}

void AppendTasks(ITasks& target, ITasks& source)
{
    const std::int32_t count = source.GetCount();
    for (std::int32_t k = 1; k <= count; ++k)
        target.Add(source.GetItem(k).get());
}

bool CDefaultCategoriesLoader::ReadCategories(XMLparser& parser, IWLService* service, MVNPtr<ICategories>& out)
{
    // A fresh list on every call: `out` is replaced even when there is no Category child, leaving
    // an empty list rather than an empty pointer, and the result is always true.
    MVNPtr<ICategories> list(CreateCategories(), adopt);
    ForEachChild(parser, "Category", [&] {
        const MVNPtr<ICategory> category = FindObjectNamedByAs<ICategory>(parser, service, "CLSID");
        if (category)
            list->Add(category.get());
    });
    out = list;
    return true;
}

bool CDefaultCategoriesLoader::ApplyDefaultCategories(IWorldObjectSpecification* specification,
                                                      ICategories* categories)
{
    if (!specification || !categories)
        return false;
    const MVNPtr<ICategories> own = specification->GetCategories();
    if (!own)
        return false;
    const std::int32_t count = categories->GetCount();
    for (std::int32_t k = 1; k <= count; ++k) {
        const MVNPtr<ICategory> category = categories->GetItem(k);
        if (!category)
            continue;
        const MVNPtr<IWorldObjectSpecifications> specifications = category->GetSpecifications();
        // This is checked before either Add, so a category lacking its specification list is
        // linked neither way.
        if (!specifications)
            continue;
        own->Add(category.get());
        specifications->Add(specification);
    }
    return true;
}

void CDefaultCategoriesLoader::ApplyCategories(XMLparser& parser, IWLService* service,
                                               IWorldObjectSpecification* specification,
                                               const MVNPtr<ICategories>& defaults)
{
    // Defaults are linked first, so they come before the element's own categories in the
    // specification's list; both results are ignored.
    if (defaults)
        ApplyDefaultCategories(specification, defaults.get());
    MVNPtr<ICategories> own;
    ReadCategories(parser, service, own);
    ApplyDefaultCategories(specification, own.get());
}

MVNPtr<ICategories> CDefaultCategoriesLoader::ReadCategoriesChild(XMLparser& parser, IWLService* service,
                                                                  const char* name)
{
    // The pointer stays empty when the child is missing, unlike the empty list ReadCategories
    // gives, and ApplyCategories tests for that.
    MVNPtr<ICategories> list;
    if (EnterChild(parser, name)) {
        ReadCategories(parser, service, list);
        parser.pop();
    }
    return list;
}

bool CRWCategoriesLoader::ApplyRWCategories(ICategories* source, ICategories* target)
{
    // This copies one way only: the target gains each source category, with no link back from the
    // category as ApplyDefaultCategories makes.
    if (!source || !target)
        return false;
    const std::int32_t count = source->GetCount();
    for (std::int32_t k = 1; k <= count; ++k)
        target->Add(source->GetItem(k).get());
    return true;
}

}  // namespace mervane
