#include "platform/xml_document.h"

#include <pugixml.hpp>


#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "mervane/platform/com_error.h"
#include "platform/file_system.h"
#include "platform/result_codes.h"
#include "platform/xml_encoding.h"

namespace mervane {

namespace {

// What an ASCII byte may be in a name: its first byte (kStart), any
// (kRest). Bytes from 0x80 set neither: names with them take the full check.
constexpr unsigned char kStart = 1;
constexpr unsigned char kRest = 2;

constexpr std::array<unsigned char, 256> kNameBytes = [] {
    std::array<unsigned char, 256> bytes{};
    for (int c = 0; c < 0x80; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
        const bool rest = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        bytes[static_cast<std::size_t>(c)] = static_cast<unsigned char>((start ? kStart : 0) | (rest ? kRest : 0));
    }
    return bytes;
}();

// Whether the tree takes `name` for an element or an attribute: the one
// check behind every name that is made, set or loaded.
bool IsValidName(std::string_view name)
{
    if (name.empty())
        return false;
    unsigned char all = kRest;
    for (char c : name)
        all &= kNameBytes[static_cast<unsigned char>(c)];
    return all ? (kNameBytes[static_cast<unsigned char>(name[0])] & kStart) != 0 : IsXmlName(name);
}

// A valid name's bit among 64, from its length and its first and last
// bytes; 0 for an invalid name. Equal names have equal bits, so a clear bit
// proves a name new.
std::uint64_t NameBit(std::string_view name)
{
    if (!IsValidName(name))
        return 0;
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return std::uint64_t{1} << ((name.size() + first * 3u + last * 5u) % 64);
}

void RequireName(std::string_view name)
{
    if (!NameBit(name))
        throw _com_error(kErrorInvalidArgument);
}

pugi::xml_node Node(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

// The name is compared without measuring it first: most differ early.
bool Matches(pugi::xml_node node, std::string_view step)
{
    if (node.type() != pugi::node_element)
        return false;
    if (step == "*")
        return true;
    const char* name = node.name();
    return std::strncmp(name, step.data(), step.size()) == 0 && name[step.size()] == '\0';
}

// Calls `visit` for each "/"-separated step of a valid path.
template <class Visit>
void ForEachStep(std::string_view path, Visit visit)
{
    for (;;) {
        std::size_t slash = path.find('/');
        visit(path.substr(0, slash));
        if (slash == std::string_view::npos)
            return;
        path.remove_prefix(slash + 1);
    }
}

// Asks for the memory of an element and its attributes, before the search
// for the first one. A parse puts an element's attributes right after it; a
// search follows their links one by one, waiting for each, where these
// requests go out at once. A row reads most of its item's attributes.
void FetchAhead(pugi::xml_node element)
{
    // An element and about ten attributes in the XML library's memory.
    constexpr std::uintptr_t kBytes = 512;
    const auto address = reinterpret_cast<std::uintptr_t>(element.internal_object());
    for (std::uintptr_t offset = 0; offset < kBytes; offset += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(address + offset));
}

// The XML library frees a subtree recursively, in one call; deeper ones than
// this are freed leaf first instead, so that no recursion goes deep.
constexpr int kRecursiveDepth = 64;

// The library walks the subtree itself, a call per node rather than several.
// Counts the nodes below `top` it passes.
bool IsShallow(pugi::xml_node top, std::size_t& nodes)
{
    struct DepthCheck : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node&) override
        {
            ++nodes;
            return depth() < kRecursiveDepth;
        }
        std::size_t nodes = 0;
    } check;
    const bool shallow = top.traverse(check);
    nodes = check.nodes;
    return shallow;
}

// Frees a subtree, however deep it is; answers how many nodes it had.
std::size_t Destroy(pugi::xml_node top)
{
    std::size_t nodes = 0;
    if (IsShallow(top, nodes)) {
        top.parent().remove_child(top);
        return nodes + 1;
    }
    nodes = 1;
    pugi::xml_node node = top;
    for (;;) {
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        if (node == top)
            break;
        pugi::xml_node parent = node.parent();
        parent.remove_child(node);
        ++nodes;
        node = parent;
    }
    top.parent().remove_child(top);
    return nodes;
}

// The node after `node` in document order that lies below `top`, or null.
pugi::xml_node NextBelow(pugi::xml_node node, pugi::xml_node top)
{
    if (pugi::xml_node child = node.first_child())
        return child;
    for (; node != top; node = node.parent())
        if (pugi::xml_node sibling = node.next_sibling())
            return sibling;
    return {};
}

// Calls `visit` for every node below `top` in document order, without
// recursion; `visit` may remove the node it is given when that has no
// children.
template <class Visit>
void ForEachNode(pugi::xml_node top, Visit visit)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        pugi::xml_node next = node.first_child();
        for (pugi::xml_node up = node; up != top && !next; up = up.parent())
            next = up.next_sibling();
        visit(node);
        node = next;
    }
}

}  // namespace

