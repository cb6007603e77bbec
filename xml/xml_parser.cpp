/*
 * XMLparser's cursor over a shared XmlDocument, with the current element held in Impl and null
 * meaning above the document element. Most failures of cursor calls record a message through
 * error() and leave the cursor as it was; null names, failed saves and attribute text that does
 * not convert throw _com_error. ncount, ngoto, search, ndel and rm share one cached selection and
 * an index of its "ID" attributes, kept in step with removals, so that walking or deleting a table
 * by index selects it once. Typed attributes are read and written through the text forms of
 * attribute_text.h.
 */
#include "mervane/xml/xml_parser.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mervane/platform/com_error.h"
#include "mervane/platform/debug_output.h"
#include "platform/result_codes.h"
#include "platform/xml_document.h"
#include "xml/attribute_text.h"
#include "xml/parser_access.h"

namespace mervane {

namespace {

// A null name, path or value is thrown as kErrorPointer, unlike cursor errors, which are only
// recorded.
const char* Required(const char* text)
{
    if (!text)
        throw _com_error(kErrorPointer);
    return text;
}

// A null path counts as every child element.
const char* PathOrAll(const char* path) { return path ? path : "*"; }

// What the messages call the types; the float, double and string setters
// report under the name of the generic attribute value.
template <class T>
constexpr const char* kTypeName = "class _variant_t";
template <>
constexpr const char* kTypeName<std::int32_t> = "long";
template <>
constexpr const char* kTypeName<std::uint32_t> = "unsigned long";
template <>
constexpr const char* kTypeName<bool> = "bool";

// Converts attribute text, naming the element, the attribute and the text in
// the debug output when it does not convert; the error itself is the
// conversion's.
template <class Parse>
auto Convert(const XmlElement& element, const char* name, const char* text, const char* type_name, Parse parse)
{
    try {
        // The parsers of attribute_text.h throw _com_error on a type mismatch or an overflow.
        return parse(std::string_view(text));
    } catch (const _com_error&) {
        std::string_view shown(text);
        // Only the first 80 characters are shown, followed by "..." when the text is longer, so a
        // huge attribute does not flood the debug output.
        constexpr std::size_t kShown = 80;
        std::string message = "XMLparser: attribute '" + std::string(name) + "' of element '" +
                              std::string(element.Name()) + "': '" + std::string(shown.substr(0, kShown)) +
                              (shown.size() > kShown ? "...'" : "'") + " does not convert to " + type_name + "\n";
        DebugOutput(message);
        // Rethrowing keeps the conversion's own error code for the caller.
        throw;
    }
}

}  // namespace

// get_curr_node gives each XMLnode one shared heap copy of the element.
struct XMLnode::Element : XmlElement {
    explicit Element(const XmlElement& element) : XmlElement(element) {}
};

bool XMLnode::operator==(const XMLnode& other) const noexcept
{
    // Two null nodes are equal, a null node never equals a non-null one, and otherwise the
    // elements are compared.
    if (!element_ || !other.element_)
        return element_ == other.element_;
    return *element_ == *other.element_;
}

struct XMLparser::Impl {
    std::shared_ptr<XmlDocument> document;
    XmlElement current;  // null above the document element

    // The last selection and, once searched, where each "ID" first occurs in
    // it: walking a table by index or searching it repeatedly costs one pass.
    // Removing one of its items, by this cursor or through another cursor's
    // selection of the same elements, keeps both.
    XmlNodeList selection;
    // rm compares this with the current element to tell whether it is removing the row that ngoto
    // reached.
    int at = -1;  // where ngoto last went in it
    // An item's place in the index is its index in the selection plus
    // ids_base, so that removing the first item moves none of the others.
    std::unordered_map<std::uint32_t, std::size_t> ids;
    // Indexed by place, so ForgetId can tell which map entry belongs to a removed item.
    std::vector<std::int64_t> id_at;  // each place's "ID", -1 for none
    // Counts items removed from the front. For example, after two such removals, place 5 is
    // selection index 3.
    std::size_t ids_base = 0;
    bool ids_built = false;
    bool ids_repeat = false;  // some "ID" occurs twice
    // When this differs from selection.AttributeVersion(), FindId builds the index again and
    // ForgetId discards it.
    std::uint64_t ids_version = 0;
    std::int32_t bad_id = 0;  // why the first unreadable "ID" failed, 0 if none

