/*
 * Tests XmlDocument, XmlElement and XmlNodeList. Documents load from buffers and files in several
 * encodings, and text always comes back as UTF-8. Ill-formed input is refused and leaves the
 * document with no element. Saving writes UTF-8 with a declaration and escapes, and paths select
 * child elements only. Bad names and values throw _com_error with kErrorInvalidArgument. Element
 * references and lists must stay usable after a removal, a replaced document element, a reload, or
 * the document's release. Utf16 and Parse build the inputs, and ScratchFile, PipeWithoutWriter and
 * SetMaxReadSize set up the file cases.
 */
#include "platform/xml_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mervane/platform/com_error.h"
#include "platform/file_system.h"
#include "platform/result_codes.h"
#include "support/files.h"
#include "support/lists.h"
#include "support/pipe_without_writer.h"

namespace mervane {
namespace {

using testing::Names;
using testing::ReadFile;
using testing::PipeWithoutWriter;
using testing::ScratchFile;

// Writes each UTF-16 code unit as two bytes, high byte first when big_endian; for example u"<"
// gives "<\0" little-endian and "\0<" big-endian. Units are copied as they are, so characters
// beyond the BMP must already be surrogate pairs in the input.
std::string Utf16(std::u16string_view text, bool big_endian, bool mark)
{
    std::string bytes;
    // The mark is added before encoding, so it takes the same byte order as the text.
    std::u16string all = (mark ? u"\uFEFF" : u"") + std::u16string(text);
    for (char16_t unit : all) {
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

// Adds a non-fatal failure naming the text when it does not load, but returns the document either
// way. It is shared so that tests can reset it and see that references outlive it.
std::shared_ptr<XmlDocument> Parse(std::string_view text)
{
    auto doc = std::make_shared<XmlDocument>();
    EXPECT_TRUE(doc->LoadBuffer(text)) << text;
    return doc;
}

// ---- Loading and encodings

TEST(XmlDocumentTest, EveryEncodingArrivesAsUtf8)
{
    const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
    // doc16 declares UTF-16, while bare16 has neither a mark nor a declaration, so its cases
    // depend on the reader telling the byte order from the bytes alone.
    const std::u16string doc16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a t=\"\u041F\u0440\u0438\u0432\u0435\u0442\"/>";
    const std::u16string bare16 = u"<a t=\"\u041F\u0440\u0438\u0432\u0435\u0442\"/>";
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    // The single-byte cases need a declaration; their bytes above 0x7F must grow into two- or
    // three-byte UTF-8 sequences, as the windows-1252 expected value shows.
    const Case cases[] = {
        {"UTF-8 without mark or declaration", "<a t=\"" + privet + "\"/>", privet},
        {"UTF-8 with mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a t=\"" + privet + "\"/>", privet},
        {"UTF-8 declared", "<?xml version='1.0' encoding='utf-8'?><a t=\"" + privet + "\"/>", privet},
        {"UTF-16LE with mark", Utf16(doc16, false, true), privet},
        {"UTF-16BE with mark", Utf16(doc16, true, true), privet},
        {"UTF-16LE without mark", Utf16(bare16, false, false), privet},
        {"UTF-16BE without mark", Utf16(bare16, true, false), privet},
        {"windows-1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a t=\"\xCF\xF0\xE8\xE2\xE5\xF2\"/>", privet},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a t=\"\x80 caf\xE9\"/>",
         "\xE2\x82\xAC caf\xC3\xA9"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?><a t=\"caf\xE9\"/>",
         "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        // ASSERT stops at the first case that fails to load, before DocumentElement is used on an
        // empty document.
        ASSERT_TRUE(doc.LoadBuffer(c.bytes)) << c.what;
        // Attribute returns a C string, null when the attribute is absent, so null is ruled out
        // before the comparison.
        const char* value = doc.DocumentElement().Attribute("t");
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value, c.expected) << c.what;
    }
}

TEST(XmlDocumentTest, Windows1251FileArrivesAsUtf8)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(MERVANE_TEST_DATA "/xml/strings_windows1251.xml"));
    // The path is taken from the document element, so "All" is one of its children.
    XmlNodeList strings = doc.DocumentElement().Select("All/String");
    ASSERT_EQ(strings.Length(), 2);
    EXPECT_EQ(strings.Item(0).Text(), "Привет, мир");
    EXPECT_STREQ(strings.Item(0).Attribute("Hint"), "Запуск");
    EXPECT_EQ(strings.Item(1).Text(), "Ёлка ё");
    // Saved again, the text is UTF-8 and the declaration says so.
    EXPECT_NE(doc.SaveBuffer().find("<String ID=\"1\" Hint=\"Запуск\">Привет, мир</String>"), std::string::npos);
}

TEST(XmlDocumentTest, UnreadableBytesFailAndLeaveTheDocumentEmpty)
{
    // Each case fails for its own reason: no element at all, unbalanced tags, a second root, a
    // declaration only, an unknown encoding, malformed UTF-8, references outside Unicode, a NUL,
    // an odd byte count in UTF-16, or a lone surrogate.
    const std::string cases[] = {
        "",
        "   ",
        "<a>",
        "<a></b>",
        "<a/><b/>",  // two document elements
        "<?xml version=\"1.0\"?>",
        "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>",
        "<a t=\"\xC3\x28\"/>",                // invalid UTF-8
        "<a t=\"\xED\xA0\x80\"/>",            // an encoded surrogate
        "<a t=\"\xE9\"/>",                    // Latin-1 without a declaration
        "<a t=\"&#x110000;\"/>",               // references past Unicode
        "<a>&#xD800;</a>",                     // or to a surrogate
        std::string("<a>\0</a>", 8),          // a NUL character
        Utf16(u"<a/>", false, true) + "\x3C", // truncated UTF-16
        std::string("\xFF\xFE\x00\xD8<\x00/\x00>\x00", 10),  // an unpaired surrogate
    };
    for (const std::string& bytes : cases) {
        // The document starts out holding <Old/>, so the check below shows that a failed load
        // clears the earlier tree instead of keeping it.
        auto doc = Parse("<Old/>");
        EXPECT_FALSE(doc->LoadBuffer(bytes)) << bytes;
        // An element converts to false when the document has none.
        EXPECT_FALSE(doc->DocumentElement()) << bytes;
    }
}

TEST(XmlDocumentTest, MissingFileOrDirectoryFails)
{
    XmlDocument doc;
    EXPECT_FALSE(doc.LoadFile(MERVANE_TEST_DATA "/xml/no-such-file.xml"));
    // A directory path fails like a missing file, and a null path fails without being
    // dereferenced.
    EXPECT_FALSE(doc.LoadFile(MERVANE_TEST_DATA "/xml"));
    EXPECT_FALSE(doc.LoadFile(nullptr));
}

// Only regular files load: a pipe is refused at once, even one that nobody
// writes to.
TEST(XmlDocumentTest, APipeDoesNotLoadAndIsNotWaitedFor)
{
    const ScratchFile place;
    const PipeWithoutWriter pipe(place.Path());
    XmlDocument doc;
    // LoadFile returning at all shows it did not block on the pipe waiting for a writer.
    EXPECT_FALSE(doc.LoadFile(pipe.path().c_str()));
    EXPECT_FALSE(pipe.Released());
    EXPECT_FALSE(doc.DocumentElement());
}

// Files take the same way as buffers: the marks the reader knows, an empty
// file, and the maximum read size counted in the file's own bytes (the mark
// included).
TEST(XmlDocumentTest, FilesLoadWithTheirMarksUpToTheMaximumReadSize)
{
    const std::string body = "<a t=\"caf\xC3\xA9\"/>";
    const std::u16string body16 = u"<a t=\"caf\u00E9\"/>";
    const std::string marked = "\xEF\xBB\xBF" + body;
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t max;  // 0: the default
        bool loads;
    };
    // In the maximum-size cases the mark counts against the limit. For "marked", the full size
    // loads and one byte less fails. For UTF-16BE, body16 has 13 units, giving 2 * 13 + 2 = 28
    // bytes with the mark.
    const Case cases[] = {
        {"empty", "", 0, false},
        {"only a mark", "\xEF\xBB\xBF", 0, false},
        {"UTF-8", body, 0, true},
        {"UTF-8 with mark", marked, 0, true},
        {"UTF-8 with mark, exactly the maximum", marked, marked.size(), true},
        {"UTF-8 with mark, one byte over", marked, marked.size() - 1, false},
        {"UTF-16LE with mark", Utf16(body16, false, true), 0, true},
        {"UTF-16BE with mark", Utf16(body16, true, true), 0, true},
        {"UTF-16BE with mark, exactly the maximum", Utf16(body16, true, true), 2 * body16.size() + 2, true},
        {"UTF-16LE without mark", Utf16(body16, false, false), 0, true},
    };
    for (const Case& c : cases) {
        const ScratchFile file(c.bytes);
        // The limit is set around the one LoadFile call and reset to the default before any check,
        // so no later case or test sees it.
        SetMaxReadSize(c.max);
        auto doc = Parse("<Old/>");
        const bool loaded = doc->LoadFile(file.Path().c_str());
        SetMaxReadSize(0);
        EXPECT_EQ(loaded, c.loads) << c.what;
        if (c.loads) {
            // The UTF-16 cases must also come back as the UTF-8 bytes of the same text.
            EXPECT_STREQ(doc->DocumentElement().Attribute("t"), "caf\xC3\xA9") << c.what;
        } else {
            EXPECT_FALSE(doc->DocumentElement()) << c.what;
        }
    }
}