// The nodes of one document tree, the elements taken out of it, and the
// references into it.
class XmlTree {
public:
    XmlTree() { AddLimbo(); }

    // Parses checked text, which the tree keeps as the storage of its names
    // and values; false when it is not one well-formed element tree.
    bool Parse(XmlText text)
    {
        buffer = std::move(text.bytes);
        // The parser skips a byte-order mark, which here would be a second one.
        bool ok = EndsWithMarkup(buffer.view()) && !buffer.view().starts_with("\xEF\xBB\xBF");
        ok = ok && (!text.stray_ampersands || AmpersandsAreLiteral(buffer.view()));
        // The document type is kept too: its internal subset may hold comments.
        const unsigned options =
            text.suspect_comments ? kParseOptions | pugi::parse_comments | pugi::parse_doctype : kParseOptions;
        ok = ok && doc.load_buffer_inplace(buffer.data(), buffer.size(), options, pugi::encoding_utf8) &&
             HasOneElementOnly() && (!text.suspect_comments || CommentsAreSound()) &&
             (!text.suspect_names || NamesAreAddressable());
        if (ok && text.blank_references)
            DropBlankText();
        if (!ok) {
            doc.reset();
            buffer.clear();
        }
        AddLimbo();
        return ok;
    }

    pugi::xml_node DocumentElement() const
    {
        for (pugi::xml_node child : doc.children())
            if (child.type() == pugi::node_element && child != limbo)
                return child;
        return {};
    }

    // Moves the subtree out of the tree. While few references live, it is
    // freed at once unless one lies within it. With many, looking through
    // them for each removal would cost as much as a sweep: removed subtrees
    // then wait for it. The sweep frees every removed subtree no reference
    // lies within; it comes once the removals since the last one (a subtree
    // kept counts its nodes) have paid for what that one looked at besides
    // the subtrees it freed, whose own removals paid for them. So what
    // waits stays bounded by the nodes kept and the references, however
    // many removals went before, and a large subtree goes soon after its
    // last reference, whatever is kept besides.
    void TakeOut(pugi::xml_node node)
    {
        fresh = {};
        // A detached element again: freed now if this was its last reference.
        if (node.parent() != limbo)
            limbo.append_move(node);
        ++structure;
        if (handleCount <= kFewHandles && !Referenced(node)) {
            Destroy(node);
            ++work;
        } else {
            const std::size_t nodes = CountNodes(node);
            limboNodes += nodes;
            work += nodes;
        }
        // A sweep looks at every reference at least once.
        if (!limbo.first_child())
            limboNodes = 0;
        else if (work >= std::max(sweepAt, handleCount > kFewHandles ? handleCount : 0))
            FreeUnreferenced();
    }

    // A new element, the last child of `parent` (the document itself for
    // the document element).
    pugi::xml_node_struct* Append(pugi::xml_node parent, const char* name)
    {
        pugi::xml_node child = parent.append_child(pugi::node_element);
        if (!child || !child.set_name(name))
            throw _com_error(kErrorOutOfMemory);
        ++structure;
        FreshSlot(child.internal_object()) = {child.internal_object(), 0};
        return child.internal_object();
    }

    // Values attributes take far more often than others (zeros and flags).
    static constexpr std::array<std::string_view, 4> kCommonValues{"0", "1", "false", "true"};

    // An attribute name the tree has checked, with attributes of that name
    // held by the limbo element: appended copies of one share its name (and
    // value), which the XML library copies within one document without
    // allocating them again, as they came from parsed text.
    struct Name {
        const char* text = nullptr;
        std::uint64_t bit = 0;  // NameBit
        pugi::xml_attribute prototype;  // valued ""
        std::array<pugi::xml_attribute, kCommonValues.size()> common{};  // made on first use
    };

    // The Name of `name`; raises _com_error for an invalid name. Rows give
    // the same few names over and over, from the same addresses.
    Name& AttributeName(const char* name)
    {
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(name);
        Recent& recent = recentNames[(address * std::uint64_t{0x9E3779B97F4A7C15}) >> 54];
        if (recent.given == name && std::strcmp(recent.name->text, name) == 0)
            return *recent.name;
        auto found = names.find(name);
        if (found == names.end()) {
            const std::uint64_t bit = NameBit(name);
            if (!bit)
                throw _com_error(kErrorInvalidArgument);
            const pugi::xml_attribute prototype = MakePrototype(name, "");
            found = names.emplace(prototype.name(), Name{prototype.name(), bit, prototype}).first;
        }
        recent = {name, &found->second};
        return found->second;
    }

