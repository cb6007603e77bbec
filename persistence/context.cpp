#include "persistence/context.h"

#include <string_view>

#include "forces/subgroup.h"
#include "platform/compound_file.h"
#include "platform/memory_stream.h"
#include "platform/stack_room.h"
#include "xml/attribute_text.h"
#include "xml/element_walk.h"

namespace mervane {

namespace {

bool CopyAll(Stream& from, std::string& bytes)
{
    std::uint64_t size = 0;
    if (!from.GetSize(&size) || !from.Seek(0, SeekOrigin::Begin, nullptr))
        return false;
    bytes.clear();
    char buffer[65536];
    while (true) {
        std::size_t read = 0;
        if (!from.Read(buffer, sizeof buffer, &read))
            return false;
        if (read == 0)
            break;
        bytes.append(buffer, read);
    }
    return bytes.size() == size;
}

}  // namespace

CPersistenceContext::CPersistenceContext(CompoundElement* storage, XMLparser& parser, const XMLnode& root,
                                         IRuntimeBossInfo* missionRegistry, ICampaignBossInfo* bossInfo)
    : CPersistenceContext(RowTable(), storage, parser, root, missionRegistry, bossInfo)
{
}

CPersistenceContext::CPersistenceContext(const RowRegistry& rows, CompoundElement* storage, XMLparser& parser,
                                         const XMLnode& root, IRuntimeBossInfo* missionRegistry,
                                         ICampaignBossInfo* bossInfo)
    : rows_(rows),
      parser_(parser),
      root_(root),
      storage_(storage),
      types_(static_cast<std::size_t>(rows_.Count())),
      missionRegistry_(missionRegistry),
      bossInfo_(bossInfo)
{
}

CPersistenceContext::~CPersistenceContext() = default;

// Only the subgroup row makes subgroups, so only its table is searched.
void CPersistenceContext::ReleaseStrayTargets() noexcept
{
    types_[static_cast<std::size_t>(Index<ISubGroup>())].read.ForEach([](std::uint32_t, MVNPtr<IShared>& object) {
        auto* subGroup = object ? RememberedCast<CSubGroup>(object.get()) : nullptr;
        if (!subGroup)
            return;
        MVNPtr<IMission> mission;
        try {
            if (subGroup->Bosses)
                mission = subGroup->Bosses->GetMission();
        } catch (const _com_error&) {
        }
        if (!mission)
            subGroup->ReleaseTargets();
    });
}

void CPersistenceContext::UnbindReadTargets() noexcept
{
    for (TypeState& state : types_)
        state.read.ForEach([](std::uint32_t, MVNPtr<IShared>& object) {
            if (auto* target = dynamic_cast<ITargetInfo*>(object.get()))
                target->Target = nullptr;
        });
}

bool CPersistenceContext::WriteItem(int index, IShared* identity, void* object, const MVNPtr<IShared>& held,
                                    std::uint32_t& id)
{
    TypeState& state = types_[static_cast<std::size_t>(index)];
    if (const std::uint32_t* found = state.written.Find(identity)) {
        id = *found;
        return true;
    }
    const RowRegistry::Entry& entry = rows_.At(index);
    KeepPosition keep(parser_);
    if (!state.tableLooked) {
        parser_.set_curr_node(root_);
        if (!EnterChild(parser_, entry.table.c_str()))
            parser_.create(entry.table.c_str());
        state.table = CurrentElement(parser_);
        state.tableLooked = true;
    } else {
        MoveTo(parser_, state.table);
    }
    parser_.create(entry.item.c_str());
    const std::uint32_t newId = ++state.lastId;
    // Recorded before the row runs, so a reference back to the object (a
    // cycle) finds its ID instead of writing it again.
    state.written.Add(identity, newId);
    held_.push_back(held);
    parser_.set_attr("ID", static_cast<std::int32_t>(newId));
    // References lead from row to row without bound: a long chain goes on
    // on a fresh stack.
    if (entry.write)
        WithStackRoom([&] { entry.write(*this, object, newId); });
    id = newId;
    return true;
}

bool CPersistenceContext::FindItem(int index, std::uint32_t id, XmlElement& item)
{
    TypeState& state = types_[static_cast<std::size_t>(index)];
    if (!state.indexed) {
        // One pass over the table the first time it is searched: later
        // lookups cost nothing, whatever other tables were searched between.
        state.indexed = true;
        const RowRegistry::Entry& entry = rows_.At(index);
        KeepPosition keep(parser_);
        parser_.set_curr_node(root_);
        if (EnterChild(parser_, entry.table.c_str())) {
            ForEachChild(parser_, entry.item.c_str(), [&] {
                const std::string_view text = AttributeView(parser_, "ID");
                if (state.badId || text.empty())
                    return;
                std::uint32_t itemId = 0;
                state.badId = TryParseULong(text, itemId);
                if (!state.badId && !state.items.Find(itemId))  // the first one counts
                    state.items.Add(itemId, CurrentElement(parser_));
            });
        }
        // References need not come in the order of the IDs.
        state.read.Expect(state.items.Count());
    }
    const XmlElement* found = state.items.Find(id);
    if (!found) {
        // A search in document order would have met the bad "ID" first.
        if (state.badId)
            throw _com_error(state.badId);
        return false;
    }
    item = *found;
    return true;
}

bool CPersistenceContext::ReadItem(int index, std::uint32_t id, MVNPtr<IShared>& found, Caster cast)
{
    TypeState& state = types_[static_cast<std::size_t>(index)];
    if (const MVNPtr<IShared>* cached = state.read.Find(id)) {
        found = *cached;
        return true;
    }
    XmlElement item;
    if (!FindItem(index, id, item))
        return false;
    const RowRegistry::Entry& entry = rows_.At(index);
    KeepPosition keep(parser_);
    MoveTo(parser_, item);
    MVNPtr<IShared> made;
    if (entry.create)
        made = entry.create(*this, id);
    // Entered as soon as it exists: references that lead back to it while
    // it is being filled get this object rather than read it again.
    MVNPtr<IShared>& slot = state.read[id];
    slot = made;
    void* typed = made ? cast(made) : nullptr;
    if (made && !typed) {
        slot = nullptr;
        made = nullptr;
    }
    if (typed && entry.fill) {
        MoveTo(parser_, item);
        bool filled = false;
        WithStackRoom([&] { filled = entry.fill(*this, typed, id); });
        if (!filled) {
            state.read[id] = nullptr;
            made = nullptr;
        }
    }
    found = made;
    return true;
}

bool CPersistenceContext::WriteStreamOnce(Stream* stream, std::uint32_t& id)
{
    if (!stream)
        return false;
    const IShared* identity = stream;
    if (auto found = writtenStreams_.find(identity); found != writtenStreams_.end()) {
        id = found->second;
        return true;
    }
    if (!storage_)
        return false;
    std::string bytes;
    if (!CopyAll(*stream, bytes))
        return false;
    const std::uint32_t newId = ++lastStreamId_;
    storage_->Put(CompoundElement::Stream(std::to_string(newId), std::move(bytes)));
    writtenStreams_.emplace(identity, newId);
    heldStreams_.emplace_back(stream);
    id = newId;
    return true;
}

bool CPersistenceContext::ReadStreamById(std::uint32_t id, MVNPtr<Stream>& stream)
{
    if (auto found = readStreams_.find(id); found != readStreams_.end()) {
        stream = found->second;
        return true;
    }
    MVNPtr<Stream> copy;
    if (storage_) {
        const CompoundElement* element = storage_->Child(std::to_string(id));
        if (element && !element->is_storage) {
            auto memory = MakeInstance<MemoryStream>(element->bytes);
            memory->Seek(0, SeekOrigin::End, nullptr);
            copy = memory;
        }
    }
    readStreams_.emplace(id, copy);
    stream = copy;
    return true;
}

}  // namespace mervane
