#pragma once

// The builder and reader of one object-table document: under the context root
// one table element per type (in the order of first use), in each one item
// per object (in the order of first write), every item with its "ID" first.
// IDs count from 1 per type and document. Rows are declared in
// persistence/row_table.h.

#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/flat_table.h"
#include "mervane/core/identity_set.h"
#include "mervane/core/ptr.h"
#include "mervane/interfaces.h"
#include "mervane/platform/com_error.h"
#include "mervane/platform/stream.h"
#include "mervane/xml/xml_parser.h"
#include "persistence/row_table.h"
#include "platform/xml_document.h"

namespace mervane {

struct CompoundElement;

class CPersistenceContext {
public:
    // `storage` (a storage element, or null) holds the world-state streams of
    // the document; the context does not own it. `root` is the element under
    // which the tables stand.
    CPersistenceContext(CompoundElement* storage, XMLparser& parser, const XMLnode& root,
                        IRuntimeBossInfo* missionRegistry = nullptr, ICampaignBossInfo* bossInfo = nullptr);
    // The same with other rows (built on StandardTypes()).
    CPersistenceContext(const RowRegistry& rows, CompoundElement* storage, XMLparser& parser, const XMLnode& root,
                        IRuntimeBossInfo* missionRegistry = nullptr, ICampaignBossInfo* bossInfo = nullptr);
    CPersistenceContext(const CPersistenceContext&) = delete;
    CPersistenceContext& operator=(const CPersistenceContext&) = delete;
    ~CPersistenceContext();

    XMLparser& Parser() noexcept { return parser_; }
    const XMLnode& Root() const noexcept { return root_; }

    template <class T>
    static std::string TypeKey()
    {
        return typeid(T).name();
    }
    template <class T>
    const std::string& TableName() const
    {
        return rows_.At(Index<T>()).table;
    }
    template <class T>
    const std::string& ItemName() const
    {
        return rows_.At(Index<T>()).item;
    }
    // Whether a row for T is registered: rows leave out references to types
    // without one.
    template <class T>
    bool HasRow() const
    {
        return static_cast<bool>(rows_.At(Index<T>()).write);
    }
    template <class T>
    std::uint32_t NextId()
    {
        return ++types_[static_cast<std::size_t>(Index<T>())].lastId;
    }

    // The ID of the object in its table, writing its item the first time.
    // False, `id` untouched, for an empty pointer.
    template <class T>
    bool WriteOnce(const MVNPtr<T>& object, std::uint32_t& id)
    {
        if (!object)
            return false;
        const int index = Index<T>();
        return WriteItem(index, object.Identity(), static_cast<void*>(object.get()), object, id);
    }

    // The object stored under `id`, reading its item the first time; a row
    // that could not build its object gives true with an empty `object`.
    // ID 0 empties `object` and answers false; an ID its table lacks answers
    // false and leaves `object` as it was. An "ID" that is no number, met
    // before the item, raises _com_error as the cursor's search does.
    template <class T>
    bool ReadById(std::uint32_t id, MVNPtr<T>& object)
    {
        if (id == 0) {
            object = nullptr;
            return false;
        }
        MVNPtr<IShared> found;
        if (!ReadItem(Index<T>(), id, found, [](const MVNPtr<IShared>& made) -> void* {
                return MVNPtr<T>::Cast(made.get());
            }))
            return false;
        object = MVNPtr<T>(std::move(found));
        return true;
    }

    // The stream ID of a world-state stream, copying it into the storage the
    // first time. False for a null stream and for a copy that failed: such a
    // stream gets no ID and must fail the save.
    bool WriteStreamOnce(Stream* stream, std::uint32_t& id);
    // The stream stored under `id`, in memory (positioned at its end), the
    // same object for the same ID; an empty one when the storage lacks it.
    // Always true.
    bool ReadStreamById(std::uint32_t id, MVNPtr<Stream>& stream);

    // The root object of a document (a mission, a campaign): ReadById, then
    // what a partial read leaves to undo. Groups that target each other hold
    // each other through their target infos; those read but left outside
    // every mission (dropped rows, a document failing half-way) would never
    // be freed.
    template <class T>
    bool ReadRoot(std::uint32_t id, MVNPtr<T>& object)
    {
        try {
            ReadById(id, object);
        } catch (...) {
            ReleaseStrayTargets();
            UnbindReadTargets();
            throw;
        }
        ReleaseStrayTargets();
        if (!object)
            UnbindReadTargets();
        else
            UnloadStrayPlanes();
        return static_cast<bool>(object);
    }