    // Sets the attribute `name` of `node`, appended when the node has none.
    // The search is skipped for names a recent element cannot have yet.
    void SetAttribute(pugi::xml_node_struct* node, Name& name, std::string_view value)
    {
        pugi::xml_node element(node);
        pugi::xml_attribute attribute;
        if (Fresh& slot = FreshSlot(node); slot.node != node || (slot.names & name.bit))
            attribute = element.attribute(name.text);
        else
            slot.names |= name.bit;
        if (!attribute) {
            const auto common = std::find(kCommonValues.begin(), kCommonValues.end(), value);
            if (common != kCommonValues.end()) {
                const auto index = static_cast<std::size_t>(common - kCommonValues.begin());
                pugi::xml_attribute& prototype = name.common[index];
                if (!prototype)
                    prototype = MakePrototype(name.text, *common);
                if (!element.append_copy(prototype))
                    throw _com_error(kErrorOutOfMemory);
                return;
            }
            attribute = element.append_copy(name.prototype);
        }
        // An attribute that could not be made is empty, and takes no value.
        if (!attribute.set_value(value.data(), value.size()))
            throw _com_error(kErrorOutOfMemory);
    }

    // Takes out the document element. With no reference into the tree left,
    // nothing of it can be reached again: the whole tree goes at once, page
    // by page, rather than node by node.
    void ClearDocumentElement()
    {
        pugi::xml_node old = DocumentElement();
        if (old && handles) {
            TakeOut(old);
        } else if (old) {
            doc.reset();
            fresh = {};
            buffer.clear();
            AddLimbo();
            ++structure;
        }
    }

    bool IsInside(pugi::xml_node_struct* node, pugi::xml_node top) const
    {
        for (pugi::xml_node n = Node(node); n; n = n.parent())
            if (n == top)
                return true;
        return false;
    }

    // Whether a reference lies within `top`, a removed element. References
    // name elements only: a small subtree is checked element by element
    // against them. Walking up from every reference costs their depth: past
    // a few steps, the subtree is looked through instead.
    bool Referenced(pugi::xml_node top)
    {
        std::array<pugi::xml_node_struct*, 8> few{};
        std::size_t count = 0;
        for (pugi::xml_node node = top; node && count <= few.size(); node = NextBelow(node, top)) {
            if (node.type() == pugi::node_element && count++ < few.size())
                few[count - 1] = node.internal_object();
        }
        if (count <= few.size()) {
            const auto elements = std::span(few).first(count);
            for (const XmlElement* h = handles; h; h = h->next_)
                if (std::ranges::find(elements, h->node_) != elements.end())
                    return true;
            return false;
        }
        std::size_t steps = 0;
        for (const XmlElement* h = handles; h; h = h->next_) {
            if (h->node_ == top.internal_object())
                return true;
            for (pugi::xml_node n = Node(h->node_).parent(); n && n != limbo; n = n.parent()) {
                if (n == top)
                    return true;
                if (++steps > kWalkSteps) {
                    std::size_t visited = 0;
                    return HoldsAny(top, HandleNodes(), visited);
                }
            }
        }
        return false;
    }

    // The elements references name, in address order, into `held`.
    const std::vector<pugi::xml_node_struct*>& HandleNodes()
    {
        held.clear();
        for (const XmlElement* h = handles; h; h = h->next_)
            held.push_back(h->node_);
        std::ranges::sort(held);
        return held;
    }

    // Whether `top` or a node below it is one of `nodes` (in address order),
    // counting the nodes looked at.
    static bool HoldsAny(pugi::xml_node top, const std::vector<pugi::xml_node_struct*>& nodes, std::size_t& visited)
    {
        for (pugi::xml_node node = top; node; node = NextBelow(node, top)) {
            ++visited;
            if (node.type() == pugi::node_element && std::ranges::binary_search(nodes, node.internal_object()))
                return true;
        }
        return false;
    }

