#pragma once

#include "handbook/loaders/loader_support.h"
#include "mervane/interfaces.h"

namespace mervane {

// The ground unit sections under "Units". Each reads its section defaults,
// its task lists where it has them, and one unit specification per item
// element, and registers it. A section whose task category (7 for cars and
// car complexes, 4 for the others) is missing reads no item and answers
// false.

// "Cars"/"Car": route tasks and tasks of category 7.
class CCarsLoader : public CDefaultCategoriesLoader, public IXMLNodeLoader {
public:
    ~CCarsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// "CarComplex"/"CarComplex": unit types made of other unit types, each at a
// position; registered by CLSID only.
class CCarComplexLoader : public CDefaultCategoriesLoader, public IXMLNodeLoader {
public:
    ~CCarComplexLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// "Ships"/"Ship": route tasks and tasks of category 4.
class CShipsLoader : public CDefaultCategoriesLoader, public IXMLNodeLoader {
public:
    ~CShipsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// "Heliports"/"Heliport": tasks of category 4.
class CHeliportsLoader : public CDefaultCategoriesLoader, public IXMLNodeLoader {
public:
    ~CHeliportsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// "Fortifications"/"Fortification": default tasks of category 4 only, and
// only the section's categories.
class CFortificationsLoader : public CDefaultCategoriesLoader, public IXMLNodeLoader {
public:
    ~CFortificationsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// Each result holds one reference.
IXMLNodeLoader* CreateCarsLoader();
IXMLNodeLoader* CreateCarComplexLoader();
IXMLNodeLoader* CreateShipsLoader();
IXMLNodeLoader* CreateHeliportsLoader();
IXMLNodeLoader* CreateFortificationsLoader();

}  // namespace mervane
