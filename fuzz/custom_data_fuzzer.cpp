// Loads arbitrary bytes as the user's custom data file, over the sample
// handbook, walks what it read, then runs the writers on it. A file that is
// no custom data document must come out byte for byte as it went in; a payload
// saved into one that is must read back. Anything that escapes, any crash,
// hang, leak or sanitizer report is a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "application/custom_data.h"
#include "fuzz/fuzz_input.h"
#include "handbook/country_specification.h"
#include "handbook/payload_specification.h"
#include "handbook/service.h"
#include "mervane/interfaces.h"
#include "mervane/platform/debug_output.h"
#include "mission/options.h"
#include "platform/file_system.h"
#include "platform/xml_document.h"

namespace {

using namespace mervane;

using fuzz::Require;

// Handbook identifiers of the plane that gets the saved payload and of the launcher for its item.
// Both must be in the sample handbook, since their results are used without a check.
constexpr const char* kStormcrest = "{58DC7262-F9B9-4DCA-BEFA-318059421D99}";
constexpr const char* kAm7 = "{CFA0D117-A6BC-41DD-B087-9F355818BAEE}";

// The file the writers replace, in a folder of this process that goes at exit.
struct Scratch {
    Scratch()
    {
        folder = (std::filesystem::temp_directory_path() / "custom-fuzz-XXXXXX").string();
        // mkdtemp fills in the trailing X's in place, so the string's own buffer is passed.
        Require(::mkdtemp(folder.data()) != nullptr, "cannot make a folder");
        file = folder + "/MECustom.xml";
    }
    ~Scratch()
    {
        // The error_code overload keeps a failed removal at exit from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    std::string file;
};

const std::string& CustomFile()
{
    // Made on first use and removed at program exit, so every input reuses one folder.
    static const Scratch scratch;
    return scratch.file;
}

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    // The file the previous input's writers may have changed goes first, so ReplaceFile writes the
    // input alone.
    std::filesystem::remove(CustomFile());
    Require(ReplaceFile(CustomFile(), std::string_view(reinterpret_cast<const char*>(data), size)) == 0,
            "cannot write the input file");
}

std::string FileBytes()
{
    // The bytes read back from disk are the baseline for the later check that a foreign file is
    // left as it was.
    std::string bytes;
    Require(ReadWholeFile(CustomFile(), bytes) == 0, "the custom data file is gone");
    return bytes;
}

bool IsCustomDocument(const std::string& bytes)
{
    XmlDocument document;
    // Taken as custom data when it parses and its root element is MECustom; LoadCustomData is
    // checked against this.
    return document.LoadBuffer(bytes) && document.DocumentElement().Name() == "MECustom";
}

template <class Collection, class Visit>
void Each(const MVNPtr<Collection>& list, Visit visit)
{
    Require(bool(list), "a list is missing");
    // Lists count from 1 to GetCount inclusive. A missing list or an empty entry is a fault.
    for (std::int32_t i = 1; i <= list->GetCount(); ++i) {
        const auto item = list->GetItem(i);
        Require(bool(item), "a list holds an empty entry");
        visit(item);
    }
}

// Touches every value the load produced, so a bad read shows up under the sanitizers.
void Walk(IApplicationCustomData& data, IWLService& service)
{
    Each(data.GetAllies(), [](const MVNPtr<ICountrySpecification>& country) { (void)country->Name.size(); });
    Each(data.GetEnemies(), [](const MVNPtr<ICountrySpecification>& country) { (void)country->Name.size(); });
    // Every aircraft the handbook files under the aeroplanes' category.
    Each(service.FindCategoryById(2)->GetSpecifications(), [&](const MVNPtr<IWorldObjectSpecification>& specification) {
        const MVNPtr<IPlaneSpecification> plane(specification);
        if (!plane)
            return;
        Each(service.GetTasksByCategoryId(2), [&](const MVNPtr<ITask>& task) {
            // For each plane and each task of the category, each custom payload must be recognised
            // as custom, and each of its items must have a launcher.
            Each(plane->GetCustomPayloads(task.get()), [&](const MVNPtr<IPayloadSpecification>& payload) {
                Require(plane->IsCustomPayload(payload.get()), "a custom payload is not known as one");
                Each(payload->GetItems(), [](const MVNPtr<IPayloadItemSpecification>& item) {
                    Require(bool(item->Launcher), "an item without a launcher was read");
                });
                (void)payload->GetWeight();
            });
        });
    });
}

MVNPtr<IWLService> LoadHandBook()
{
    // The handbook load's debug output is discarded.
    SetDebugSink([](std::string_view) {});
    MVNPtr<IWLService> service = GetWorldService();
    Require(service->LoadHandBook(std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml"), "no sample handbook");
    return service;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The handbook loads once per process and is shared by all inputs.
    static const MVNPtr<IWLService> service = LoadHandBook();
    WriteInput(data, size);
    const std::string input = FileBytes();
    const bool ours = IsCustomDocument(input);

    // Releasing first makes each input load into fresh custom data rather than data left by the
    // previous input.
    ReleaseEveryApplicationCustomData();
    const MVNPtr<IApplicationCustomData> custom = GetApplicationCustomData();
    const bool loaded = custom->LoadCustomData(CustomFile());
    // A load that succeeds must be on a file judged to be custom data. A failed load of one is
    // accepted.
    Require(!loaded || ours, "a file that is no custom data loaded");
    Walk(*custom, *service);

    const MVNPtr<ITask> strike = service->GetTasksByCategoryId(2)->FindByID(4);
    const MVNPtr<IPlaneSpecification> plane(service->FindObject(kStormcrest));
    MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
    payload->CLSID = "{fuzz}";
    payload->Name = "Fuzz";
    payload->AddItem(1, MVNPtr<ILauncherSpecification>(service->FindObject(kAm7)).get());

    // The writers run whatever the input was, and their results are checked below by kind of file.
    const bool allies = custom->SetAllies(service->GetCountrySpecifications().get());
    const bool saved = plane->SaveCustomPayload(strike.get(), payload.get());
    const MVNPtr<IMissionOptions> options = MakeInstance<CMissionOptions>();
    options->SetMissilesEffectiveness(17);
    custom->SetDefaultMissionOptions(options.get());
    const MVNPtr<IMissionOptions> kept = custom->GetDefaultMissionOptions();
    // The options just set must read back whether or not the file took them.
    Require(kept && kept->GetMissilesEffectiveness() == 17, "the default mission options were lost");
    if (!ours) {
        // For a foreign file the getter must hand back the same object, since nothing was read
        // from disk.
        Require(kept == options, "options were read back from a file that is no custom data");
        Require(!allies && !saved, "a writer reported success on a file that is no custom data");
        Require(FileBytes() == input, "a file that is no custom data was written over");
    } else {
        // On a custom file both writers must succeed, and a fresh load must find the payload under
        // its identifier.
        Require(allies && saved, "a writer failed on a custom data file");
        ReleaseEveryApplicationCustomData();
        const MVNPtr<IApplicationCustomData> again = GetApplicationCustomData();
        again->LoadCustomData(CustomFile());
        Require(bool(plane->GetCustomPayloads(strike.get())->Find("{fuzz}")), "the saved payload did not read back");
        // Where the input held options already, the first element goes and
        // the new one follows any other: only a file without them is sure
        // to read back what was saved.
        if (input.find("ApplicationOptions") == std::string::npos) {
            // The options got right after setting must already be another object than the one
            // passed in, read back from the file.
            Require(kept != options, "the saved options were not read back");
            const MVNPtr<IMissionOptions> stored = again->GetDefaultMissionOptions();
            Require(stored && stored->GetMissilesEffectiveness() == 17, "the saved options did not load");
        }
        // The saved payload is taken off the plane again, and that removal must succeed.
        Require(plane->RemoveCustomPayload(strike.get(), plane->GetCustomPayloads(strike.get())->Find("{fuzz}").get()),
                "the saved payload could not be removed");
    }
    // No custom data stays held between inputs.
    ReleaseEveryApplicationCustomData();
    return 0;
}
