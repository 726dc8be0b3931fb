// Tree items of the definitions: the image tables, the items' texts, images
// and record data, the system tree fill (systems without observations,
// offset and time-synchronisation systems, other modes), the list fills, and
// the header-record captions, also over data without a terminating zero.
#include "survey_config/types/tree_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "survey_config/header/hdr_record_ids.h"
#include "survey_config/lists/sys_def_list.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::Node;
using zav_test::Obs;
using zav_test::Owned;
using zav_test::RecordBytes;

sObsDef NamedObs(int id, int system, int type, int node1, const char* name)
{
    sObsDef obs = Obs(id, system, type, node1);
    // strncpy leaves the last byte alone, so a name that fills the field is ended by whatever Obs
    // put there.
    std::strncpy(obs.Name, name, sizeof obs.Name - 1);
    return obs;
}

sSysDef System(int id, int type, const char* name)
{
    sSysDef system{};
    system.Id = id;
    system.Type = type;
    std::strncpy(system.Name, name, sizeof system.Name - 1);
    return system;
}

// The children of `parent` as "text/image/data" lines.
struct Item {
    std::string text;
    int image;
    const void* data;
};
std::vector<Item> Children(const CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<Item> items;
    for (HTREEITEM item = tree.GetChildItem(parent); item != nullptr; item = tree.GetNextSiblingItem(item)) {
        // Different start values make the comparison below fail if GetItemImage fills in neither
        // of them.
        int image = -1;
        int selected = -2;
        tree.GetItemImage(item, image, selected);
        EXPECT_EQ(image, selected);
        items.push_back({tree.GetItemText(item).GetString(), image, reinterpret_cast<const void*>(tree.GetItemData(item))});
    }
    return items;
}

TEST(TreeImages, ObservationTypes)
{
    // 0 is the answer for 114 and -3 but also for 89, and 90 and 63 share image 63, so an image
    // does not identify a type.
    const std::pair<int, int> cases[] = {{1, 1},   {3, 2},   {57, 8},  {90, 63}, {63, 63}, {89, 0},
                                         {99, 67}, {113, 81}, {114, 0}, {98, 48}, {36, 52}, {0, 0},
                                         {-3, 0},  {97, 66},  {33, 11}, {67, 40}};
    for (const auto& [type, image] : cases) EXPECT_EQ(image, GetObsTypeImage(type)) << type;
}

TEST(TreeImages, NodeAndObjectTypes)
{
    // The last two arguments change the image for one and the same type: type 2 gives 6 with 0, 1
    // and gives 1 with 1, 0. Type 9 falls back to 0 even with both set. GetNodeImage knows the
    // type alone and gives 1 for type 2.
    EXPECT_EQ(6, GetNodeTypeImage(2, 0, 1));
    EXPECT_EQ(1, GetNodeTypeImage(2, 1, 0));
    EXPECT_EQ(5, GetNodeTypeImage(3, 1, 0));
    EXPECT_EQ(2, GetNodeTypeImage(4, 0, 1));
    EXPECT_EQ(3, GetNodeTypeImage(1, 0, 0));
    EXPECT_EQ(0, GetNodeTypeImage(9, 1, 1));
    const std::pair<int, int> nodes[] = {{0, 0}, {1, 3}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {6, 0}};
    for (const auto& [type, image] : nodes) EXPECT_EQ(image, GetNodeImage(type)) << type;

    EXPECT_EQ(7, GetObjectTypeImage(0, 1));
    EXPECT_EQ(3, GetObjectTypeImage(0, 2));
    EXPECT_EQ(7, GetObjectTypeImage(10, 1));
    EXPECT_EQ(14, GetObjectTypeImage(15, 1));
    EXPECT_EQ(2, GetObjectTypeImage(102, 5));
    EXPECT_EQ(0, GetObjectTypeImage(16, 1));
}

TEST(TreeItems, ItemsCarryNameImageAndRecord)
{
    CTreeCtrl tree;
    // The tree items keep the addresses of these locals as their data, so the records must live as
    // long as the tree is read.
    const sObsDef obs = NamedObs(3, 1, 90, 0, "Samples");
    const sNodeDef node = Node(4, 4, 1, 2, 0, 0, 0, "Mast");
    const sSysDef system = System(1, 11, "GNSS");
    sObjDef object = zav_test::Obj(1, 0);
    std::strncpy(object.Name, "Ship", sizeof object.Name);
    // The last argument is where the image group starts and is added to the type's own image: 11 +
    // 40 = 51 for the system, 63 + 87 = 150 for the observation.
    HTREEITEM top = InsertSystemItem(tree, TVI_ROOT, &system, 40);
    InsertObservationItem(tree, top, &obs, 87);
    InsertNodeItem(tree, top, &node, 10);
    InsertObjectItem(tree, top, &object, 20);
    // Without a record nothing is inserted, and the count of three below confirms it.
    EXPECT_EQ(nullptr, InsertObservationItem(tree, top, nullptr, 0));
    const std::vector<Item> top_items = Children(tree, TVI_ROOT);
    ASSERT_EQ(1u, top_items.size());
    EXPECT_EQ("GNSS", top_items[0].text);
    EXPECT_EQ(51, top_items[0].image);
    EXPECT_EQ(&system, top_items[0].data);
    const std::vector<Item> items = Children(tree, top);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("Samples", items[0].text);
    EXPECT_EQ(63 + 87, items[0].image);
    EXPECT_EQ(&obs, items[0].data);
    EXPECT_EQ("Mast", items[1].text);
    EXPECT_EQ(1 + 10, items[1].image);
    EXPECT_EQ("Ship", items[2].text);
    EXPECT_EQ(7 + 20, items[2].image);
}