// What is not well-formed XML fails too, however little of it there is:
// characters XML excludes, raw or as references; text beside the document
// element, a lone '>' or a second byte-order mark included; references to
// entities no document type declares (and none is expanded when one does);
// an '&' that begins no reference; "--" in a comment.
TEST(XmlDocumentTest, IllFormedDocumentsFail)
{
    // The cases cover a stray '>' or other text after the root, a second byte-order mark, "--" and
    // "--->" in comments, and characters XML excludes, raw or as references. They also cover text,
    // CDATA or references outside the root, entities the document declares or never declares, a
    // bare '&', numeric references that are empty or malformed, and names that start with or hold
    // characters names may not. The long zero-padded reference still evaluates to 65536000, past
    // U+10FFFF.
    const std::string cases[] = {
        "<a/>>",
        "<a/> >",
        "<a b=\"1\"></a>\n>",
        "<a b=\"1\"></a>\n>\n",
        "<a/><!-- c -->\r\n\t>",
        "<a/><?pi x?>>",
        "\xEF\xBB\xBF\xEF\xBB\xBF<a/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\xEF\xBB\xBF<a/>",
        Utf16(u"\uFEFF<a/>", false, true),
        Utf16(u"\uFEFF<a/>", true, true),
        "<!-- a -- b --><a/>",
        "<a><!-- -- --></a>",
        "<a/><!-- c --->",
        "<a><!-----></a>",
        "<a/><!-- c --><!-- -- -->",
        "<a><![CDATA[<!--]]><!-->x -- y--></a>",
        "<a>x&#0;y</a>",
        "<a t=\"x&#0;y\"/>",
        "<a>&#1;</a>",
        "<a t=\"&#x1F;\"/>",
        "<a>&#xFFFE;</a>",
        "<a>&#65535;</a>",
        "<a>&#0000000000000000000000000000065536000;</a>",
        "<a>x\x01y</a>",
        "<a t=\"\x1B\"/>",
        "<!-- \x0C --><a/>",
        "<a>\xEF\xBF\xBF</a>",
        "junk<a/>",
        "<a/>junk",
        "<a/>x",
        "<a/>x\n",
        "<!-- c --> text <a/>",
        "<a/><!-- c -->x<!-- d -->",
        "<![CDATA[x]]><a/>",
        "&#32;<a/>",
        "<a/>&amp;",
        "<a>&foo;</a>",
        "<a t=\"&foo;\"/>",
        "<a>&nbsp;</a>",
        "<!DOCTYPE a [<!ENTITY foo \"bar\">]><a>&foo;</a>",
        "<a>fish & chips</a>",
        "<a>&amp</a>",
        "<a>&#X41;</a>",
        "<a>&#;</a>",
        "<a>&#x;</a>",
        "<a>&#12a;</a>",
        "<a><!-- & --><b t=\"&\"/></a>",
        "<!DOCTYPE a [<!-- x -- y -->]><a/>",
        "<!DOCTYPE a [<!-- x --->]><a/>",
        "<!DOCTYPE a [<!ENTITY e \"v\"><!-- -- -->]><a/>",
        "<!DOCTYPE a [<?pi x?><!-- - -- -->]><a/>",
        "<R><\xCC\x80/></R>",
        "<R \xC2\xB7=\"1\"/>",
        "<a\xEF\xB7\x90/>",
    };
    for (const std::string& bytes : cases) {
        // As in the earlier failure test, each case starts from a loaded <Old/>, so a refused load
        // must also empty the document.
        auto doc = Parse("<Old/>");
        EXPECT_FALSE(doc->LoadBuffer(bytes)) << bytes;
        EXPECT_FALSE(doc->DocumentElement()) << bytes;
    }
}

