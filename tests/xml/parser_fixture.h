#pragma once

#include <gtest/gtest.h>

#include <string>

#include "mervane/platform/com_error.h"
#include "mervane/platform/debug_output.h"
#include "mervane/xml/xml_parser.h"
#include "platform/xml_document.h"
#include "support/errors.h"
#include "support/process_fixture.h"

namespace mervane::testing {

// A parser over a document given as text, with the debug output captured.
class ParserTest : public ProcessTest {
protected:
    void SetUp() override
    {
        SetDebugSink([this](std::string_view text) { debug_ += text; });
    }
    // The sink writes into this fixture: gone before the fixture is.
    void TearDown() override { SetDebugSink({}); }

    void Load(std::string_view text) { ASSERT_TRUE(parser_._src()->LoadBuffer(text)) << text; }

    // Where the cursor stands, by the "n" attribute; "(above)" above the
    // document element. Call it with no error pending: it clears the error.
    std::string Here()
    {
        std::string name = parser_.get_attr_str("n");
        if (parser_.is_err()) {
            parser_.error();
            return "(above)";
        }
        return name;
    }

    std::string Saved() const
    {
        std::string text = parser_._src()->SaveBuffer();
        return text.substr(text.find("?>") + 2);
    }

    XMLparser parser_;
    std::string debug_;
};

}  // namespace mervane::testing