    // Every country, group, subgroup, unit and route point has one owner and
    // stands once in its list: one listed a second time, by the same owner
    // or another, would not read back as it stood.
    //
    // Writing: true when the member is listed for the first time. The
    // context holds every object it writes, so no address comes back as
    // another's.
    bool ListOnce(const IShared* member) { return listed_.Insert(member); }
    // Reading: claims the item of T under `id` for the listing being read;
    // false when a listing read before claimed it. A listing claims the item
    // before reading it, so that another met while it is read (a target
    // leading to another owner) does not take it first.
    template <class T>
    bool ClaimListing(std::uint32_t id)
    {
        return ClaimItem(Index<T>(), id, true);
    }
    // Gives the item back when the listing that claimed it is dropped, so
    // that a later listing takes it as it would without the dropped one.
    template <class T>
    void ReleaseListing(std::uint32_t id)
    {
        ClaimItem(Index<T>(), id, false);
    }

    // The registry of the mission being read; set by the Mission row.
    IRuntimeBossInfo* MissionRegistry() const noexcept { return missionRegistry_.get(); }
    void SetMissionRegistry(IRuntimeBossInfo* registry) { missionRegistry_ = registry; }
    const MVNPtr<ICampaignBossInfo>& CampaignBossInfo() const noexcept { return bossInfo_; }
    void SetCampaignBossInfo(ICampaignBossInfo* bossInfo) { bossInfo_ = bossInfo; }

private:
    // An item of a table being read, and once read what its row made (empty
    // when the row could not build it). The context holds what it read until
    // it goes: a later reference to the same ID gets the same object. Rows
    // only read, so the document keeps every item in place meanwhile.
    struct Item {
        XmlRawElement element;
        MVNPtr<IShared> object;
        bool read = false;
        bool listed = false;
    };

    struct TypeState {
        std::uint32_t lastId = 0;
        XmlElement table;  // once created or found
        bool tableLooked = false;
        // Written objects by identity; the context holds them (held_) so
        // that no address is reused while the document is built.
        FlatTable<const IShared*, std::uint32_t> written;
        // The items by "ID", as far as lookups have walked the table: up to
        // the first "ID" that is no number, badId being the error it raises
        // (0 when none met). The walk goes on from `nextItem` (null at the
        // end) within `itemTable`.
        IdTable<Item> items;
        XmlElement itemTable;
        XmlElement nextItem;
        std::int32_t badId = 0;
        bool entered = false;
    };

    using Caster = void* (*)(const MVNPtr<IShared>&);

    template <class T>
    int Index() const
    {
        static const int index = RowTable().IndexOf(typeid(T));
        if (index < 0)
            throw _com_error(1);
        return index;
    }

    // Subgroups read but outside every mission let go of their targets.
    void ReleaseStrayTargets() noexcept;
    // Every target info read lets go of its object (after a failed read).
    void UnbindReadTargets() noexcept;
    // Planes read outside every subgroup (only a target or an airbase refers
    // to them) take their type's default payload: a custom payload is stored
    // with its subgroup's task, so none could be saved.
    void UnloadStrayPlanes();
    bool WriteItem(int index, IShared* identity, void* object, const MVNPtr<IShared>& held, std::uint32_t& id);
    bool ReadItem(int index, std::uint32_t id, MVNPtr<IShared>& found, Caster cast);
    Item* FindItem(int index, std::uint32_t id);
    bool ClaimItem(int index, std::uint32_t id, bool claim);

    const RowRegistry& rows_;
    XMLparser& parser_;
    XMLnode root_;
    CompoundElement* storage_;
    std::vector<TypeState> types_;
    std::vector<MVNPtr<IShared>> held_;
    IdentitySet listed_;
    std::unordered_map<const IShared*, std::uint32_t> writtenStreams_;
    std::vector<MVNPtr<Stream>> heldStreams_;
    std::unordered_map<std::uint32_t, MVNPtr<Stream>> readStreams_;
    std::uint32_t lastStreamId_ = 0;
    MVNPtr<IRuntimeBossInfo> missionRegistry_;
    MVNPtr<ICampaignBossInfo> bossInfo_;
};

}  // namespace mervane
