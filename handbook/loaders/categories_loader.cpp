/*
 * Turns each "Category" child of a group element into a category object, named by the element's
 * text, and registers it with the service both by its "ID" number and under its CLSID.
 */
#include "handbook/loaders/categories_loader.h"

#include "handbook/categories.h"
#include "handbook/loaders/loader_support.h"

namespace mervane {

CCategoriesLoader::~CCategoriesLoader() = default;

bool CCategoriesLoader::Load(XMLparser& parser, IWLService* service)
{
    ForEachChild(parser, "Category", [&] {
        std::string clsid = parser.get_attr_str("CLSID");
        if (service->FindObject(clsid))
            return;
        const MVNPtr<ICategory> category(CreateCategory(), adopt);
        category->CLSID = clsid;
        category->Name = parser.get_text();
        category->WorldTypeID = ReadLong(parser, "ID");
        service->RegisterCategoryById(category->WorldTypeID, category.get());
        // The CLSID is moved in only here, after the category has taken its copy.
        service->RegisterObject(std::move(clsid), category.get());
    });
    return true;
}

IXMLNodeLoader* CreateCategoriesLoader()
{
    return CreateInstance<CCategoriesLoader>();
}

}  // namespace mervane