    // A stale selection is first brought up to date one removal at a time, keeping the ID index in
    // step. Only when FollowRemoval cannot do this (negative answer) is the path selected again
    // and the index marked unbuilt. The reference stays the cached selection.
    const XmlNodeList& Select(const char* path)
    {
        while (!selection.IsFreshFor(current, path)) {
            const int removed = selection.FollowRemoval(current, path);
            if (removed < 0) {
                ids_built = false;
                current.Select(path, selection);
                break;
            }
            ForgetId(removed);
        }
        return selection;
    }

    // Returns the selection index of the first item whose "ID" equals `id`, or -1, building the
    // index lazily in one pass over the selection.
    int FindId(std::uint32_t id)
    {
        if (!ids_built || ids_version != selection.AttributeVersion()) {
            ids.clear();
            id_at.assign(static_cast<std::size_t>(selection.Length()), -1);
            ids_base = 0;
            ids_repeat = false;
            bad_id = 0;
            for (int i = 0; i < selection.Length(); ++i) {
                const char* text = selection.Item(i).Attribute("ID");
                // Items with no "ID" or an empty one keep -1 and are skipped.
                if (!text || !*text)
                    continue;
                std::uint32_t value = 0;
                // A search in file order fails here, so nothing later counts.
                if ((bad_id = TryParseULong(text, value)) != 0)
                    break;
                // Each item's "ID" is recorded by place, so ForgetId can later find the map entry
                // that belongs to a removed item.
                id_at[static_cast<std::size_t>(i)] = value;
                // try_emplace keeps the earliest place of a repeated ID, so search finds the
                // first. For IDs 7, 3, 7 the map is {7:0, 3:1} and ids_repeat is true.
                ids_repeat = !ids.try_emplace(value, static_cast<std::size_t>(i)).second || ids_repeat;
            }
            ids_built = true;
            ids_version = selection.AttributeVersion();
        }
        if (auto found = ids.find(id); found != ids.end())
            return static_cast<int>(found->second - ids_base);
        // An ID not found may lie beyond the unreadable one, so that failure is thrown instead of
        // answering -1.
        if (bad_id)
            throw _com_error(bad_id);
        return -1;
    }

    // Item `index` has left the selection. Where the index cannot say what
    // comes first after it (a repeated "ID", or one unreadable), it is made
    // again on the next search.
    void ForgetId(int index)
    {
        if (!ids_built)
            return;
        const std::size_t place = ids_base + static_cast<std::size_t>(index);
        // Any of these leaves the index unable to follow the removal, so it is built again on the
        // next search.
        if (bad_id || ids_version != selection.AttributeVersion() || place >= id_at.size()) {
            ids_built = false;
            return;
        }
        // The map entry is touched only when it points at this very place, not at an earlier item
        // with the same ID.
        if (const std::int64_t id = id_at[place]; id >= 0) {
            const auto found = ids.find(static_cast<std::uint32_t>(id));
            if (found != ids.end() && found->second == place) {
                // With repeats, a later item with the same ID might now come first, which the map
                // cannot tell.
                if (ids_repeat) {
                    ids_built = false;
                    return;
                }
                ids.erase(found);
            }
        }
        // Removing the first item only advances ids_base: with base 0, removing index 0 makes
        // place 1 the new index 0 and shifts nothing.
        if (index == 0) {
            ++ids_base;
            return;
        }
        // Otherwise the place is erased and later places shift down by one. For example, removing
        // place 2 of five turns map entries 3 and 4 into 2 and 3.
        id_at.erase(id_at.begin() + static_cast<std::ptrdiff_t>(place));
        for (auto& entry : ids)
            entry.second -= entry.second > place ? 1 : 0;
    }

    // Removes item `index` of the selection, which stays up to date.
    void RemoveSelected(int index)
    {
        selection.RemoveItem(index);
        ForgetId(index);
    }

