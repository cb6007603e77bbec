#pragma once

// Saving and loading missions and campaigns: the file serializers, the
// mission document on a caller's stream, single-object documents and the
// world-state streams that campaign stages carry.

#include <string>

#include "mervane/core/fwd.h"
#include "mervane/core/ptr.h"
#include "mervane/platform/stream.h"

namespace mervane {

// Compound-file storage of the platform layer.
class Storage;

class MERVANE_API IMissionFileSerializer : public virtual IShared {
public:
    ~IMissionFileSerializer() override;

    // An empty pointer when the file does not hold a readable mission.
    virtual MVNPtr<IMission> LoadMission(std::string name) = 0;
    // Creates the file anew, replacing an existing one only once the new
    // one is complete: a failed save leaves the old file as it was.
    virtual bool SaveMission(std::string name, IMission* mission) = 0;
};

class MERVANE_API IMissionFileSerializerEx : public virtual IShared {
public:
    ~IMissionFileSerializerEx() override;

    // Replaces only the mission stream of an existing compound file; other
    // elements of the file stay. Only a missing file is created: a file that
    // is not a readable compound file is refused and left as it was.
    virtual bool UpdateMissionFile(std::string name, IMission* mission) = 0;
};

class MERVANE_API ICampaignFileSerializer : public virtual IShared {
public:
    ~ICampaignFileSerializer() override;

    // An empty pointer when the file does not hold a readable campaign.
    virtual MVNPtr<ICampaign> LoadCampaign(std::string name) = 0;
    // Creates the file anew, replacing an existing one only once the new
    // one is complete: a failed save leaves the old file as it was.
    virtual bool SaveCampaign(std::string name, ICampaign* campaign) = 0;
    virtual bool IsCampaignFile(std::string name) = 0;
};

class MERVANE_API ICampaignFileSerializerEx : public virtual IShared {
public:
    ~ICampaignFileSerializerEx() override;

    // Writes into an existing compound file; elements the write does not
    // produce stay in the file. Only a missing file is created: a file that
    // is not a readable compound file is refused and left as it was.
    virtual bool UpdateCampaignFile(std::string name, ICampaign* campaign) = 0;
};

// The mission document on a caller's stream, read from and written at the
// stream's current position.
class MERVANE_API IMissionStreamSerializer : public virtual IShared {
public:
    ~IMissionStreamSerializer() override;

    virtual MVNPtr<IMission> ReadMissionStream(Stream* stream) = 0;
    virtual bool WriteMissionStream(Stream* stream, IMission* mission) = 0;
};

// One options or weather object as a document of its own. kind: 1 player
// options, 2 mission options, 3 weather; any other kind is refused.
class MERVANE_API IObjectStreamSerializer : public virtual IShared {
public:
    ~IObjectStreamSerializer() override;

    // *object receives the object with one reference for the caller, or null.
    virtual bool ReadObjectStream(Stream* stream, int kind, IShared** object) = 0;
    virtual bool WriteObjectStream(Stream* stream, int kind, IShared* object) = 0;
};

// The world-state streams a campaign stage keeps for the host: the state of
// the world at the stage's start and at its end. A setter holds its own
// reference to the stream; a getter hands out a new reference that the
// caller releases.
class MERVANE_API IStageStreamService : public virtual IShared {
public:
    ~IStageStreamService() override;

    virtual void SetStartUpWorldStream(Stream* stream) = 0;
    // Without a start-up stream of its own a stage starts from the previous
    // stage's final stream.
    virtual Stream* GetStartUpWorldStream() = 0;
    virtual void SetFinalWorldStream(Stream* stream) = 0;
    virtual Stream* GetFinalWorldStream() = 0;
};

}  // namespace mervane