// Where XML takes '&' and references as plain text, and for the characters
// it does allow, documents load as before.
TEST(XmlDocumentTest, WellFormedDocumentsLoadWithTheirText)
{
    // '&' and references inside comments, CDATA, processing instructions and the SYSTEM literal
    // are plain text. "<!--" inside those literals starts no comment. "\r\n" in element text
    // becomes "\n". References to allowed characters decode, such as tab, 0x7F, U+E000, U+FFFD and
    // U+10FFFF. The five predefined entities expand, and U+0085 stays as it was written.
    const struct {
        std::string bytes;
        std::string text;  // of the document element
    } cases[] = {
        {"<!-- a & b &#0; &foo; --><a>x</a>", "x"},
        {"<a><!-- &foo; \x7F -->x</a>", "x"},
        {"<a><![CDATA[&foo; & &#0;]]></a>", "&foo; & &#0;"},
        {"<?pi & &#1;?><a>x</a><?pi &?>", "x"},
        {"<!DOCTYPE a SYSTEM \"x&y.dtd\"><a>x</a>", "x"},
        {"<?xml version=\"1.0\"?>\n<!-- c -->\n<a>x</a>\n<!-- d -->\n\t \r\n", "x"},
        {"<a>\ttab\nline\r\nend</a>", "\ttab\nline\nend"},
        {"<a>&#9;&#x41;&#0065;&#x10FFFF;&#xE000;&#xFFFD;&#xD7FF;&#x7F;</a>",
         "\tAA\xF4\x8F\xBF\xBF\xEE\x80\x80\xEF\xBF\xBD\xED\x9F\xBF\x7F"},
        {"<a>&lt;&gt;&amp;&quot;&apos;</a>", "<>&\"'"},
        {"<a>\xC2\x85\xEF\xBF\xBD</a>", "\xC2\x85\xEF\xBF\xBD"},
        {"<a>x</a>\n<!-- c -->\n<?pi >?>\n\t \r\n", "x"},
        {"<a>x</a >", "x"},
        {"<!-- - --><a>x<!-- -x- -->y<!---->z</a>", "xyz"},
        {"<a>!<![CDATA[<!-- -- --->]]></a><?pi <!-- -- ?>", "!<!-- -- --->"},
        {"<a t=\"a--b!\"><!-- <! -->x!--y</a>", "x!--y"},
        {"<!DOCTYPE a [<!-- fine -->]><a>x</a>", "x"},
        {"<!DOCTYPE a [<!ENTITY e \"<!-- -- -->\"><!ENTITY f '<!-- - --->'>]><a>x</a>", "x"},
        {"<!DOCTYPE a SYSTEM \"<!-- -- -->\" [<?pi <!-- -- ?><!---->]><a>x</a>", "x"},
        {"<!DOCTYPE a [<!-- it's -->]><a>x<!-- c --></a>", "x"},
    };
    for (const auto& c : cases) {
        auto doc = Parse(c.bytes);
        // Only the document element's text is compared, so comments and processing instructions
        // around it must add nothing.
        EXPECT_EQ(doc->DocumentElement().Text(), c.text) << c.bytes;
    }
}

