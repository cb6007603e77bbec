/*
 * Drives the task and route-task loaders directly. Each test parses a short XML text into parser_,
 * registers under an id the category the loader is to use, and calls Load with the parser, the
 * fixture's service and that id. The results are then read back through the service's task and
 * category lookups.
 */
#include "handbook/loaders/task_loaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "handbook/categories.h"
#include "mervane/xml/xml_parser.h"
#include "platform/xml_document.h"
#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using ::testing::ElementsAre;

class TaskLoadersTest : public HandBookTest {
protected:
    // The cursor on the document element of `text`.
    void Parse(std::string_view text)
    {
        // LoadBuffer must succeed before the cursor moves; cd to the document element's own name
        // puts the parser on the root, so Load reads from there.
        ASSERT_TRUE(parser_._src()->LoadBuffer(text));
        parser_.cd(parser_._src()->DocumentElement().Name().data());
    }

    MVNPtr<ICategory> AddCategory(std::int32_t id)
    {
        // The category is registered only under its id, which is how Load finds the category it is
        // handed.
        const MVNPtr<ICategory> category(CreateCategory(), adopt);
        category->WorldTypeID = id;
        service_->RegisterCategoryById(id, category.get());
        return category;
    }

    XMLparser parser_;
};

TEST_F(TaskLoadersTest, TasksNeedTheirCategory)
{
    Parse(R"(<Tasks><Task WorldID="30">CAP</Task></Tasks>)");
    const MVNPtr<IXMLNodeTaskLoader> loader(CreateTasksLoader(), adopt);

    // No category with id 2 is registered yet, so Load returns false.
    EXPECT_FALSE(loader->Load(parser_, service_.get(), 2));
    EXPECT_FALSE(service_->FindTaskById(30)) << "nothing is read without the category";

    const MVNPtr<ICategory> planes = AddCategory(2);
    // The same parsed text loads once the category exists, and the cursor left by the failed call
    // still works.
    EXPECT_TRUE(loader->Load(parser_, service_.get(), 2));
    const MVNPtr<ITask> cap = service_->FindTaskById(30);
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->Name, "CAP");
    // The task keeps the registered category object itself as its Category.
    EXPECT_EQ(cap->Category, planes);
    EXPECT_THAT(Names(service_->GetCategoryTasks(planes.get())), ElementsAre("CAP"));
}

TEST_F(TaskLoadersTest, AKnownCategoryWithoutTasksLoadsNothing)
{
    Parse("<Tasks/>");
    AddCategory(7);
    const MVNPtr<IXMLNodeTaskLoader> loader(CreateTasksLoader(), adopt);
    // An empty Tasks element still returns true as long as the category exists, and the list for
    // the Cars kind stays empty.
    EXPECT_TRUE(loader->Load(parser_, service_.get(), 7));
    EXPECT_EQ(service_->GetTasksByCategoryId(KindId(CategoryKind::Cars))->GetCount(), 0);
}

TEST_F(TaskLoadersTest, RouteTasksJoinTheirOwnCategoryAndTheGroupCategory)
{
    Parse(R"(<RouteTaskCategories>
               <Category CLSID="{air}" Name="Air" ID="1">
                 <Task WorldID="5">Orbit</Task>
                 <Task WorldID="6">Land</Task>
               </Category>
             </RouteTaskCategories>)");
    // Load is given id 2, while the category in the text carries its own ID 1, which becomes its
    // WorldTypeID.
    AddCategory(2);
    const MVNPtr<IXMLNodeTaskLoader> loader(CreateRouteTasksLoader(), adopt);
    ASSERT_TRUE(loader->Load(parser_, service_.get(), 2));

    const MVNPtr<IRouteTaskCategory> air = Find<IRouteTaskCategory>("{air}");
    ASSERT_TRUE(air);
    EXPECT_EQ(air->Name, "Air");
    EXPECT_EQ(air->WorldTypeID, 1);
    EXPECT_THAT(Names(air->GetRouteTasks()), ElementsAre("Orbit", "Land"));
    // GetItem counts from 1, so item 2 is Land, with WorldID 6.
    EXPECT_EQ(air->GetRouteTasks()->GetItem(2)->WorldTypeID, 6);
    EXPECT_EQ(air->GetRouteTasks()->GetItem(1)->Category, air);
    // The same tasks are also listed under the Planes kind's id, the group category named in the
    // test.
    EXPECT_THAT(Names(service_->GetRouteTasksByCategoryId(KindId(CategoryKind::Planes))), ElementsAre("Orbit", "Land"));

    // Read again, the same element gives a second category; the registry
    // finds the later one and the master list holds both.
    ASSERT_TRUE(loader->Load(parser_, service_.get(), 2));
    // The count is 2 because the second read adds a new category object rather than reusing the
    // first one.
    EXPECT_EQ(service_->GetRouteTaskCategories()->GetCount(), 2);
    EXPECT_NE(Find<IRouteTaskCategory>("{air}"), air);
    EXPECT_EQ(Find<IRouteTaskCategory>("{air}"), service_->GetRouteTaskCategories()->GetItem(2));
}

}  // namespace
}  // namespace mervane::testing
