#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_buffer.h"

namespace pugi {
struct xml_node_struct;
}

namespace mervane {

class XmlTree;
class XmlNodeList;

// An element named by its place alone, or null: it does not keep the element
// or its tree alive and is not told when the element is removed, so it is
// for indexes over a tree that nothing changes while they are in use. Costs
// nothing to copy or drop, where an XmlElement is counted.
class XmlRawElement {
public:
    XmlRawElement() noexcept = default;
    explicit operator bool() const noexcept { return node_ != nullptr; }

private:
    friend class XmlElement;
    explicit XmlRawElement(pugi::xml_node_struct* node) noexcept : node_(node) {}

    pugi::xml_node_struct* node_ = nullptr;
};

// A counted reference to one element of a document tree, or null. It keeps
// the tree alive and stays valid when the element is removed: a removed
// element is a detached element (no parent) until the last reference goes.
// Failures of the tree itself (an invalid name or text, a malformed path,
// running out of memory) raise _com_error.
class XmlElement {
public:
    XmlElement() noexcept = default;
    XmlElement(const XmlElement& other);
    XmlElement(XmlElement&& other) noexcept;
    XmlElement& operator=(const XmlElement& other);
    XmlElement& operator=(XmlElement&& other) noexcept;
    ~XmlElement();

    explicit operator bool() const noexcept { return node_ != nullptr; }
    friend bool operator==(const XmlElement& a, const XmlElement& b) noexcept { return a.node_ == b.node_; }

    std::string_view Name() const;
    // Null for the document element and for a detached element.
    XmlElement Parent() const;
    // Moves this reference to the parent element; false, unmoved, without one.
    bool ToParent();
    // A new element `name` appended as the last child.
    XmlElement AppendElement(std::string_view name);
    // AppendElement(name), moving this reference to the new element.
    void ToNewChild(const char* name);
    // Takes the element out of its parent (or out of the document) and lets
    // go of this reference; other references keep it as a detached element.
    // Without them it is freed at once, and with it the memory of the pages
    // of the parsed document that it was the last part of.
    void Remove();
    // This element, uncounted.
    XmlRawElement Raw() const noexcept { return XmlRawElement(node_); }
    // Moves this reference to `element`, an element of the same tree; neither
    // may be null.
    void MoveTo(XmlRawElement element) noexcept { node_ = element.node_; }
    // Starts fetching the element's attributes into the cache, for a reader
    // that will read them a little later.
    void Prefetch() const noexcept;
    // True when this element is `top` or lies below it.
    bool IsWithin(const XmlElement& top) const noexcept;

    // Paths are a name, "*" (any element) or such steps joined by "/",
    // relative to this element; results are in document order.
    static bool IsValidPath(std::string_view path);
    XmlElement SelectFirst(std::string_view path) const;
    XmlNodeList Select(std::string_view path) const;
    // Select(path), into `list`, whose storage is reused.
    void Select(std::string_view path, XmlNodeList& list) const;
    // For walking the children one step ("*" or a name) selects without
    // making a list: the first such child (null when none), and a move to
    // the next sibling that matches (false, unmoved, when none). Unchecked,
    // as they run once per element walked: a step that is no valid name
    // matches no element.
    XmlElement FirstChild(std::string_view step) const;
    bool ToNextSibling(std::string_view step);

    // The value, or null when the attribute is absent.
    const char* Attribute(const char* name) const;
    // Replaces the value, or appends the attribute after the existing ones.
    void SetAttribute(const char* name, std::string_view value);
    // SetAttribute for a value its writer made XML text (a formatted number),
    // which is not checked again.
    void SetFormattedAttribute(const char* name, std::string_view value);
    // All text below the element, in document order.
    std::string Text() const;
    // Text() in place, when it is one piece: the element's only child is a
    // text node, or it has no child at all. False otherwise.
    bool TextInOnePiece(std::string_view& out) const;

private:
    friend class XmlTree;
    friend class XmlDocument;
    friend class XmlNodeList;

    XmlElement(std::shared_ptr<XmlTree> tree, pugi::xml_node_struct* node);
    void Link() noexcept;
    void Unlink() noexcept;
    void Steal(XmlElement& other) noexcept;
    void Point(const std::shared_ptr<XmlTree>& tree, pugi::xml_node_struct* node);
    void Set(const char* name, std::string_view value, bool checked_text);

    std::shared_ptr<XmlTree> tree_;
    pugi::xml_node_struct* node_ = nullptr;
    // Every live reference is on its tree's list, so that removal knows
    // which elements must stay allocated.
    XmlElement* prev_ = nullptr;
    XmlElement* next_ = nullptr;
};

// The elements a path selected, as of the selection: any later change to the
// tree's elements makes the list stale, and a stale list yields no items.
class XmlNodeList {
public:
    XmlNodeList() = default;

    int Length() const noexcept { return static_cast<int>(nodes_.size() - first_); }
    // Raises _com_error when the list is stale or `index` is out of range.
    XmlElement Item(int index) const;
    // Item(index), into an existing reference.
    void Get(int index, XmlElement& element) const;
    // Removes Item(index) from the tree and from the list, which stays what
    // the selection would give now: its other elements lie beside the
    // removed one, never within it.
    void RemoveItem(int index);
    // True when the list is what `context.Select(path)` would give now.
    bool IsFreshFor(const XmlElement& context, std::string_view path) const noexcept;
    // True when the list is up to date and its item `index` is `element`.
    bool Holds(int index, const XmlElement& element) const noexcept;
    // When the next change to the tree after this list was made is a
    // RemoveItem through another list of the same selection, makes the same
    // change to this one and answers the index removed; -1 otherwise.
    int FollowRemoval(const XmlElement& context, std::string_view path) noexcept;
    // Changes whenever an attribute of the tree is written.
    std::uint64_t AttributeVersion() const noexcept;

private:
    friend class XmlElement;

    void Forget(int index);

    std::shared_ptr<XmlTree> tree_;
    pugi::xml_node_struct* context_ = nullptr;
    std::string path_;
    std::uint64_t structure_ = 0;
    // Items start at first_: removing the first item, as a table is emptied
    // from its top, moves none of the others.
    std::vector<pugi::xml_node_struct*> nodes_;
    std::size_t first_ = 0;
};

// One XML document. Loading replaces its tree; elements of the former tree
// stay valid, detached from this document.
class XmlDocument {
public:
    XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument();

    // False for a missing, unreadable, undecodable or ill-formed document,
    // which leaves this document empty. The file forms take a null path, and
    // a name holding a NUL byte, as naming no file.
    bool LoadFile(const char* path);
    bool LoadFile(const std::string& path);
    bool LoadBuffer(std::string_view bytes);
    // UTF-8 with a declaration naming it, no byte-order mark, no added whitespace.
    std::string SaveBuffer() const;
    bool SaveFile(const char* path) const;
    bool SaveFile(const std::string& path) const;

    XmlElement DocumentElement() const;
    bool IsDocumentElement(const XmlElement& element) const noexcept;
    // A new document element `name`, replacing any earlier one.
    XmlElement CreateDocumentElement(std::string_view name);

private:
    bool Load(ByteBuffer bytes);

    std::shared_ptr<XmlTree> tree_;
};

}  // namespace mervane