    // Frees every removed element no reference lies within. One walk up
    // from each reference finds the removed element it keeps; once the
    // walks cost as much as looking through the removed elements would,
    // those are looked through for the references instead. The freed
    // elements pay for their part of it: the look at each, and as many
    // steps of the walks as they had nodes. The next sweep waits for the
    // rest, which the nodes kept and the references bound.
    void FreeUnreferenced()
    {
        held.clear();
        const std::size_t budget = limboNodes + handleCount + kWalkSteps;
        std::size_t cost = 0;
        bool walked = true;
        for (const XmlElement* h = handles; h && walked; h = h->next_) {
            for (pugi::xml_node n = Node(h->node_); n; n = n.parent()) {
                if (++cost > budget) {
                    walked = false;
                    break;
                }
                if (n.parent() == limbo) {
                    held.push_back(n.internal_object());
                    break;
                }
            }
        }
        if (walked)
            std::ranges::sort(held);
        else
            HandleNodes();
        cost += held.size();
        std::size_t keptNodes = 0;
        std::size_t paid = 0;
        for (pugi::xml_node taken = limbo.first_child(); taken;) {
            pugi::xml_node next = taken.next_sibling();
            const std::size_t looked = cost++;
            bool keep = false;
            if (walked) {
                keep = std::ranges::binary_search(held, taken.internal_object());
            } else if (HoldsAny(taken, held, cost)) {
                keep = true;
                const std::size_t nodes = CountNodes(taken);
                keptNodes += nodes;
                cost += nodes;
            }
            if (!keep) {
                const std::size_t freed = Destroy(taken);
                limboNodes -= std::min(limboNodes, freed);
                // Looking at it, and as many steps of the walk up.
                paid += cost - looked + freed;
            }
            taken = next;
        }
        // Looking through every removed element counted them all afresh.
        if (!walked)
            limboNodes = keptNodes;
        if (!limbo.first_child())
            limboNodes = 0;
        work = 0;
        sweepAt = std::max(kFirstSweep, cost - std::min(cost, paid));
    }

    static std::size_t CountNodes(pugi::xml_node top)
    {
        std::size_t count = 1;
        ForEachNode(top, [&count](pugi::xml_node) { ++count; });
        return count;
    }

    ByteBuffer buffer;
    pugi::xml_document doc;
    // A nameless element beside the document element that holds removed
    // elements while references to them remain; never selected or saved.
    pugi::xml_node limbo;
    XmlElement* handles = nullptr;
    std::size_t handleCount = 0;
    static constexpr std::size_t kFewHandles = 64;
    // How many steps up from the references a removal looks before it looks
    // through the removed subtree instead.
    static constexpr std::size_t kWalkSteps = 256;
    // The nodes of the removed elements in the limbo element, as counted
    // when they were taken out (never fewer than there are); the removals
    // since the last sweep, a kept subtree counting its nodes; and the count
    // of them at which FreeUnreferenced runs next, which the nodes kept and
    // the references bound.
    static constexpr std::size_t kFirstSweep = 16;
    std::size_t limboNodes = 0;
    std::size_t work = 0;
    std::size_t sweepAt = kFirstSweep;
    // Working space: the elements references name, or the removed elements
    // they keep, in address order.
    std::vector<pugi::xml_node_struct*> held;
    std::uint64_t structure = 0;
    std::uint64_t attributes = 0;
    // The latest removals through XmlNodeList::RemoveItem, each at the
    // structure count it made, for other lists of the same selection to
    // follow.
    struct ListRemoval {
        std::uint64_t structure = 0;
        pugi::xml_node_struct* context = nullptr;
        std::string path;
        int index = 0;
    };
    std::array<ListRemoval, 8> listRemovals{};
    // Recently appended elements and the bits (NameBit) of every attribute
    // name each has been given since, by address, while no element has left
    // the tree: an element that leaves frees its address for a new one.
    struct Fresh {
        pugi::xml_node_struct* node = nullptr;
        std::uint64_t names = 0;
    };
    std::array<Fresh, 8> fresh{};
    // The element whose attributes were read last.
    pugi::xml_node_struct* last_read = nullptr;

    Fresh& FreshSlot(pugi::xml_node_struct* node)
    {
        return fresh[(reinterpret_cast<std::uintptr_t>(node) * std::uint64_t{0x9E3779B97F4A7C15}) >> 61];
    }

private:
    // Text beside the document element takes a fragment's parse to show:
    // a document's parse skips it. Only comments, processing instructions
    // and the document type may stand there, and white space.
    static constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_fragment;

    // A fragment's parse loses its last character, which in a document is
    // the end of markup unless text follows the document element. No markup
    // ends in a '>' that follows another with only white space between.
    static bool EndsWithMarkup(std::string_view text)
    {
        constexpr std::string_view kBlanks = " \t\r\n";
        const std::size_t last = text.find_last_not_of(kBlanks);
        if (last == std::string_view::npos || text[last] != '>' || last == 0)
            return false;
        const std::size_t before = text.find_last_not_of(kBlanks, last - 1);
        return before == std::string_view::npos || text[before] != '>';
    }

