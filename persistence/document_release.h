#pragma once

#include <memory>

#include "platform/xml_document.h"

namespace mervane {

// Empties a serializer's document when the load or save that uses it
// returns, however it returns: kept until the next call, it would hold the
// whole document and the text it was parsed from. The empty document is
// made up front, so that the exchange at the end cannot fail.
class DocumentRelease {
public:
    explicit DocumentRelease(std::shared_ptr<XmlDocument>& document)
        : document_(document), empty_(document ? std::make_shared<XmlDocument>() : nullptr)
    {
    }
    DocumentRelease(const DocumentRelease&) = delete;
    DocumentRelease& operator=(const DocumentRelease&) = delete;
    ~DocumentRelease() { document_.swap(empty_); }

private:
    std::shared_ptr<XmlDocument>& document_;
    std::shared_ptr<XmlDocument> empty_;
};

}  // namespace mervane
