#pragma once

#include <memory>
#include <string>

#include "mervane/interfaces.h"
#include "mervane/persistence/interfaces.h"

namespace mervane {

class XmlDocument;
struct CompoundElement;

// Mission files: a compound file whose stream "Talvex_Mission" holds the
// mission as an object-table document. Also the mission document on a
// caller's stream and the single-object documents. Every operation works in
// the one document, which it empties as it returns, so operations must not
// overlap.
class CMissionPersistor : public IMissionFileSerializer,
                          public IMissionStreamSerializer,
                          public IMissionFileSerializerEx,
                          public IObjectStreamSerializer {
public:
    ~CMissionPersistor() override;

    bool FinalConstruct() override;

    MVNPtr<IMission> LoadMission(std::string name) override;
    bool SaveMission(std::string name, IMission* mission) override;
    MVNPtr<IMission> ReadMissionStream(Stream* stream) override;
    bool WriteMissionStream(Stream* stream, IMission* mission) override;
    bool UpdateMissionFile(std::string name, IMission* mission) override;
    bool ReadObjectStream(Stream* stream, int kind, IShared** object) override;
    bool WriteObjectStream(Stream* stream, int kind, IShared* object) override;

private:
    // The document steps; `storage` is the file's root, or null.
    MVNPtr<IMission> ReadMissionDocument(CompoundElement* storage);
    void WriteMissionDocument(IMission* mission, CompoundElement* storage);
    MVNPtr<IMission> LoadMissionBytes(const std::string& bytes, CompoundElement* storage);
    std::string MissionBytes(IMission* mission, CompoundElement* storage);

    std::shared_ptr<XmlDocument> document_;
};

// The rest of a stream from its position, and bytes written at its position.
bool ReadRest(Stream& stream, std::string& bytes);
bool WriteAll(Stream& stream, const std::string& bytes);

}  // namespace mervane