// The bytes are checked a block at a time; what the check refuses, and the
// references that it must notice, count wherever they fall: at either end
// of a block, across two, or in the short rest at the end.
TEST(XmlDocumentTest, EveryPlaceInTheTextIsChecked)
{
    struct Case {
        const char* what;
        std::string inserted;
        bool loads;
        std::string value;  // of the attribute, where it loads
    };
    // A raw tab in an attribute value reads back as a space, while the reference "&#9;" keeps the
    // tab.
    const Case cases[] = {
        {"plain", "x", true, "x"},
        {"two-byte character", "\xC3\xA9", true, "\xC3\xA9"},
        {"four-byte character", "\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"escape", "&amp;", true, "&"},
        {"reference", "&#x41;", true, "A"},
        {"NUL", std::string(1, '\0'), false, ""},
        {"invalid byte", "\xC3\x28", false, ""},
        {"truncated character", "\xE2\x82", false, ""},
        {"encoded surrogate", "\xED\xA0\x80", false, ""},
        {"reference past Unicode", "&#x110000;", false, ""},
        {"reference to a surrogate", "&#xDFFF;", false, ""},
        {"reference to NUL", "&#0;", false, ""},
        {"reference to a control character", "&#x1;", false, ""},
        {"reference to a tab", "&#9;", true, "\t"},
        {"control character", "\x1F", false, ""},
        {"tab", "\t", true, " "},
        {"U+FFFF", "\xEF\xBF\xBF", false, ""},
        {"undeclared entity", "&foo;", false, ""},
        {"lone ampersand", "&", false, ""},
        {"reference without its end", "&#65", false, ""},
    };
    // The inserted text lands 6 + at bytes into the buffer, so offsets 6 to 145 are all tried.
    const std::string head = "<a t=\"";
    for (const Case& c : cases) {
        for (std::size_t at = 0; at < 140; ++at) {
            // `at` bytes of padding put the inserted text at every offset
            // around the first two block ends.
            const std::string padding(at, 'p');
            const std::string tail = "\"/>";
            // The first text ends just after the insert, so the insert falls in the short rest at
            // the end. The second adds an attribute of 100 bytes, so the same insert falls in the
            // middle of a full block.
            for (const std::string& text :
                 {head + padding + c.inserted + tail, head + padding + c.inserted + "\" b=\"" + std::string(100, 'q') + tail}) {
                auto doc = Parse("<Old/>");
                // Stops at the first wrong outcome, naming the case and the offset.
                ASSERT_EQ(doc->LoadBuffer(text), c.loads) << c.what << " at " << at;
                if (c.loads) {
                    // The padding passes through unchanged, so the value is the padding followed
                    // by the expected text.
                    EXPECT_EQ(doc->DocumentElement().Attribute("t"), padding + c.value) << c.what << " at " << at;
                }
            }
        }
    }
}

// A name the cursor could not make does not load, wherever it stands and
// wherever its character beyond ASCII falls in it; names and text of
// characters it takes load.
TEST(XmlDocumentTest, NamesAreCheckedWhereverTheyStand)
{
    // The name stands as an element, a nested element, an element with an end tag, and an
    // attribute. It also stands with whitespace around '=', after a non-ASCII attribute value, and
    // after non-ASCII text.
    const std::string places[] = {
        "<N/>",
        "<R><N/></R>",
        "<R><C></C><N></N></R>",
        "<R N=\"1\"/>",
        "<R\n\tN =\t'1'/>",
        "<R a=\"x \xC3\xA9 y\" N=\"2\"/>",
        "<R>x \xC3\xA9 = y<N/></R>",
    };
    const struct {
        std::string character;
        bool loads;
    } characters[] = {{"\xC3\xA9", true}, {"\xEF\xB7\x90", false}, {"\xE2\x80\xA8", false}};
    for (const std::string& place : places) {
        for (const auto& c : characters) {
            for (std::size_t at = 0; at < 80; ++at) {
                // The non-ASCII character falls at offset at + 1 in the name, from 1 to 80.
                const std::string name = "n" + std::string(at, 'p') + c.character;
                std::string text = place;
                // Only the first 'N' is replaced, so an end tag needs its own replacement below.
                text.replace(text.find('N'), 1, name);
                if (text.find("</N>") != std::string::npos)
                    text.replace(text.find("</N>"), 4, "</" + name + ">");
                EXPECT_EQ(XmlDocument().LoadBuffer(text), c.loads) << text;
            }
        }
    }
    // Beyond ASCII in text and values only, and a name first of all.
    EXPECT_TRUE(XmlDocument().LoadBuffer("<R a=\"\xEF\xB7\x90\">\xEF\xB7\x90 = \xCC\x80</R>"));
    // U+0300 may follow in a name but never start one.
    EXPECT_FALSE(XmlDocument().LoadBuffer("<\xCC\x80/>"));
}

TEST(XmlDocumentTest, WhitespaceBetweenElementsIsDroppedButTextIsKept)
{
    // The whitespace around the elements and inside <c> is dropped, so <c> saves as an
    // empty-element tag, while <b> keeps the spaces beside its words.
    auto doc = Parse("<a>\r\n  <b>  some text </b>\n\t<c>   </c>\n</a>");
    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><a><b>  some text </b><c/></a>)");
    // Written as character references it goes too, else it would not survive a save.
    doc = Parse("<a><b/>&#10; &#32;<c>&#9;</c></a>");
    // The references decode to whitespace between elements, so they are dropped the same way.
    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><a><b/><c/></a>)");
}

// A comment is noticed wherever it falls among the blocks the bytes are
// checked in.
TEST(XmlDocumentTest, CommentsAreCheckedWhereverTheyFall)
{
    for (std::size_t at = 0; at < 140; ++at) {
        const std::string padding(at, 'p');
        // Parse fails the test by itself if a single '-' in a comment were refused.
        Parse("<a>" + padding + "<!-- c - c -->x</a>");
        // The padding moves the "--" through every offset, so it is caught wherever the blocks
        // break.
        EXPECT_FALSE(XmlDocument().LoadBuffer("<a>" + padding + "<!-- c -- c -->x</a>")) << at;
    }
}

// ---- Saving

TEST(XmlDocumentTest, SaveWritesTheGoldenText)
{
    // Mark, declaration, comment, indentation and line ends all go.
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(MERVANE_TEST_DATA "/xml/save_input.xml"));
    // The saved text is compared whole with the golden file, byte for byte.
    EXPECT_EQ(doc.SaveBuffer(), ReadFile(MERVANE_TEST_DATA "/xml/saved_golden.xml"));
}

