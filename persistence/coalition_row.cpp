/*
 * Registers the coalition row. A write lists each country of the coalition as a "Country" child
 * with its ID. A read makes a coalition bound to the mission's registry and adds the countries
 * those children name. A country is listed once per document: a second listing refuses the save
 * and is skipped on read.
 */
#include "forces/coalition.h"
#include "persistence/context.h"
#include "persistence/row_support.h"
#include "persistence/row_table.h"
#include "xml/element_walk.h"

namespace mervane {

namespace {

// The side is the Mission row's to say; the coalition row holds its
// countries only, and only once the Country row exists.
bool WriteCoalition(CPersistenceContext& context, ICoalition& coalition, std::uint32_t)
{
    if (!context.HasRow<ICountry>())
        return true;
    XMLparser& parser = context.Parser();
    MVNPtr<ICountries> countries = coalition.Countries;
    const std::int32_t count = countries->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        const MVNPtr<ICountry> country = countries->GetItem(i);
        std::uint32_t id = 0;
        // WriteOnce fails only for an empty pointer, so empty entries leave no child.
        if (!context.WriteOnce(country, id))
            continue;
        // A country listed twice, by this coalition or by another, refuses the save.
        if (!context.ListOnce(country.Identity()))
            RefuseSave("a coalition lists, as its country " + std::to_string(i) + ", country \"" +
                       (country->Specification ? country->Specification->Name : std::string()) +
                       "\", which the document lists already");
        parser.create("Country").set_attr("ID", id).pop();
    }
    return true;
}

MVNPtr<ICoalition> CreateCoalition(CPersistenceContext& context, std::uint32_t)
{
    auto coalition = MakeInstance<CCoalition>();
    coalition->SetRuntimeBossInfo(context.MissionRegistry());
    return coalition;
}

bool FillCoalition(CPersistenceContext& context, ICoalition& coalition, std::uint32_t coalitionId)
{
    XMLparser& parser = context.Parser();
    // A missing "ID" reads as 0; claiming ID 0 succeeds, but ReadById(0) answers false, so nothing
    // is added.
    std::vector<std::uint32_t> ids;
    ForEachChild(parser, "Country", [&] {
        std::int32_t id = 0;
        parser.get_attr("ID", id);
        ids.push_back(static_cast<std::uint32_t>(id));
    });
    for (std::uint32_t id : ids) {
        // The claim comes before the read, so a country reached through another path while this
        // one is read cannot take it first.
        if (!context.ClaimListing<ICountry>(id)) {
            ReportRead("Coalition " + std::to_string(coalitionId) + ": Country " + std::to_string(id) +
                       " is listed already and stays where it was first listed");
            continue;
        }
        MVNPtr<ICountry> country;
        // ReadById can answer true with an empty country when its row could not build one.
        if (context.ReadById(id, country) && country)
            coalition.AddCountry(country.get());
    }
    return true;
}

}  // namespace

void RegisterCoalitionRow(RowRegistry& rows) { rows.Add<ICoalition>(WriteCoalition, CreateCoalition, FillCoalition); }

}  // namespace mervane
