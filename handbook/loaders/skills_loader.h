#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// Reads the "Skill" children of Units/Skills into the skill list and the
// map of skills by world id.
class CSkillsLoader : public IXMLNodeLoader {
public:
    ~CSkillsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// The result holds one reference.
IXMLNodeLoader* CreateSkillsLoader();

}  // namespace mervane