TEST(XmlDocumentTest, BuiltDocumentSavesWithEscapes)
{
    XmlDocument doc;
    XmlElement mission = doc.CreateDocumentElement("Mission");
    mission.SetAttribute("Name", "Caf\xC3\xA9 & <bar>");
    mission.SetAttribute("Note", "a\nb\"c");
    XmlElement units = mission.AppendElement("Units");
    units.AppendElement("Plane").SetAttribute("ID", "1");
    mission.AppendElement("Empty");
    // In attribute values, '&' and '<' are escaped but '>' is not, a newline becomes "&#10;" and
    // '"' becomes "&quot;". Attributes keep the order in which they were set.
    EXPECT_EQ(doc.SaveBuffer(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<Mission Name=\"Caf\xC3\xA9 &amp; &lt;bar>\" Note=\"a&#10;b&quot;c\">"
                                "<Units><Plane ID=\"1\"/></Units><Empty/></Mission>");
}

TEST(XmlDocumentTest, SavedFileLoadsBackAndEmptyDocumentSavesOnlyTheDeclaration)
{
    const ScratchFile file;
    const std::string path = file.Path();
    // After the load, A reads "\t tab ": the referenced tab is kept and the raw one becomes a
    // space. The text gets a CR LF pair and U+0085 from references. Saving must escape these, or
    // the reload would change them.
    auto doc = Parse("<Root A=\"&#9; tab\t\"><Child>line&#13;&#10;end&#x85;</Child></Root>");
    ASSERT_TRUE(doc->SaveFile(path.c_str()));
    XmlDocument again;
    ASSERT_TRUE(again.LoadFile(path.c_str()));
    EXPECT_EQ(again.SaveBuffer(), doc->SaveBuffer());
    EXPECT_EQ(again.DocumentElement().Text(), "line\r\nend\xC2\x85");
    EXPECT_STREQ(again.DocumentElement().Attribute("A"), "\t tab ");

    // A document with no element still writes the declaration.
    EXPECT_EQ(XmlDocument().SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?>)");
    // A directory that does not exist makes SaveFile return false.
    EXPECT_FALSE(doc->SaveFile((::testing::TempDir() + "no/such/dir/x.xml").c_str()));
}

// ---- Paths

TEST(XmlDocumentTest, PathsSelectChildElementsInDocumentOrder)
{
    auto doc = Parse("<R><A n='1'><B n='1'><C n='1'/><C n='2'/></B><B n='2'><C n='3'/></B></A>text<X/>"
                     "<A n='2'><B n='3'><C n='4'/><D/></B></A></R>");
    XmlElement root = doc->DocumentElement();
    // Joins the n attributes in list order, with "-" where an element has none.
    auto values = [](const XmlNodeList& list) {
        std::string out;
        for (int i = 0; i < list.Length(); ++i)
            out += list.Item(i).Attribute("n") ? list.Item(i).Attribute("n") : "-";
        return out;
    };
    EXPECT_EQ(values(root.Select("A")), "12");
    // All three steps are taken under both A elements, and the results come in document order: 1,
    // 2, 3, 4.
    EXPECT_EQ(values(root.Select("A/B/C")), "1234");
    // "*" matches element children only; the text node "text" is skipped.
    EXPECT_EQ(Names(root.Select("*")), (std::vector<std::string>{"A", "X", "A"}));
    EXPECT_EQ(Names(root.Select("A/B/*")), (std::vector<std::string>{"C", "C", "C", "C", "D"}));
    EXPECT_EQ(root.Select("C").Length(), 0);  // children only, no descent
    EXPECT_EQ(root.Select("Nothing/B").Length(), 0);
    EXPECT_STREQ(root.SelectFirst("A/B/C").Attribute("n"), "1");
    EXPECT_STREQ(root.SelectFirst("A").Attribute("n"), "1");
    EXPECT_FALSE(root.SelectFirst("Q"));
}

TEST(XmlDocumentTest, ChildWalkVisitsWhatASelectionOfOneStepHolds)
{
    auto doc = Parse("<R><A n='1'><A n='x'/></A>text<X n='2'/><!--c--><A n='3'/><B/></R>");
    const XmlElement root = doc->DocumentElement();
    auto walk = [&](const char* step) {
        std::string out;
        // FirstChild takes one step and gives the first matching child. ToNextSibling moves the
        // same reference forward and returns false when no sibling matches.
        XmlElement child = root.FirstChild(step);
        for (bool more = static_cast<bool>(child); more; more = child.ToNextSibling(step))
            out += child.Attribute("n") ? child.Attribute("n") : "-";
        return out;
    };
    // The nested A n='x' is a grandchild, so the walk never visits it.
    EXPECT_EQ(walk("A"), "13");
    // B has no n, hence the final '-'; the text and the comment are skipped.
    EXPECT_EQ(walk("*"), "123-");
    EXPECT_EQ(walk("Q"), "");
    XmlElement last = root.SelectFirst("B");
    // When no sibling matches, last stays on B, as the next check shows.
    EXPECT_FALSE(last.ToNextSibling("*"));
    EXPECT_EQ(last.Name(), "B");
    // A null element has no children, and asking for one does not throw.
    EXPECT_FALSE(XmlElement().FirstChild("A"));
    // A step that is empty, has two parts, starts with a digit or ends in a space matches nothing
    // and does not throw, unlike Select below.
    for (const char* step : {"", "A/B", "1A", "A "})
        EXPECT_FALSE(root.FirstChild(step)) << "no element has the name '" << step << "'";
}

TEST(XmlDocumentTest, MalformedPathsAreRejected)
{
    auto doc = Parse("<R><A/></R>");
    XmlElement root = doc->DocumentElement();
    // These are refused: empty paths, leading, trailing or doubled slashes, "." and "..",
    // attribute and predicate syntax, spaces, a leading digit, '//' and unions.
    for (const char* path : {"", "/", "/A", "A/", "A//B", ".", "..", "@n", "A[1]", "A B", "1A", "//A", "A|B"}) {
        EXPECT_FALSE(XmlElement::IsValidPath(path)) << path;
        try {
            // A malformed path throws instead of giving an empty list.
            root.Select(path);
            ADD_FAILURE() << path;
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), kErrorInvalidArgument);
        }
    }
    // Accepted steps include a prefixed name, later characters such as '_', '-', '.' and digits, a
    // non-ASCII letter, and '*' between names.
    for (const char* path : {"A", "*", "A/*/B", "ns:A", "_x-1.2", "\xD0\x96"})
        EXPECT_TRUE(XmlElement::IsValidPath(path)) << path;
}

// ---- Elements and attributes

TEST(XmlDocumentTest, AttributesAreReplacedInPlaceOrAppended)
{
    auto doc = Parse("<a x='1' y=''/>");
    XmlElement a = doc->DocumentElement();
    // An empty attribute reads as "", while a missing one reads as null.
    EXPECT_STREQ(a.Attribute("y"), "");
    EXPECT_EQ(a.Attribute("z"), nullptr);
    a.SetAttribute("x", "9");
    a.SetAttribute("z", "3");
    // x keeps its place with its new value, and z goes after the others.
    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><a x="9" y="" z="3"/>)");
}

TEST(XmlDocumentTest, NewElementsTakeEachAttributeOnceWhateverTheOrder)
{
    // More names than a new element tracks apart, set twice each, and once
    // more on the parent after its child came.
    XmlDocument doc;
    XmlElement root = doc.CreateDocumentElement("R");
    root.SetAttribute("p", "1");
    XmlElement item = root.AppendElement("Item");
    std::string expected;
    // The second pass gives the same 100 names new values, 1000 + i. They must replace the first
    // values in place, so the saved order stays a0 to a99 with no duplicates.
    for (int pass = 0; pass < 2; ++pass) {
        expected.clear();
        for (int i = 0; i < 100; ++i) {
            const std::string name = "a" + std::to_string(i);
            const std::string value = std::to_string(pass * 1000 + i);
            item.SetAttribute(name.c_str(), value);
            expected += " " + name + "=\"" + value + "\"";
        }
    }
    // p was set before the child was appended, and it must still be found and replaced in place.
    root.SetAttribute("p", "2");
    EXPECT_EQ(doc.SaveBuffer(),
              R"(<?xml version="1.0" encoding="UTF-8"?><R p="2"><Item)" + expected + "/></R>");

    // Elements that leave the tree free their memory for new ones.
    item.Remove();
    // Each round removes one element and keeps another, so twenty K elements remain, each with x
    // replaced by 2.
    for (int i = 0; i < 20; ++i) {
        XmlElement gone = root.AppendElement("Gone");
        gone.SetAttribute("x", "1");
        gone.Remove();
        XmlElement kept = root.AppendElement("K");
        kept.SetAttribute("x", "1");
        kept.SetAttribute("x", "2");
    }
    std::string kept;
    for (int i = 0; i < 20; ++i)
        kept += R"(<K x="2"/>)";
    EXPECT_EQ(doc.SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><R p="2">)" + kept + "</R>");
}

