/*
 * Reads the Weapons section: an optional DefaultCategories list, then, for each Category element
 * that names a registered category, its Launcher children as launcher specifications. Each
 * launcher is linked both ways to its category and to the defaults, given its weight, texture and
 * draw elements, and registered by CLSID. LinkLauncherRequiredDevices is a separate pass over the
 * same launchers that fills each one's required devices from the Required/Device CLSIDs.
 */
#include "handbook/loaders/weapons_loader.h"

#include <string>
#include <string_view>
#include <utility>

#include "handbook/launcher_specification.h"

namespace mervane {

CWeaponsLoader::~CWeaponsLoader() = default;

bool CWeaponsLoader::Load(XMLparser& parser, IWLService* service)
{
    MVNPtr<ICategories> defaults;
    // Without a DefaultCategories child the pointer stays empty, and ReadLauncher applies no
    // defaults.
    if (EnterChild(parser, "DefaultCategories")) {
        ReadCategories(parser, service, defaults);
        parser.pop();
    }
    // A category without its list of specifications ends the section: the
    // categories after it are passed over.
    bool complete = true;
    ForEachChild(parser, "Category", [&] {
        if (!complete)
            return;
        const MVNPtr<ICategory> category = FindObjectNamedByAs<ICategory>(parser, service, "CLSID");
        // A CLSID that names no category skips only this element; it does not end the section the
        // way a missing list does.
        if (!category)
            return;
        const MVNPtr<IWorldObjectSpecifications> categoryList = category->GetSpecifications();
        if (!categoryList) {
            complete = false;
            return;
        }
        ForEachChild(parser, "Launcher", [&] {
            ReadLauncher(parser, service, category.get(), categoryList.get(), defaults.get());
        });
    });
    return complete;
}

void CWeaponsLoader::ReadLauncher(XMLparser& parser, IWLService* service, ICategory* category,
                                  IWorldObjectSpecifications* categoryList, ICategories* defaults)
{
    const MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    launcher->Name = AttributeView(parser, "Name");
    launcher->CLSID = AttributeView(parser, "CLSID");
    MVNPtr<IWorldTypeIDKeeper>(launcher)->WorldTypeID = ReadLong(parser, "WorldID");

    const MVNPtr<ICategories> categories = launcher->GetCategories();
    // Without a category list the launcher is dropped before it joins any list or is registered.
    if (!categories)
        return;
    categories->Add(category);
    categoryList->Add(launcher.get());
    // The section category is added first, so the defaults follow it in the launcher's list.
    if (defaults)
        ApplyDefaultCategories(launcher.get(), defaults);

    launcher->Weight = ReadFloat(parser, "Weight");
    const std::string_view picture = AttributeView(parser, "Picture");
    // A Picture of "rocket" gives "rocket.dds", and the reserve covers the four characters of the
    // suffix; an empty or absent Picture sets no texture.
    if (!picture.empty()) {
        std::string texture;
        texture.reserve(picture.size() + 4);
        texture.append(picture).append(".dds");
        launcher->SetTextureName(std::move(texture));
    }

    const MVNPtr<IDrawElementsKeeper> keeper(launcher);
    const MVNPtr<ILauncherElementSpecifications> elements = keeper->GetDrawElements();
    // Returning here also skips the registration at the end, so such a launcher can never be found
    // by CLSID.
    if (!elements)
        return;
    ForEachChild(parser, "Element", [&] {
        const MVNPtr<ILauncherElementSpecification> element = keeper->CreateDrawElement();
        element->ShapeName = AttributeView(parser, "ShapeName");
        if (!element->Position || !EnterChild(parser, "Position"))
            return;
        // X is the height; Y and Z are the map axes.
        element->Position->Altitude = ReadDouble(parser, "X");
        element->Position->Longitude = ReadDouble(parser, "Y");
        element->Position->Latitude = ReadDouble(parser, "Z");
        const MVNPtr<IDrawArguments> arguments = element->GetDrawArguments();
        if (!arguments)
            return;
        ForEachChild(parser, "DrawArg", [&] {
            const MVNPtr<IDrawArgument> argument = element->CreateDrawArgument();
            argument->Key = ReadLong(parser, "Key");
            argument->Value = ReadFloat(parser, "Value");
            arguments->Add(argument.get());
        });
        elements->Add(element.get());
    });
    // Registration comes last, after every element has been read, so lookups find the launcher
    // with all its draw elements.
    service->RegisterObject(launcher->CLSID, launcher.get());
}

IXMLNodeLoader* CreateWeaponsLoader()
{
    return CreateInstance<CWeaponsLoader>();
}

void LinkLauncherRequiredDevices(XMLparser& parser, IWLService* service)
{
    // The path is relative to the current element, so the parser must stand at the parent of
    // Weapons; launchers that were never registered are skipped.
    ForEachChild(parser, "Weapons/Category/Launcher", [&] {
        const MVNPtr<ILauncherSpecification> launcher =
            FindObjectNamedByAs<ILauncherSpecification>(parser, service, "CLSID");
        if (!launcher)
            return;
        const MVNPtr<IWorldObjectSpecifications> devices = launcher->GetRequiredDevices();
        ForEachChild(parser, "Required/Device", [&] {
            // A Device whose CLSID gives an empty pointer is left out.
            const MVNPtr<IWorldObjectSpecification> device(FindObjectNamedBy(parser, service, "CLSID"));
            if (device)
                devices->Add(device.get());
        });
    });
}

}  // namespace mervane