    bool HasOneElementOnly() const
    {
        int elements = 0;
        for (pugi::xml_node child : doc.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                return false;
            elements += child.type() == pugi::node_element;
        }
        return elements == 1;
    }

    // Whether no comment holds "--" or ends in '-', which the parser lets
    // through, in the document type's internal subset too. Drops the
    // comments and the document type, which a parse that skips them would
    // not have kept.
    bool CommentsAreSound()
    {
        bool sound = true;
        ForEachNode(doc, [&](pugi::xml_node node) {
            if (node.type() == pugi::node_comment) {
                const std::string_view comment = node.value();
                sound = sound && comment.find("--") == std::string_view::npos && !comment.ends_with('-');
                node.parent().remove_child(node);
            } else if (node.type() == pugi::node_doctype) {
                sound = sound && DocumentTypeCommentsAreSound(node.value());
                node.parent().remove_child(node);
            }
        });
        return sound;
    }

    // The same for the text of a document type, in which a comment ends at
    // its first "--", and quoted literals and processing instructions hold
    // "<!--" as plain text.
    static bool DocumentTypeCommentsAreSound(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const std::string_view rest = text.substr(i);
            std::size_t end = std::string_view::npos;
            if (rest[0] == '"' || rest[0] == '\'') {
                end = rest.find(rest[0], 1);
                i += end == std::string_view::npos ? rest.size() : end + 1;
            } else if (rest.starts_with("<?")) {
                end = rest.find("?>", 2);
                i += end == std::string_view::npos ? rest.size() : end + 2;
            } else if (rest.starts_with("<!--")) {
                end = rest.find("--", 4);
                if (end == std::string_view::npos || !rest.substr(end).starts_with("-->"))
                    return false;
                i += end + 3;
            } else {
                ++i;
            }
        }
        return true;
    }

    // Whether every element and attribute name is one the cursor can create
    // and address. The parser takes any character beyond ASCII in a name.
    bool NamesAreAddressable() const
    {
        bool valid = true;
        ForEachNode(doc, [&](pugi::xml_node node) {
            if (!valid || node.type() != pugi::node_element)
                return;
            valid = IsValidName(node.name());
            for (pugi::xml_attribute attribute = node.first_attribute(); valid && attribute;
                 attribute = attribute.next_attribute())
                valid = IsValidName(attribute.name());
        });
        return valid;
    }

    // Whether every '&' that is no reference stands where the parser takes
    // it as plain text: a parse of a copy, with references left as written,
    // shows the text and attribute values where it would not.
    static bool AmpersandsAreLiteral(std::string_view text)
    {
        ByteBuffer copy(text);
        pugi::xml_document raw;
        if (!raw.load_buffer_inplace(copy.data(), copy.size(), kParseOptions & ~pugi::parse_escapes,
                                     pugi::encoding_utf8))
            return false;
        auto references_only = [](std::string_view value) {
            for (std::size_t at = value.find('&'); at != std::string_view::npos; at = value.find('&', at + 1))
                if (ReferenceLength(value.substr(at)) == 0)
                    return false;
            return true;
        };
        bool sound = true;
        ForEachNode(raw, [&](pugi::xml_node node) {
            if (node.type() == pugi::node_pcdata)
                sound = sound && references_only(node.value());
            for (pugi::xml_attribute attribute : node.attributes())
                sound = sound && references_only(attribute.value());
        });
        return sound;
    }

    // The parser drops whitespace-only text, but not when written as
    // references ("&#10;"): drop that too, so that a saved document loads
    // back the same.
    void DropBlankText()
    {
        ForEachNode(doc, [](pugi::xml_node node) {
            if (node.type() == pugi::node_pcdata &&
                std::string_view(node.value()).find_first_not_of(" \t\r\n") == std::string_view::npos)
                node.parent().remove_child(node);
        });
    }

    struct Recent {
        const char* given = nullptr;
        Name* name = nullptr;
    };
    // By the text of the name, which the prototype keeps.
    std::unordered_map<std::string_view, Name> names;
    // By the address a name was last given from.
    std::array<Recent, 1024> recentNames{};

    // A parsed fragment gives the prototype its name and value; should the
    // parse fail, a plain attribute does, whose copies then allocate them.
    pugi::xml_attribute MakePrototype(const char* name, std::string_view value)
    {
        const std::string text = std::string("<n ") + name + "=\"" + std::string(value) + "\"/>";
        pugi::xml_attribute prototype;
        if (limbo.append_buffer(text.data(), text.size(), pugi::parse_minimal, pugi::encoding_utf8)) {
            prototype = limbo.append_copy(limbo.last_child().first_attribute());
            limbo.remove_child(limbo.last_child());
        }
        if (!prototype && (prototype = limbo.append_attribute(name)))
            prototype.set_value(value.data(), value.size());
        if (!prototype)
            throw _com_error(kErrorOutOfMemory);
        return prototype;
    }

    // The names' prototypes go with the limbo element.
    void AddLimbo()
    {
        limboNodes = 0;
        names.clear();
        recentNames = {};
        limbo = doc.append_child(pugi::node_element);
        if (!limbo)
            throw _com_error(kErrorOutOfMemory);
    }
};