TEST(XmlDocumentTest, AttributeNamesAreReadAfreshEachTime)
{
    // One buffer holding one name after another, valid or not, and the
    // same names again after the tree is replaced whole and after a load.
    XmlDocument doc;
    XmlElement root = doc.CreateDocumentElement("R");
    // The same 8-byte buffer is reused for every name, so each call must go by the characters it
    // holds at that call.
    char name[8] = "Alpha";
    root.SetAttribute(name, "1");
    std::strcpy(name, "Beta");
    root.SetAttribute(name, "2");
    std::strcpy(name, "9a");
    // "9a" is not a valid name; the throw leaves no attribute behind, as the saved text shows.
    EXPECT_THROW(root.SetAttribute(name, "3"), _com_error);
    std::strcpy(name, "Alpha");
    root.SetAttribute(name, "4");
    EXPECT_EQ(doc.SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><R Alpha="4" Beta="2"/>)");

    // Dropping the only reference leaves the old tree unreferenced when it is replaced.
    root = XmlElement();
    doc.CreateDocumentElement("S").SetAttribute(name, "5");
    EXPECT_EQ(doc.SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><S Alpha="5"/>)");
    ASSERT_TRUE(doc.LoadBuffer("<T Beta='6'/>"));
    doc.DocumentElement().SetAttribute(name, "7");
    std::strcpy(name, "Beta");
    doc.DocumentElement().SetAttribute(name, "8");
    // The loaded Beta is replaced in place, and Alpha, which was new, goes after it.
    EXPECT_EQ(doc.SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><T Beta="8" Alpha="7"/>)");
}

TEST(XmlDocumentTest, ElementsGivenTheSameValueChangeApart)
{
    XmlDocument doc;
    XmlElement root = doc.CreateDocumentElement("R");
    XmlElement a = root.AppendElement("A");
    XmlElement b = root.AppendElement("B");
    // Both elements go through the same values and end on "". The later changes touch one element
    // at a time, and the saved text shows that each kept its own values.
    for (const char* value : {"0", "1", "false", "true", ""}) {
        a.SetAttribute("x", value);
        b.SetAttribute("x", value);
    }
    a.SetAttribute("x", "0");
    b.SetAttribute("y", "0");
    a.SetAttribute("x", "10");
    root.AppendElement("C").SetAttribute("x", "0");
    b.SetAttribute("y", "0.5");
    EXPECT_EQ(doc.SaveBuffer(),
              R"(<?xml version="1.0" encoding="UTF-8"?><R><A x="10"/><B x="" y="0.5"/><C x="0"/></R>)");
}

TEST(XmlDocumentTest, ValuesAreCheckedAtEveryPosition)
{
    XmlDocument doc;
    XmlElement root = doc.CreateDocumentElement("R");
    // The 27 bytes include 0x7F, which is accepted, so each bad insert is tried at 28 positions,
    // from 0 through 27.
    const std::string plain = "0123456789 ~\x7F{ABCDEFGHIJKLM";
    root.SetAttribute("a", plain);
    EXPECT_STREQ(root.Attribute("a"), plain.c_str());
    // Refused: two control characters, a lone 0x80 that is not valid UTF-8, and U+FFFF.
    for (std::string_view bad : {"\x01", "\x1F", "\x80", "\xEF\xBF\xBF"}) {
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            std::string value = plain;
            value.insert(at, bad);
            EXPECT_THROW(root.SetAttribute("a", value), _com_error) << at;
        }
    }
    // Tab, newline and carriage return set this way read back unchanged, unlike the raw tab in a
    // loaded attribute.
    root.SetAttribute("a", "tab\tline\nreturn\r and \xC3\xA9 after eight");
    EXPECT_STREQ(root.Attribute("a"), "tab\tline\nreturn\r and \xC3\xA9 after eight");
}

TEST(XmlDocumentTest, NamesAreCheckedByteByByte)
{
    const struct {
        std::string_view name;
        bool valid;
    } cases[] = {
        {"a", true},          {"Z9", true},         {"_x", true},     {":x", true},
        {"a-b.c:d_e", true},  {"\xC3\xA9t\xC3\xA9", true}, {"", false},     {"9a", false},
        {"-a", false},        {".a", false},        {"a b", false},   {"a=b", false},
        {"a\x7F", false},     {"\xE9t\xE9", false},  {"a\xC3", false},
        // Past ASCII, the characters XML 1.0 allows in names.
        {"\xC3\x80\xC3\xB6\xC3\xB8", true},  // U+00C0 U+00F6 U+00F8
        {"a\xC2\xB7\xCC\x80\xCD\xAF\xE2\x80\xBF", true},  // U+00B7 U+0300 U+036F U+203F follow
        {"\xE2\x80\x8C\xE3\x80\x81\xEF\xA4\x80\xEF\xB7\xB0\xEF\xBF\xBD", true},  // U+200C U+3001 U+F900 U+FDF0 U+FFFD
        {"\xF0\x90\x80\x80\xF3\xAF\xBF\xBF", true},  // U+10000 U+EFFFF
        {"\xC3\x97", false},        {"a\xC3\x97", false},   // U+00D7
        {"\xC3\xB7", false},        {"\xC2\xB7", false},     // U+00F7; U+00B7 first
        {"\xCC\x80", false},        {"\xE2\x80\xBF", false},  // U+0300, U+203F first
        {"a\xE2\x80\xA8", false},  {"\xE2\x80\xA8", false},  // U+2028
        {"\xEF\xB7\x90", false},   {"a\xEF\xB7\xAF", false}, // U+FDD0, U+FDEF
        {"a\xEF\xBF\xBE", false},  {"\xEF\xBF\xBF", false},  // U+FFFE, U+FFFF
        {"\xF3\xB0\x80\x80", false},  // U+F0000
        {"a\xC2\xA0", false},  // U+00A0
        {"\xCD\xBE", false},  // U+037E
    };
    // Each name is tried as an attribute name and as an element name; both must accept it, or the
    // first must throw kErrorInvalidArgument. IsValidPath must agree, since a one-step path is
    // just a name.
    for (const auto& c : cases) {
        XmlDocument doc;
        XmlElement root = doc.CreateDocumentElement("R");
        bool taken = true;
        try {
            // The copy gives a NUL-terminated string; the string_view alone has no terminator.
            root.SetAttribute(std::string(c.name).c_str(), "1");
            root.AppendElement(c.name);
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), kErrorInvalidArgument);
            taken = false;
        }
        EXPECT_EQ(taken, c.valid) << c.name;
        EXPECT_EQ(XmlElement::IsValidPath(c.name), c.valid) << c.name;
        // Whatever is written loads back, and a load takes no name that
        // could not have been written.
        EXPECT_TRUE(XmlDocument().LoadBuffer(doc.SaveBuffer())) << c.name;
        const std::string name(c.name);
        EXPECT_EQ(XmlDocument().LoadBuffer("<" + name + "/>"), c.valid) << c.name;
        EXPECT_EQ(XmlDocument().LoadBuffer("<R " + name + "=\"1\"/>"), c.valid) << c.name;
    }
}