    // The library's own number formats are XML text by construction: only
    // other values are checked.
    static XMLparser& SetAttribute(XMLparser& parser, const char* type_name, const char* name,
                                   std::string_view value, bool formatted)
    {
        XmlElement& current = parser.pimpl_->current;
        // With no current element the failure is recorded, not thrown.
        if (!current) {
            parser.error("set_attr<%s>(): error!", type_name);
            return parser;
        }
        if (formatted)
            current.SetFormattedAttribute(Required(name), value);
        else
            current.SetAttribute(Required(name), value);
        return parser;
    }
};

XMLparser::XMLparser() : XMLparser(nullptr) {}

XMLparser::XMLparser(std::shared_ptr<XmlDocument> document) : pimpl_(std::make_unique<Impl>())
{
    // A null document is replaced by a new empty one, so the other calls use `document` without a
    // null check.
    pimpl_->document = document ? std::move(document) : std::make_shared<XmlDocument>();
}

XMLparser::~XMLparser() = default;

// The shared document lets another XMLparser be built over the same tree.
std::shared_ptr<XmlDocument> XMLparser::_src() const { return pimpl_->document; }

// A failed load is recorded and answered false, whereas a failed save throws.
bool XMLparser::load(const char* path)
{
    if (pimpl_->document->LoadFile(path))
        return true;
    error("load error");
    return false;
}

bool XMLparser::save(const char* path)
{
    if (!pimpl_->document->SaveFile(Required(path)))
        throw _com_error(kErrorFail);
    return true;
}

// Above the document element only the document element's own name matches, so a path with several
// steps answers false there.
bool XMLparser::is_exist(const char* path)
{
    Required(path);
    Impl& s = *pimpl_;
    if (!s.current) {
        XmlElement root = s.document->DocumentElement();
        return root && root.Name() == path;
    }
    return static_cast<bool>(s.current.SelectFirst(path));
}

// On failure the cursor stays where it was.
XMLparser& XMLparser::cd(const char* path)
{
    Required(path);
    Impl& s = *pimpl_;
    XmlElement target;
    if (s.current) {
        target = s.current.SelectFirst(path);
    } else if (XmlElement root = s.document->DocumentElement(); root && root.Name() == path) {
        target = std::move(root);
    }
    if (!target) {
        error("cd() error!");
        return *this;
    }
    s.current = std::move(target);
    return *this;
}

// Enters the first child `name` when it exists; otherwise it is created.
XMLparser& XMLparser::cdd(const char* name) { return is_exist(name) ? cd(name) : create(name); }

XMLparser& XMLparser::create(const char* name)
{
    Required(name);
    Impl& s = *pimpl_;
    if (s.current)
        s.current.ToNewChild(name);
    else
        s.current = s.document->CreateDocumentElement(name);
    return *this;
}

XMLparser& XMLparser::pop()
{
    // The document element has no parent element, nor has a removed one.
    if (!pimpl_->current || !pimpl_->current.ToParent())
        error("pop() error!");
    return *this;
}

// Counting through the cached selection means that ncount followed by ngoto for each index selects
// the path once.
int XMLparser::ncount(const char* path)
{
    if (!pimpl_->current) {
        error("ncount() error!");
        return 0;
    }
    return pimpl_->Select(PathOrAll(path)).Length();
}

XMLparser& XMLparser::ngoto(const char* path, int i)
{
    Impl& s = *pimpl_;
    if (!s.current) {
        error("ngoto() error!");
        return *this;
    }
    const XmlNodeList& list = s.Select(PathOrAll(path));
    // For 3 selected items, only indices 0 to 2 are accepted.
    if (i < 0 || i >= list.Length()) {
        error("ngoto(): index is too big or too small");
        return *this;
    }
    list.Get(i, s.current);
    // Recorded so that rm can remove this row through the selection.
    s.at = i;
    return *this;
}

// The index answered is one that ngoto with the same path accepts. An ID that is absent answers -1
// and records an error; an unreadable "ID" in the way throws.
int XMLparser::search(const char* path, std::uint32_t id)
{
    Impl& s = *pimpl_;
    if (!s.current) {
        error("search() error!");
        return -1;
    }
    if (!XmlElement::IsValidPath(Required(path))) {
        error("search(): node_name '%s' not exist!", path);
        return -1;
    }
    s.Select(path);
    int index = s.FindId(id);
    if (index < 0)
        error("search(): id=%u not exist!", id);
    return index;
}

XMLnode XMLparser::get_curr_node()
{
    XMLnode node;
    // Above the document element the node stays null.
    if (pimpl_->current)
        node.element_ = std::make_shared<const XMLnode::Element>(pimpl_->current);
    return node;
}

void XMLparser::set_curr_node(const XMLnode& node)
{
    // A null node puts the cursor above the document element.
    if (node.element_)
        pimpl_->current = *node.element_;
    else
        pimpl_->current = XmlElement();
}

XMLparser& XMLparser::del(const char* path)
{
    // A missing path is not an error here and leaves everything as it is.
    if (!is_exist(path))
        return *this;
    Impl& s = *pimpl_;
    // Removed from its own parent, which for a longer path is not the current element.
    (s.current ? s.current.SelectFirst(path) : s.document->DocumentElement()).Remove();
    return *this;
}

XMLparser& XMLparser::ndel(const char* path, int i)
{
    // Above the document element ncount answers 0, so every index fails, and this message replaces
    // ncount's.
    if (i < 0 || i >= ncount(path)) {
        error("ndel() error, broken index = %d", i);
        return *this;
    }
    // Deleting a table one row at a time selects it once.
    Impl& s = *pimpl_;
    // This reuses the selection that ncount has just made.
    s.Select(PathOrAll(path));
    s.RemoveSelected(i);
    return *this;
}

XMLparser& XMLparser::rm()
{
    Impl& s = *pimpl_;
    // With no current element the document element is removed as well, and the cursor ends above
    // it.
    if (!s.current || s.document->IsDocumentElement(s.current)) {
        // The document element has no parent element: the cursor goes above it.
        s.current = XmlElement();
        s.document->DocumentElement().Remove();
        return *this;
    }
    XmlElement parent = s.current.Parent();
    if (!parent) {
        error("rm() error!");
        return *this;
    }
    // A row that ngoto went to leaves the rest of its selection as it is.
    if (s.selection.Holds(s.at, s.current)) {
        s.current = std::move(parent);
        s.RemoveSelected(s.at);
        return *this;
    }
    // The cursor takes the parent, and the element it was on is removed.
    std::exchange(s.current, std::move(parent)).Remove();
    return *this;
}

bool XMLparser::is_attr_exist(const char* name)
{
    if (!pimpl_->current) {
        error("is_attr_exist() error!");
        return false;
    }
    // An attribute that is present but empty still counts as existing.
    return pimpl_->current.Attribute(Required(name)) != nullptr;
}

bool XMLparser::is_text_exist()
{
    if (!pimpl_->current) {
        error("is_text_exist() error!");
        return false;
    }
    // Elements carry no data types, so every element has text, if empty.
    return true;
}

std::string XMLparser::get_text() { return is_text_exist() ? pimpl_->current.Text() : std::string(); }

// Callers check the current element first. Empty text answers null, so the typed getters leave
// their zero or false.
const char* XMLparser::non_empty_attr(const char* name) const
{
    const char* text = pimpl_->current.Attribute(Required(name));
    return text && *text ? text : nullptr;
}

// Null when the attribute is absent or there is no current element; the pointer stays valid until
// the attribute or its element changes.
const char* XMLparser::attr_text(const char* name)
{
    if (!pimpl_->current) {
        error("gets() 1: error!");
        return nullptr;
    }
    return pimpl_->current.Attribute(Required(name));
}

XMLparser& XMLparser::get_attr(const char* name, std::string& out)
{
    // Cleared first, so an absent attribute or a missing element leaves the string empty.
    out.clear();
    if (const char* text = attr_text(name))
        out = text;
    return *this;
}

const XmlElement& XmlParserAccess::Current(const XMLparser& parser) noexcept
{
    return parser.pimpl_->current;
}

void XmlParserAccess::SetCurrent(XMLparser& parser, const XmlElement& element)
{
    parser.pimpl_->current = element;
}

void XmlParserAccess::SetCurrent(XMLparser& parser, const XmlElement& within, XmlRawElement element)
{
    XmlElement& current = parser.pimpl_->current;
    current = within;  // no more than a pointer's copy when already in that tree
    current.MoveTo(element);
}

const char* XmlParserAccess::Attribute(XMLparser& parser, const char* name)
{
    return parser.attr_text(name);
}

void XmlParserAccess::Drop(XMLparser& parser, XmlElement& element)
{
    if (!element)
        return;
    XmlElement& current = parser.pimpl_->current;
    // IsWithin covers a cursor on the element or anywhere inside it; the cursor moves before the
    // removal, while the parent is still reachable.
    if (current.IsWithin(element))
        current = element.Parent();
    element.Remove();
}

std::vector<XmlElement> XmlParserAccess::Selected(XMLparser& parser, const char* path)
{
    std::vector<XmlElement> elements;
    // ncount both records the error above the document element and gives the count; with none
    // found, nothing is selected.
    const int count = parser.ncount(path);
    if (count == 0)
        return elements;
    // This reuses the selection that ncount has just made.
    const XmlNodeList& list = parser.pimpl_->Select(PathOrAll(path));
    elements.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        list.Get(i, elements[static_cast<std::size_t>(i)]);
    return elements;
}

XMLparser& XMLparser::get_attr(const char* name, float& out)
{
    // Zeroed first, so an absent or empty attribute reads as 0.
    out = 0;
    if (!pimpl_->current) {
        error("getf() 1: error!");
        return *this;
    }
    if (const char* text = non_empty_attr(name))
        out = Convert(pimpl_->current, name, text, "float", ParseFloat);
    return *this;
}

XMLparser& XMLparser::get_attr(const char* name, double& out)
{
    out = 0;
    if (!pimpl_->current) {
        error("getf() 1: error!");
        return *this;
    }
    if (const char* text = non_empty_attr(name))
        out = Convert(pimpl_->current, name, text, "double", ParseDouble);
    return *this;
}

std::string XMLparser::get_attr_str(const char* name)
{
    std::string value;
    get_attr(name, value);
    return value;
}

XMLparser& XMLparser::set_text_attr(const char* type_name, const char* name, const std::string& value)
{
    return Impl::SetAttribute(*this, type_name, name, value, false);
}

XMLparser& XMLparser::set_attr(const char* name, float value)
{
    return Impl::SetAttribute(*this, kTypeName<float>, name, FormatFloat(value), true);
}

XMLparser& XMLparser::set_attr(const char* name, double value)
{
    return Impl::SetAttribute(*this, kTypeName<double>, name, FormatDouble(value), true);
}

XMLparser& XMLparser::set_attr(const char* name, std::string value)
{
    return set_text_attr(kTypeName<std::string>, name, value);
}

XMLparser& XMLparser::set_attr(const char* name, const char* value)
{
    return Impl::SetAttribute(*this, kTypeName<std::string>, name, Required(value), false);
}

template <>
XMLparser& XMLparser::get_attr<std::int32_t>(const char* name, std::int32_t& out)
{
    out = 0;
    if (!pimpl_->current) {
        error("get_attr<%s>(): error!", kTypeName<std::int32_t>);
        return *this;
    }
    if (const char* text = non_empty_attr(name))
        out = Convert(pimpl_->current, name, text, kTypeName<std::int32_t>, ParseLong);
    return *this;
}

template <>
XMLparser& XMLparser::get_attr<std::uint32_t>(const char* name, std::uint32_t& out)
{
    out = 0;
    if (!pimpl_->current) {
        error("get_attr<%s>(): error!", kTypeName<std::uint32_t>);
        return *this;
    }
    if (const char* text = non_empty_attr(name)) {
        const std::string_view view(text);
        const auto sign = view.find_first_not_of(" \t\r\n");
        // A leading '-' after blanks is read as a signed number and wraps: "-1" becomes
        // 4294967295. Neither path goes through Convert, so a failure writes no debug message.
        if (sign != std::string_view::npos && view[sign] == '-')
            out = static_cast<std::uint32_t>(ParseLong(view));
        else
            out = ParseULong(view);
    }
    return *this;
}

template <>
XMLparser& XMLparser::get_attr<bool>(const char* name, bool& out)
{
    out = false;
    if (!pimpl_->current) {
        error("get_attr<%s>(): error!", kTypeName<bool>);
        return *this;
    }
    if (const char* text = non_empty_attr(name))
        out = Convert(pimpl_->current, name, text, kTypeName<bool>, ParseBool);
    return *this;
}

template <>
XMLparser& XMLparser::set_attr<std::int32_t>(const char* name, std::int32_t value)
{
    return Impl::SetAttribute(*this, kTypeName<std::int32_t>, name, FormatLong(value), true);
}

template <>
XMLparser& XMLparser::set_attr<std::uint32_t>(const char* name, std::uint32_t value)
{
    return Impl::SetAttribute(*this, kTypeName<std::uint32_t>, name, FormatULong(value), true);
}

template <>
XMLparser& XMLparser::set_attr<bool>(const char* name, bool value)
{
    return Impl::SetAttribute(*this, kTypeName<bool>, name, FormatBool(value), true);
}

// Returns the last message and clears it, so a second call answers empty until the next failure.
std::string XMLparser::error() { return std::exchange(error_, std::string()); }

void XMLparser::error(const char* format, ...)
{
    char message[2000];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer message to fit the 2000-byte buffer; a formatting failure leaves it
    // empty.
    if (std::vsnprintf(message, sizeof message, format, args) < 0)
        message[0] = '\0';
    va_end(args);
    error_ = std::string("XMLparser: ") + message;
    // The current element's name goes to the debug output before the message.
    if (pimpl_->current)
        DebugOutput("'" + std::string(pimpl_->current.Name()) + "'\n");
    DebugOutput(error_ + "\n");
}

}  // namespace mervane