// ---- XmlElement

XmlElement::XmlElement(std::shared_ptr<XmlTree> tree, pugi::xml_node_struct* node)
    : tree_(node ? std::move(tree) : nullptr), node_(node)
{
    Link();
}

XmlElement::XmlElement(const XmlElement& other) : tree_(other.tree_), node_(other.node_) { Link(); }

XmlElement::XmlElement(XmlElement&& other) noexcept { Steal(other); }

XmlElement& XmlElement::operator=(const XmlElement& other)
{
    if (tree_ == other.tree_) {
        node_ = other.node_;
        return *this;
    }
    Unlink();
    tree_ = other.tree_;
    node_ = other.node_;
    Link();
    return *this;
}

XmlElement& XmlElement::operator=(XmlElement&& other) noexcept
{
    if (this != &other) {
        Unlink();
        tree_.reset();
        Steal(other);
    }
    return *this;
}

XmlElement::~XmlElement() { Unlink(); }

void XmlElement::Link() noexcept
{
    if (!tree_)
        return;
    prev_ = nullptr;
    next_ = tree_->handles;
    if (next_)
        next_->prev_ = this;
    tree_->handles = this;
    ++tree_->handleCount;
}

void XmlElement::Unlink() noexcept
{
    if (!tree_)
        return;
    if (prev_)
        prev_->next_ = next_;
    else
        tree_->handles = next_;
    if (next_)
        next_->prev_ = prev_;
    prev_ = next_ = nullptr;
    --tree_->handleCount;
}

// Takes over `other`'s place on the reference list; `other` becomes null.
void XmlElement::Steal(XmlElement& other) noexcept
{
    tree_ = std::move(other.tree_);
    node_ = std::exchange(other.node_, nullptr);
    prev_ = std::exchange(other.prev_, nullptr);
    next_ = std::exchange(other.next_, nullptr);
    if (!tree_)
        return;
    if (prev_)
        prev_->next_ = this;
    else
        tree_->handles = this;
    if (next_)
        next_->prev_ = this;
}

// Refers to `node` of `tree` from now on, staying on the list when the tree
// is the same: the cursor moves this way, once per step.
void XmlElement::Point(const std::shared_ptr<XmlTree>& tree, pugi::xml_node_struct* node)
{
    if (node && tree == tree_) {
        node_ = node;
        return;
    }
    Unlink();
    tree_ = node ? tree : nullptr;
    node_ = node;
    Link();
}

std::string_view XmlElement::Name() const { return node_ ? Node(node_).name() : std::string_view(); }

XmlElement XmlElement::Parent() const
{
    XmlElement parent = *this;
    return parent.ToParent() ? parent : XmlElement();
}

bool XmlElement::ToParent()
{
    if (!node_)
        return false;
    pugi::xml_node parent = Node(node_).parent();
    if (parent.type() != pugi::node_element || parent == tree_->limbo)
        return false;
    node_ = parent.internal_object();
    return true;
}

XmlElement XmlElement::AppendElement(std::string_view name)
{
    if (!node_)
        throw _com_error(kErrorPointer);
    RequireName(name);
    return XmlElement(tree_, tree_->Append(Node(node_), std::string(name).c_str()));
}

void XmlElement::ToNewChild(const char* name)
{
    if (!node_ || !name)
        throw _com_error(kErrorPointer);
    RequireName(name);
    node_ = tree_->Append(Node(node_), name);
}

void XmlElement::Remove()
{
    if (!node_)
        return;
    std::shared_ptr<XmlTree> tree = tree_;
    pugi::xml_node node = Node(node_);
    Unlink();
    tree_.reset();
    node_ = nullptr;
    tree->TakeOut(node);
}

bool XmlElement::IsWithin(const XmlElement& top) const noexcept
{
    return node_ && top.node_ && tree_ == top.tree_ && tree_->IsInside(node_, Node(top.node_));
}

bool XmlElement::IsValidPath(std::string_view path)
{
    bool valid = true;
    ForEachStep(path, [&](std::string_view step) { valid = valid && (step == "*" || NameBit(step)); });
    return valid;
}