TEST(XmlDocumentTest, InvalidNamesAndTextAreRefused)
{
    XmlDocument doc;
    // Returns the _com_error code, or 0 when the action throws nothing.
    auto code_of = [](auto&& action) {
        try {
            action();
        } catch (const _com_error& e) {
            return e.Error();
        }
        return 0;
    };
    EXPECT_EQ(code_of([&] { doc.CreateDocumentElement("bad name"); }), kErrorInvalidArgument);
    EXPECT_EQ(code_of([&] { doc.CreateDocumentElement(""); }), kErrorInvalidArgument);
    XmlElement root = doc.CreateDocumentElement("Root");
    EXPECT_EQ(code_of([&] { root.AppendElement("<x>"); }), kErrorInvalidArgument);
    EXPECT_EQ(code_of([&] { root.SetAttribute("a=b", "1"); }), kErrorInvalidArgument);
    // A lone Latin-1 byte is not valid UTF-8.
    EXPECT_EQ(code_of([&] { root.SetAttribute("a", "\xE9t\xE9"); }), kErrorInvalidArgument);
    // The view is 3 bytes long, so the NUL inside it is seen and refused.
    EXPECT_EQ(code_of([&] { root.SetAttribute("a", std::string_view("x\0y", 3)); }), kErrorInvalidArgument);
    // No reader would take them back.
    EXPECT_EQ(code_of([&] { root.SetAttribute("a", "x\x01y"); }), kErrorInvalidArgument);
    EXPECT_EQ(code_of([&] { root.SetAttribute("a", "x\x1F"); }), kErrorInvalidArgument);
    EXPECT_EQ(code_of([&] { root.SetAttribute("a", "\xEF\xBF\xBE"); }), kErrorInvalidArgument);
    // A null element gives kErrorPointer rather than kErrorInvalidArgument.
    EXPECT_EQ(code_of([&] { XmlElement().AppendElement("x"); }), kErrorPointer);
    // None of the refused calls left anything in the tree.
    EXPECT_EQ(doc.SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><Root/>)");
}

TEST(XmlDocumentTest, TextGathersAllTextBelowTheElement)
{
    auto doc = Parse("<a>one<b>two<c>three</c></b><![CDATA[<four>]]><d/>five</a>");
    // Text joins text and CDATA from every depth, in document order.
    EXPECT_EQ(doc->DocumentElement().Text(), "onetwothree<four>five");
    // An element with no text gives an empty string, not null.
    EXPECT_EQ(doc->DocumentElement().SelectFirst("d").Text(), "");
}

TEST(XmlDocumentTest, CreatingTheDocumentElementReplacesTheFormerOne)
{
    auto doc = Parse("<Old><Child/></Old>");
    doc->CreateDocumentElement("New").AppendElement("Kid");
    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><New><Kid/></New>)");
    EXPECT_TRUE(doc->IsDocumentElement(doc->DocumentElement()));
    EXPECT_FALSE(doc->IsDocumentElement(doc->DocumentElement().SelectFirst("Kid")));
    // A null element is never the document element.
    EXPECT_FALSE(doc->IsDocumentElement(XmlElement()));
}

// ---- References outliving their elements (run under AddressSanitizer)

TEST(XmlDocumentTest, RemovedElementStaysUsableAsDetachedElement)
{
    auto doc = Parse("<R><A id='a'><B id='b'><C/></B></A><Z/></R>");
    XmlElement a = doc->DocumentElement().SelectFirst("A");
    XmlElement b = a.SelectFirst("B");
    XmlElement copy = a;
    // Remove empties the reference it is called on, so calling it on a temporary copy leaves a and
    // copy usable; compare b below.
    XmlElement(a).Remove();  // a temporary reference goes; the others stay

    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><R><Z/></R>)");
    EXPECT_EQ(a.Name(), "A");
    EXPECT_STREQ(a.Attribute("id"), "a");
    // The detached a has no parent, but b is still its child.
    EXPECT_FALSE(a.Parent());
    EXPECT_EQ(b.Parent(), a);
    EXPECT_EQ(copy, a);
    a.AppendElement("New").SetAttribute("x", "1");
    EXPECT_EQ(a.Select("*").Length(), 2);
    b.Remove();  // out of a detached element
    EXPECT_EQ(a.Select("*").Length(), 1);
    EXPECT_EQ(b.Name(), "");  // Remove let go of this reference

    // Removing again, or removing something already detached, does nothing.
    copy.Remove();
    a.Remove();
    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><R><Z/></R>)");
}