class SystemTree : public ::testing::Test {
protected:
    SystemTree()
    {
        // System 4 has no observations at all, while 2 and 3 have one each, so if either of those
        // is absent from a tree, its type is the cause.
        systems_.AppendCopy(System(1, 11, "GNSS"));
        systems_.AppendCopy(System(2, 16, "Offsets"));
        systems_.AppendCopy(System(3, 18, "Clock"));
        systems_.AppendCopy(System(4, 1, "Empty"));
        observations_.AppendCopy(NamedObs(10, 1, 20, 0, "Pos"));
        observations_.AppendCopy(NamedObs(11, 2, 1, 0, "Off"));
        observations_.AppendCopy(NamedObs(12, 3, 5, 0, "Tick"));
        observations_.AppendCopy(NamedObs(13, 1, 33, 7, "Diff"));
    }
    std::vector<std::string> Texts(HTREEITEM parent)
    {
        std::vector<std::string> texts;
        for (const Item& item : Children(tree_, parent)) texts.push_back(item.text);
        return texts;
    }
    CTreeCtrl tree_;
    Owned<CSysDefList> systems_;
    Owned<CObsDefList> observations_;
};

TEST_F(SystemTree, ModeZeroDropsEmptySystemsAndHidesOffsetSystemsOnRequest)
{
    // Empty is left out for want of observations, but Clock is left out although it has Tick, so
    // its type 18 is what keeps it from the tree. A last argument of 1 hides type 16 as well.
    EXPECT_EQ(0, FillSystemTree(0, TVI_ROOT, tree_, &observations_, &systems_, 0));
    EXPECT_EQ((std::vector<std::string>{"GNSS", "Offsets"}), Texts(TVI_ROOT));
    const HTREEITEM gnss = tree_.GetChildItem(TVI_ROOT);
    EXPECT_EQ((std::vector<std::string>{"Pos", "Diff"}), Texts(gnss));
    EXPECT_EQ(11 + 40, Children(tree_, TVI_ROOT)[0].image);
    EXPECT_EQ(9 + 87, Children(tree_, gnss)[0].image);

    tree_.DeleteAllItems();
    FillSystemTree(0, TVI_ROOT, tree_, &observations_, &systems_, 1);
    EXPECT_EQ((std::vector<std::string>{"GNSS"}), Texts(TVI_ROOT));
}

TEST_F(SystemTree, ModeOneListsObservationsOtherModesNothing)
{
    // Mode 1 puts the observations straight under the parent in list order, including Tick, whose
    // system mode 0 leaves out.
    EXPECT_EQ(0, FillSystemTree(1, TVI_ROOT, tree_, &observations_, &systems_, 0));
    EXPECT_EQ((std::vector<std::string>{"Pos", "Off", "Tick", "Diff"}), Texts(TVI_ROOT));
    tree_.DeleteAllItems();
    // An unsupported mode returns the mode minus 1, 5 giving 4 and -2 giving -3, and adds no item;
    // modes 0 and 1 both return 0.
    EXPECT_EQ(4, FillSystemTree(5, TVI_ROOT, tree_, &observations_, &systems_, 0));
    EXPECT_EQ(-3, FillSystemTree(-2, TVI_ROOT, tree_, &observations_, &systems_, 0));
    EXPECT_EQ(0u, tree_.GetCount());
}