XmlElement XmlElement::SelectFirst(std::string_view path) const
{
    if (!IsValidPath(path))
        throw _com_error(kErrorInvalidArgument);
    if (!node_)
        return {};
    if (path.find('/') == std::string_view::npos) {
        for (pugi::xml_node child = Node(node_).first_child(); child; child = child.next_sibling())
            if (Matches(child, path))
                return XmlElement(tree_, child.internal_object());
        return {};
    }
    XmlNodeList all = Select(path);
    return all.Length() ? all.Item(0) : XmlElement();
}

XmlNodeList XmlElement::Select(std::string_view path) const
{
    XmlNodeList list;
    Select(path, list);
    return list;
}

void XmlElement::Select(std::string_view path, XmlNodeList& list) const
{
    if (!IsValidPath(path))
        throw _com_error(kErrorInvalidArgument);
    // The list is unusable until it is complete.
    list.context_ = nullptr;
    list.nodes_.clear();
    list.first_ = 0;
    if (!node_) {
        list.tree_.reset();
        list.path_.clear();
        return;
    }
    if (path.find('/') == std::string_view::npos) {
        for (pugi::xml_node child = Node(node_).first_child(); child; child = child.next_sibling())
            if (Matches(child, path))
                list.nodes_.push_back(child.internal_object());
    } else {
        // Step by step: the children of nodes in document order, taken in
        // turn, are again in document order.
        std::vector<pugi::xml_node_struct*> level{node_};
        std::vector<pugi::xml_node_struct*> next;
        ForEachStep(path, [&](std::string_view step) {
            next.clear();
            for (pugi::xml_node_struct* parent : level)
                for (pugi::xml_node child = Node(parent).first_child(); child; child = child.next_sibling())
                    if (Matches(child, step))
                        next.push_back(child.internal_object());
            level.swap(next);
        });
        list.nodes_.swap(level);
    }
    if (list.tree_ != tree_)
        list.tree_ = tree_;
    list.path_.assign(path);
    list.structure_ = tree_->structure;
    list.context_ = node_;
}

XmlElement XmlElement::FirstChild(std::string_view step) const
{
    if (!node_)
        return {};
    for (pugi::xml_node child = Node(node_).first_child(); child; child = child.next_sibling())
        if (Matches(child, step))
            return XmlElement(tree_, child.internal_object());
    return {};
}

bool XmlElement::ToNextSibling(std::string_view step)
{
    if (!node_)
        return false;
    for (pugi::xml_node sibling = Node(node_).next_sibling(); sibling; sibling = sibling.next_sibling()) {
        if (Matches(sibling, step)) {
            node_ = sibling.internal_object();
            return true;
        }
    }
    return false;
}

// The attributes' text follows the element's name in the document's bytes:
// a few lines of it hold a row's values.
void XmlElement::Prefetch() const noexcept
{
    if (!node_)
        return;
    FetchAhead(Node(node_));
    const char* text = Node(node_).name();
    for (int line = 0; line < 4; ++line)
        __builtin_prefetch(text + 64 * line);
}

const char* XmlElement::Attribute(const char* name) const
{
    if (!node_ || !name)
        return nullptr;
    if (tree_->last_read != node_) {
        tree_->last_read = node_;
        FetchAhead(Node(node_));
    }
    pugi::xml_attribute attribute = Node(node_).attribute(name);
    return attribute ? attribute.value() : nullptr;
}

void XmlElement::SetAttribute(const char* name, std::string_view value) { Set(name, value, false); }

void XmlElement::SetFormattedAttribute(const char* name, std::string_view value) { Set(name, value, true); }

void XmlElement::Set(const char* name, std::string_view value, bool checked_text)
{
    if (!node_ || !name)
        throw _com_error(kErrorPointer);
    // What a reader would refuse is never written.
    if (!checked_text && !IsXmlText(value))
        throw _com_error(kErrorInvalidArgument);
    tree_->SetAttribute(node_, tree_->AttributeName(name), value);
    ++tree_->attributes;
}

std::string XmlElement::Text() const
{
    std::string text;
    if (!node_)
        return text;
    const pugi::xml_node top = Node(node_);
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
    return text;
}

bool XmlElement::TextInOnePiece(std::string_view& out) const
{
    if (!node_)
        return false;
    const pugi::xml_node child = Node(node_).first_child();
    if (!child) {
        out = {};
        return true;
    }
    const pugi::xml_node_type type = child.type();
    if ((type != pugi::node_pcdata && type != pugi::node_cdata) || child.next_sibling())
        return false;
    out = child.value();
    return true;
}

// ---- XmlNodeList

XmlElement XmlNodeList::Item(int index) const
{
    XmlElement element;
    Get(index, element);
    return element;
}

