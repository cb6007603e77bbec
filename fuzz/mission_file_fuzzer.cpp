// Loads arbitrary bytes as a mission file, and as the mission document of a
// stream. A damaged input gives an empty mission; anything that escapes, any
// crash, hang, leak or sanitizer report is a fault. A mission that loads and
// saves again must load back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "handbook/service.h"
#include "persistence/mission_persistor.h"

namespace {

using namespace mervane;

using fuzz::AsFile;
using fuzz::Require;

CMissionPersistor& Persistor()
{
    static const MVNPtr<CMissionPersistor> persistor = [] {
        // The sample handbook, when the run names one, lets seasons and
        // precipitations resolve.
        if (const char* handbook = std::getenv("MERVANE_FUZZ_HANDBOOK"))
            GetWorldService()->LoadHandBook(handbook);
        return MakeInstance<CMissionPersistor>();
    }();
    return *persistor;
}

void SavesAndLoadsBack(IMission& mission)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    // A damaged document can read into a mission the rows refuse to write
    // (an error inside a row fails the save); that is a clean failure. What
    // writes must load back.
    if (!Persistor().WriteMissionStream(stream.get(), &mission))
        return;
    stream->Seek(0, SeekOrigin::Begin, nullptr);
    Require(static_cast<bool>(Persistor().ReadMissionStream(stream.get())), "a written mission does not load");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (MVNPtr<IMission> mission = Persistor().LoadMission(AsFile(data, size)))
        SavesAndLoadsBack(*mission);

    MVNPtr<Stream> stream = CreateMemoryStream();
    stream->Write(data, size, nullptr);
    stream->Seek(0, SeekOrigin::Begin, nullptr);
    if (MVNPtr<IMission> mission = Persistor().ReadMissionStream(stream.get()))
        SavesAndLoadsBack(*mission);
    return 0;
}
