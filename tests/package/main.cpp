// A host program of the installed library: writes and reads back a document
// through the XML cursor, and shares an object and an error across the
// library boundary. Exits non-zero on the first wrong result.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "mervane/core/ptr.h"
#include "mervane/xml/xml_parser.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "consumer: %s\n", what);
        ++failures;
    }
}

// The smallest IShared; its count is kept through MVNPtr like that of any library object.
struct Local : mervane::IShared {};

}  // namespace

int main(int argc, char** argv)
{
    using namespace mervane;
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer DIRECTORY\n");
        return 2;
    }
    const std::string path = (std::filesystem::path(argv[1]) / "consumer.xml").string();

    XMLparser writer;
    // Each create steps the cursor into the new element, so the attributes land on Child.
    writer.create("Root").create("Child").set_attr<std::int32_t>("Value", -3).set_attr("Name", "north");
    Check(writer.save(path.c_str()), "save failed");

    XMLparser reader;
    Check(reader.load(path.c_str()), "load failed");
    std::int32_t value = 0;
    reader.cd("Root").cd("Child").get_attr("Value", value);
    Check(value == -3, "wrong Value read back");
    Check(reader.get_attr_str("Name") == "north", "wrong Name read back");
    Check(!reader.is_err(), "unexpected cursor error");
    // pop returns from Child to Root, where no Missing element exists. The cursor then reports an
    // error text starting with "XMLparser: ".
    reader.pop().cd("Missing");
    Check(reader.is_err() && reader.error().rfind("XMLparser: ", 0) == 0, "missing element not reported");

    MVNPtr<IShared> object(MakeInstance<Local>());
    // acquire and release move the count by one, from the MVNPtr's 1 up to 2 and back down.
    PtrBase::acquire(object.get());
    Check(object->GetRef() == 2, "reference not taken");
    PtrBase::release(object.get());
    Check(object->GetRef() == 1, "reference not given back");

    bool thrown = false;
    try {
        MVNPtr<IShared> empty;
        // Calling through an empty MVNPtr throws _com_error rather than dereferencing null.
        empty->GetRef();
    } catch (const _com_error&) {
        thrown = true;
    }
    Check(thrown, "no _com_error through an empty pointer");

    if (failures == 0)
        std::puts("consumer: ok");
    return failures == 0 ? 0 : 1;
}