TEST(ListTreeFills, NodesOfObjectObservationsOfNodeAndSystem)
{
    Owned<CNodeDefList> nodes;
    nodes.AppendCopy(Node(7, 7, 1, 1, 0, 0, 0, "Station"));
    nodes.AppendCopy(Node(8, 8, 2, 2, 0, 0, 0, "Pole"));
    nodes.AppendCopy(Node(9, 9, 1, 4, 0, 0, 0, "Antenna"));
    Owned<CObsDefList> observations;
    // Type 33 is a differential correction, which is shown through its node instead of by itself
    // in the system fill; node 99 is not in the node list, so Corr lost has nothing to stand for
    // it.
    observations.AppendCopy(NamedObs(1, 5, 20, 9, "Pseudo"));
    observations.AppendCopy(NamedObs(2, 5, 33, 7, "Corr A"));
    observations.AppendCopy(NamedObs(3, 5, 33, 7, "Corr B"));
    observations.AppendCopy(NamedObs(4, 6, 1, 9, "Range"));
    observations.AppendCopy(NamedObs(5, 5, 33, 99, "Corr lost"));

    CTreeCtrl tree;
    nodes.FillTreeOfObject(tree, TVI_ROOT, 1, 0);
    std::vector<Item> items = Children(tree, TVI_ROOT);
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("Station", items[0].text);
    EXPECT_EQ(3, items[0].image);
    EXPECT_EQ(nodes.Find(7), items[0].data);  // the list's own record, not a copy
    EXPECT_EQ("Antenna", items[1].text);

    tree.DeleteAllItems();
    observations.FillTreeOfNode(tree, TVI_ROOT, 7, 0);  // only differential corrections there
    EXPECT_EQ(0u, tree.GetCount());
    observations.FillTreeOfNode(tree, TVI_ROOT, 9, 0);
    EXPECT_EQ(2u, tree.GetCount());

    tree.DeleteAllItems();
    // The first offset applies to observation images and the second to node images. System 5 has
    // four observations but gives two items: Pseudo, and Station in place of Corr A and Corr B,
    // with Corr lost dropped.
    observations.FillTreeOfSystem(tree, TVI_ROOT, 5, 100, &nodes, 200);
    items = Children(tree, TVI_ROOT);
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("Pseudo", items[0].text);
    EXPECT_EQ(9 + 100, items[0].image);
    EXPECT_EQ("Station", items[1].text);  // once for both corrections
    EXPECT_EQ(3 + 200, items[1].image);

    tree.DeleteAllItems();
    // This variant lists the observations one by one, with neither the merging nor the loss, so
    // the four of system 5 all appear.
    observations.FillTreeAllOfSystem(tree, TVI_ROOT, 5, 0);
    EXPECT_EQ(4u, tree.GetCount());
}

TEST(HdrRecordCaption, TextsFixedCaptionsAndLabels)
{
    // The number is a signed 32-bit value at offset 4 of the record, hence the -2 for the pulse.
    EXPECT_EQ(std::string("PPS timetag 17"),
              GetHdrRecordCaption(249, RecordBytes(64).Int32(4, 17).data(), 64).GetString());
    EXPECT_EQ(std::string("PPS pulse -2"),
              GetHdrRecordCaption(251, RecordBytes(64).Int32(4, -2).data(), 64).GetString());
    EXPECT_EQ(std::string("--- Version Info"), GetHdrRecordCaption(151, nullptr, 0).GetString());
    EXPECT_EQ(std::string("-"), GetHdrRecordCaption(202, nullptr, 0).GetString());
    CString label;
    GetHdrRecordLabel(label, 139, true);
    EXPECT_EQ(std::string("iH0020"), label.GetString());
    EXPECT_EQ(label, GetHdrRecordCaption(139, RecordBytes(64).data(), 64));
    EXPECT_EQ(std::string("Multibeam A"),
              GetHdrRecordCaption(220, RecordBytes(360).Text(16, "Multibeam A").data(), 360).GetString());
    EXPECT_EQ(std::string("Vessel GNSS"),
              GetHdrRecordCaption(258, RecordBytes(712).Text(632, "Vessel GNSS").data()).GetString());
}

TEST(HdrRecordCaption, TextStopsAtTheEndOfTheData)
{
    RecordBytes record(352);
    for (std::size_t i = 32; i < 352; ++i) record.Byte(i, 'x');
    // The text field starts at 32 and holds 320 bytes with no zero among them. A size of 40 leaves
    // 40 - 32 = 8 characters; without a size the field's own length is the limit.
    EXPECT_EQ(std::string(320, 'x'), GetHdrRecordCaption(219, record.data(), 352).GetString());
    EXPECT_EQ(std::string(320, 'x'), GetHdrRecordCaption(219, record.data()).GetString());
    EXPECT_EQ(std::string(8, 'x'), GetHdrRecordCaption(219, record.data(), 40).GetString());
    EXPECT_EQ(std::string(), GetHdrRecordCaption(219, record.data(), 20).GetString());  // field outside
    EXPECT_EQ(std::string(), GetHdrRecordCaption(219, nullptr, 352).GetString());
    // The number takes bytes 4 to 7, so 6 bytes do not hold it whole and the caption shows 0
    // instead of failing.
    EXPECT_EQ(std::string("PPS timetag 0"), GetHdrRecordCaption(249, record.data(), 6).GetString());
}

}  // namespace
