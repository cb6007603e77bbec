#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mervane/platform/export.h"

namespace mervane {

class XmlDocument;
class XmlParserAccess;

// A saved cursor position: one counted reference to an element, or null for
// the place above the document element. It stays valid whatever happens to
// the element or its parser; a removed element is a detached element.
class MERVANE_API XMLnode {
public:
    // The same element (or both null).
    bool operator==(const XMLnode& other) const noexcept;

private:
    friend class XMLparser;
    struct Element;  // what the cursor keeps of its position
    std::shared_ptr<const Element> element_;
};

// A cursor over one XML document. Missing files, elements and indexes are
// not exceptions: the call records "XMLparser: ..." (see is_err() and
// error()), writes it to the debug output and returns a neutral value.
// Failures of the document itself, and attribute text that does not convert
// to the requested type, raise _com_error.
//
// Paths are a name, "*" or such steps joined by "/", relative to the current
// element; indexes are 0-based in document order.
class MERVANE_API XMLparser {
public:
    XMLparser();
    // A cursor over `document`, or over a new empty one when it is null.
    explicit XMLparser(std::shared_ptr<XmlDocument> document);
    XMLparser(const XMLparser&) = delete;
    XMLparser& operator=(const XMLparser&) = delete;
    ~XMLparser();

    std::shared_ptr<XmlDocument> _src() const;
    bool load(const char* path);
    bool save(const char* path);

    bool is_exist(const char* path);
    XMLparser& cd(const char* path);
    XMLparser& cdd(const char* name);
    XMLparser& create(const char* name);
    XMLparser& pop();
    // A null path means "*", all child elements.
    int ncount(const char* path);
    XMLparser& ngoto(const char* path, int i);
    // The index of the first selected element whose "ID" is `id`, or -1.
    int search(const char* path, std::uint32_t id);
    XMLnode get_curr_node();
    void set_curr_node(const XMLnode& node);

    XMLparser& del(const char* path);
    XMLparser& ndel(const char* path, int i);
    XMLparser& rm();

    bool is_attr_exist(const char* name);
    bool is_text_exist();
    std::string get_text();
    XMLparser& get_attr(const char* name, std::string& out);
    XMLparser& get_attr(const char* name, float& out);
    XMLparser& get_attr(const char* name, double& out);
    std::string get_attr_str(const char* name);
    XMLparser& set_attr(const char* name, float value);
    XMLparser& set_attr(const char* name, double value);
    XMLparser& set_attr(const char* name, std::string value);
    XMLparser& set_attr(const char* name, const char* value);

    // For std::int32_t, std::uint32_t and bool, reading and writing. The
    // unsigned reader also takes negative text, wrapped round to 32 bits, so
    // it reads back what either signed or unsigned writing stored.
    template <class T>
    XMLparser& get_attr(const char* name, T& out);
    template <class T>
    XMLparser& set_attr(const char* name, T value);

    bool is_err() const noexcept { return !error_.empty(); }
    // The last error, which is then cleared.
    std::string error();

protected:
    // Records "XMLparser: " and the message (cut at 2000 characters).
    void error(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    struct Impl;
    // The library's own readers reach the elements through this one class.
    friend class XmlParserAccess;

    XMLparser& set_text_attr(const char* type_name, const char* name, const std::string& value);
    const char* non_empty_attr(const char* name) const;
    const char* attr_text(const char* name);

    std::string error_;
    std::unique_ptr<Impl> pimpl_;
};

template <class>
inline constexpr bool kXmlUnsupportedType = false;

template <class T>
XMLparser& XMLparser::get_attr(const char*, T&)
{
    static_assert(kXmlUnsupportedType<T>, "read std::int32_t, std::uint32_t or bool, or use the float, double and string overloads");
    return *this;
}

template <class T>
XMLparser& XMLparser::set_attr(const char*, T)
{
    static_assert(kXmlUnsupportedType<T>, "write std::int32_t, std::uint32_t or bool, or use the other overloads");
    return *this;
}

template <>
MERVANE_API XMLparser& XMLparser::get_attr<std::int32_t>(const char* name, std::int32_t& out);
template <>
MERVANE_API XMLparser& XMLparser::get_attr<std::uint32_t>(const char* name, std::uint32_t& out);
template <>
MERVANE_API XMLparser& XMLparser::get_attr<bool>(const char* name, bool& out);
template <>
MERVANE_API XMLparser& XMLparser::set_attr<std::int32_t>(const char* name, std::int32_t value);
template <>
MERVANE_API XMLparser& XMLparser::set_attr<std::uint32_t>(const char* name, std::uint32_t value);
template <>
MERVANE_API XMLparser& XMLparser::set_attr<bool>(const char* name, bool value);

}  // namespace mervane