// Every removal frees what no reference keeps, among all the removed
// elements, and only that; under AddressSanitizer a freed element that a
// reference still named would show when read.
TEST(XmlDocumentTest, RemovedElementsStayWhileReferencedAndNoLonger)
{
    // Every other element has a child.
    std::string text = "<R>";
    for (int i = 0; i < 60; ++i)
        text += "<A n='" + std::to_string(i) + "'>" + (i % 2 ? "<B n='" + std::to_string(i) + "'/>" : "") + "</A>";
    auto doc = Parse(text + "</R>");
    const XmlElement root = doc->DocumentElement();
    struct Kept {
        XmlElement element;
        const char* name;
        std::string n;
    };
    std::vector<Kept> kept;
    for (int i = 0; i < 60; ++i) {
        // Each pass removes the current first A, so pass i always handles A n=i.
        XmlElement a = root.SelectFirst("A");
        // Every third element is kept, every third child, the rest nothing.
        if (i % 3 == 0)
            kept.push_back({a, "A", std::to_string(i)});
        else if (i % 3 == 1 && i % 2)
            kept.push_back({a.SelectFirst("B"), "B", std::to_string(i)});
        if (i == 30)
            kept.erase(kept.begin(), kept.begin() + 8);
        a.Remove();
    }
    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><R/>)");
    // 8 entries remain, plus A elements 33 up to 57 (9) and B elements 31 up to 55 (5), giving 22.
    ASSERT_EQ(kept.size(), 22u);
    for (const Kept& k : kept) {
        EXPECT_EQ(k.element.Name(), k.name);
        EXPECT_EQ(k.element.Attribute("n"), k.n);
        if (k.name == std::string_view("B")) {
            // This holds even where no entry keeps the A, as for B n=7.
            EXPECT_EQ(k.element.Parent().Name(), "A") << "a child keeps its removed parent";
        }
    }
}

TEST(XmlDocumentTest, ReferencesOutliveReplacedDocumentElementReloadAndTheDocument)
{
    auto doc = Parse("<Old k='1'><Child/></Old>");
    XmlElement old_root = doc->DocumentElement();
    XmlElement child = old_root.SelectFirst("Child");
    // Replacing the document element detaches the old one whole; its child keeps its parent.
    doc->CreateDocumentElement("New");
    EXPECT_EQ(child.Parent(), old_root);
    EXPECT_FALSE(old_root.Parent());
    EXPECT_FALSE(doc->IsDocumentElement(old_root));

    XmlElement new_root = doc->DocumentElement();
    // A reload detaches the current document element just as replacing it does.
    ASSERT_TRUE(doc->LoadBuffer("<Third/>"));
    EXPECT_EQ(new_root.Name(), "New");
    EXPECT_FALSE(doc->IsDocumentElement(new_root));

    XmlNodeList list = new_root.Select("*");
    // The document's last shared owner goes, yet the references and the list below still work.
    doc.reset();  // the last owner of the document goes
    // Nothing changed under new_root, so the list is still fresh for it.
    EXPECT_TRUE(list.IsFreshFor(new_root, "*"));
    EXPECT_STREQ(old_root.Attribute("k"), "1");
    new_root.AppendElement("Still").SetAttribute("ok", "yes");
    EXPECT_EQ(new_root.SelectFirst("Still").Parent(), new_root);
    EXPECT_EQ(child.Name(), "Child");
}

TEST(XmlDocumentTest, AnUnreferencedDocumentElementIsReplacedWhole)
{
    auto doc = Parse("<!-- note --><Old k='1'><Child/></Old>");
    // Only the list refers into the old tree; no element reference to it remains.
    XmlNodeList list = doc->DocumentElement().Select("*");
    doc->CreateDocumentElement("New").SetAttribute("k", "2");
    // The list keeps its count, but it is stale and its items can no longer be read.
    EXPECT_EQ(list.Length(), 1);
    EXPECT_FALSE(list.IsFreshFor(doc->DocumentElement(), "*"));
    EXPECT_THROW(list.Item(0), _com_error);
    XmlElement root = doc->CreateDocumentElement("Newer");
    root.AppendElement("Kid");
    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><Newer><Kid/></Newer>)");
}

TEST(XmlDocumentTest, ListsGoStaleWhenElementsChange)
{
    auto doc = Parse("<R><A/><A/></R>");
    XmlElement root = doc->DocumentElement();
    // A list is fresh only for the same element and the same path.
    XmlNodeList list = root.Select("A");
    EXPECT_TRUE(list.IsFreshFor(root, "A"));
    EXPECT_FALSE(list.IsFreshFor(root, "*"));
    EXPECT_FALSE(list.IsFreshFor(list.Item(0), "A"));
    root.SetAttribute("x", "1");
    // Attribute changes leave a list fresh, but removing a listed element makes it stale.
    EXPECT_TRUE(list.IsFreshFor(root, "A"));  // attributes do not change a selection
    list.Item(0).Remove();
    EXPECT_FALSE(list.IsFreshFor(root, "A"));
    // Reading a stale list, reading past the end of a fresh one, and reading an empty default list
    // all throw.
    EXPECT_THROW(list.Item(0), _com_error);
    EXPECT_THROW(root.Select("A").Item(1), _com_error);
    EXPECT_THROW(XmlNodeList().Item(0), _com_error);
}

TEST(XmlDocumentTest, SelectingIntoAListReplacesWhatItHeld)
{
    auto doc = Parse("<R><A><B n='1'/><B n='2'/><C/></A><A/></R>");
    XmlElement root = doc->DocumentElement();
    XmlElement a = root.SelectFirst("A");
    XmlNodeList list = root.Select("A");
    // This overload puts its result in the given list, which becomes fresh for a and "B" only.
    a.Select("B", list);
    EXPECT_TRUE(list.IsFreshFor(a, "B"));
    EXPECT_FALSE(list.IsFreshFor(root, "A"));
    ASSERT_EQ(list.Length(), 2);
    EXPECT_STREQ(list.Item(1).Attribute("n"), "2");
    root.Select("A/*", list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "B", "C"}));

    // A malformed path leaves the list as it was; a null element empties it.
    EXPECT_THROW(a.Select("B/", list), _com_error);
    EXPECT_TRUE(list.IsFreshFor(root, "A/*"));
    // Selecting from a null element empties the list and leaves it fresh for nothing.
    XmlElement().Select("A", list);
    EXPECT_EQ(list.Length(), 0);
    EXPECT_FALSE(list.IsFreshFor(root, "A"));
    EXPECT_THROW(list.Item(0), _com_error);
}

TEST(XmlDocumentTest, DeepTreesAreWalkedAndFreedWithoutRecursion)
{
    constexpr int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<d>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</d>";
    // Parsing, Text and Remove must all handle a chain of 200000 nested elements.
    auto doc = Parse(text);
    XmlElement root = doc->DocumentElement();
    EXPECT_EQ(root.Text(), "x");
    XmlElement top_child = root.SelectFirst("d");
    // Remove also empties top_child, so the detached chain, 199999 deep, is left with no
    // reference.
    top_child.Remove();
    // Only the outermost <d> remains, and it saves as an empty-element tag.
    EXPECT_EQ(doc->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?><d/>)");
}

}  // namespace
}  // namespace mervane
