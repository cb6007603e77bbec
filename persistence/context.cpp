#include "persistence/context.h"

#include "forces/subgroup.h"
#include "persistence/mission_persistor.h"
#include "persistence/unit_rows.h"
#include "platform/compound_file.h"
#include "platform/memory_stream.h"
#include "platform/stack_room.h"
#include "xml/attribute_text.h"
#include "xml/element_walk.h"

namespace mervane {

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
    types_[static_cast<std::size_t>(Index<ISubGroup>())].items.ForEach([](std::uint32_t, Item& item) {
        auto* subGroup = item.object ? RememberedCast<CSubGroup>(item.object.get()) : nullptr;
        if (!subGroup || !subGroup->HoldsTargets())  // asking for the mission costs four lookups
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

void CPersistenceContext::UnloadStrayPlanes()
{
    types_[static_cast<std::size_t>(Index<IPlane>())].items.ForEach([](std::uint32_t, Item& item) {
        const MVNPtr<IPlane> plane(item.object);
        if (plane && !plane->GetUnitBosses() && !CarriesStockPayload(*plane))
            MountStoredPayload(*plane, MVNPtr<IPlaneSpecification>(plane->Specification)->GetDefaultPayload().get());
    });
}

void CPersistenceContext::UnbindReadTargets() noexcept
{
    for (TypeState& state : types_)
        state.items.ForEach([](std::uint32_t, Item& item) {
            if (auto* target = dynamic_cast<ITargetInfo*>(item.object.get()))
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

// Rows are mostly read in the order they were written, which is the order of
// their items: walking a table only as far as each lookup needs reads an
// item's "ID" just before its row reads the rest, while the item is in cache,
// and the next item can be fetched while this one is read.
CPersistenceContext::Item* CPersistenceContext::FindItem(int index, std::uint32_t id)
{
    TypeState& state = types_[static_cast<std::size_t>(index)];
    if (Item* found = state.items.Find(id))
        return found;
    const RowRegistry::Entry& entry = rows_.At(index);
    if (!state.entered) {
        state.entered = true;
        KeepPosition keep(parser_);
        parser_.set_curr_node(root_);
        if (EnterChild(parser_, entry.table.c_str())) {
            state.itemTable = CurrentElement(parser_);
            state.nextItem = state.itemTable.FirstChild(entry.item);
        }
    }
    while (state.nextItem && !state.badId) {
        Item* added = nullptr;
        std::uint32_t itemId = 0;
        const char* text = state.nextItem.Attribute("ID");
        if (text && *text) {
            state.badId = TryParseULong(text, itemId);
            if (!state.badId && !state.items.Find(itemId))  // the first one counts
                added = &state.items.Add(itemId, Item{state.nextItem.Raw(), {}, false, false});
        }
        if (!state.nextItem.ToNextSibling(entry.item))
            state.nextItem = XmlElement();
        state.nextItem.Prefetch();
        if (added && itemId == id)
            return added;
    }
    // A search in document order would have met the bad "ID" first.
    if (state.badId)
        throw _com_error(state.badId);
    return nullptr;
}

// ID 0 and an ID the table lacks read as nothing, which has nothing to list.
bool CPersistenceContext::ClaimItem(int index, std::uint32_t id, bool claim)
{
    Item* item = id ? FindItem(index, id) : nullptr;
    return !item || !std::exchange(item->listed, claim);
}

bool CPersistenceContext::ReadItem(int index, std::uint32_t id, MVNPtr<IShared>& found, Caster cast)
{
    const Item* item = FindItem(index, id);
    if (!item)
        return false;
    if (item->read) {
        found = item->object;
        return true;
    }
    TypeState& state = types_[static_cast<std::size_t>(index)];
    const XmlRawElement element = item->element;
    const RowRegistry::Entry& entry = rows_.At(index);
    KeepPosition keep(parser_);
    MoveTo(parser_, state.itemTable, element);
    MVNPtr<IShared> made;
    if (entry.create)
        made = entry.create(*this, id);
    void* typed = made ? cast(made) : nullptr;
    if (!typed)
        made = nullptr;
    // Entered as soon as it exists: references that lead back to it while
    // it is being filled get this object rather than read it again. (Reads
    // move the table's entries: it is looked up anew each time.)
    Item& entered = *state.items.Find(id);
    entered.read = true;
    entered.object = made;
    if (typed && entry.fill) {
        MoveTo(parser_, state.itemTable, element);
        bool filled = false;
        WithStackRoom([&] { filled = entry.fill(*this, typed, id); });
        if (!filled) {
            state.items.Find(id)->object = nullptr;
            made = nullptr;
        }
    }
    found = std::move(made);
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
    std::uint64_t size = 0;
    std::string bytes;
    if (!stream->GetSize(&size) || !stream->Seek(0, SeekOrigin::Begin, nullptr) || !ReadRest(*stream, bytes) ||
        bytes.size() != size)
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