void XmlNodeList::Get(int index, XmlElement& element) const
{
    if (!tree_ || !context_ || structure_ != tree_->structure || index < 0 || index >= Length())
        throw _com_error(kErrorInvalidArgument);
    element.Point(tree_, nodes_[first_ + static_cast<std::size_t>(index)]);
}

void XmlNodeList::RemoveItem(int index)
{
    Item(index).Remove();
    Forget(index);
    structure_ = tree_->structure;
    // The structure count last, so that a removal not fully recorded is not followed.
    XmlTree::ListRemoval& removal = tree_->listRemovals[structure_ % tree_->listRemovals.size()];
    removal.context = context_;
    removal.path = path_;
    removal.index = index;
    removal.structure = structure_;
}

void XmlNodeList::Forget(int index)
{
    if (index == 0)
        ++first_;
    else
        nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(first_) + index);
}

bool XmlNodeList::IsFreshFor(const XmlElement& context, std::string_view path) const noexcept
{
    return tree_ && tree_ == context.tree_ && context_ == context.node_ && structure_ == tree_->structure &&
           path_ == path;
}

bool XmlNodeList::Holds(int index, const XmlElement& element) const noexcept
{
    return tree_ && tree_ == element.tree_ && context_ && structure_ == tree_->structure && index >= 0 &&
           index < Length() && nodes_[first_ + static_cast<std::size_t>(index)] == element.node_;
}

// Two lists of one selection made at the same structure count hold the same
// elements, so the other's removal is this one's too.
int XmlNodeList::FollowRemoval(const XmlElement& context, std::string_view path) noexcept
{
    if (!tree_ || tree_ != context.tree_ || !context_ || context_ != context.node_ ||
        structure_ == tree_->structure || path_ != path)
        return -1;
    const XmlTree::ListRemoval& removal = tree_->listRemovals[(structure_ + 1) % tree_->listRemovals.size()];
    if (removal.structure != structure_ + 1 || removal.context != context_ || removal.path != path_ ||
        removal.index < 0 || removal.index >= Length())
        return -1;
    Forget(removal.index);
    structure_ = removal.structure;
    return removal.index;
}

std::uint64_t XmlNodeList::AttributeVersion() const noexcept { return tree_ ? tree_->attributes : 0; }

// ---- XmlDocument

XmlDocument::XmlDocument() : tree_(std::make_shared<XmlTree>()) {}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::LoadFile(const char* path)
{
    return path ? LoadFile(std::string(path)) : Load(ByteBuffer());
}

bool XmlDocument::LoadFile(const std::string& path)
{
    ByteBuffer bytes;
    ReadWholeFile(path, bytes);  // empty after a failure, which then fails to parse
    return Load(std::move(bytes));
}

bool XmlDocument::LoadBuffer(std::string_view bytes) { return Load(ByteBuffer(bytes)); }

bool XmlDocument::Load(ByteBuffer bytes)
{
    auto tree = std::make_shared<XmlTree>();
    std::optional<XmlText> text = DecodeXmlBytes(std::move(bytes));
    bool ok = text && tree->Parse(std::move(*text));
    tree_ = std::move(tree);
    return ok;
}

std::string XmlDocument::SaveBuffer() const
{
    // The library writes a carriage return in text as it is, which a reader
    // turns into a line feed; a reference keeps it. Text is the only place
    // one can appear unescaped.
    struct StringWriter : pugi::xml_writer {
        void write(const void* data, std::size_t size) override
        {
            std::string_view part(static_cast<const char*>(data), size);
            for (std::size_t cr; (cr = part.find('\r')) != std::string_view::npos; part.remove_prefix(cr + 1))
                text.append(part.substr(0, cr)).append("&#13;");
            text.append(part);
        }
        std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    } writer;
    if (pugi::xml_node root = tree_->DocumentElement())
        root.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.text);
}

bool XmlDocument::SaveFile(const char* path) const { return path && SaveFile(std::string(path)); }

bool XmlDocument::SaveFile(const std::string& path) const { return ReplaceFile(path, SaveBuffer()) == 0; }

XmlElement XmlDocument::DocumentElement() const
{
    return XmlElement(tree_, tree_->DocumentElement().internal_object());
}

bool XmlDocument::IsDocumentElement(const XmlElement& element) const noexcept
{
    return element.node_ && element.tree_ == tree_ && element.node_ == tree_->DocumentElement().internal_object();
}

XmlElement XmlDocument::CreateDocumentElement(std::string_view name)
{
    RequireName(name);
    tree_->ClearDocumentElement();
    return XmlElement(tree_, tree_->Append(tree_->doc, std::string(name).c_str()));
}

}  // namespace mervane
