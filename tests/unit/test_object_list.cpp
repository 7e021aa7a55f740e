// The piece list: order, removal by identity, and removal while it is being walked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "object_list.h"

namespace {
struct Item {
  int id;
};
using Ref = std::shared_ptr<Item>;

// Walks the whole list and returns its ids in list order. The lambda passes over a null entry and
// returns true throughout, since false would end the walk early.
std::vector<int> Ids(ObjectList<Item>& list) {
  std::vector<int> ids;
  list.ForEach([&](const Ref& item) {
    if (item) ids.push_back(item->id);
    return true;
  });
  return ids;
}
}  // namespace

TEST(ObjectList, AppendsInOrderAndRemovesTheVeryObjectOnly) {
  ObjectList<Item> list;
  Ref a = std::make_shared<Item>(Item{1}), b = std::make_shared<Item>(Item{2});
  // Same id as a, but a separate object: a Remove that compared contents would take a out here and
  // return true.
  Ref lookalike = std::make_shared<Item>(Item{1});
  list.Append(a);
  list.Append(b);
  EXPECT_FALSE(list.Remove(lookalike)) << "pieces compare by identity";
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
  EXPECT_TRUE(list.Remove(a));
  // By now a is gone, so a second removal finds nothing and reports false.
  EXPECT_FALSE(list.Remove(a));
  EXPECT_EQ(Ids(list), (std::vector<int>{2}));
  EXPECT_EQ(list.Count(), 1u);
}

TEST(ObjectList, RemovingTheVisitedEntryGoesOnWithTheNext) {
  ObjectList<Item> list;
  std::vector<Ref> items;
  for (int id = 1; id <= 4; ++id) list.Append(items.emplace_back(std::make_shared<Item>(Item{id})));
  std::vector<int> visited;
  list.ForEach([&](const Ref& item) {
    if (!item) return true;
    visited.push_back(item->id);
    // Ids 1 and 3 leave the list during their own visit. The walk must neither skip 2 and 4, which
    // follow them, nor stop there.
    if (item->id % 2 == 1) list.Remove(item);
    return true;
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 4}));
}

TEST(ObjectList, EntriesRemovedAheadOfTheWalkAreNotHandedOver) {
  ObjectList<Item> list;
  std::vector<Ref> items;
  for (int id = 1; id <= 3; ++id) list.Append(items.emplace_back(std::make_shared<Item>(Item{id})));
  std::vector<int> visited;
  list.ForEach([&](const Ref& item) {
    if (!item) return true;
    visited.push_back(item->id);
    // Emptying the list from inside the walk ends it.
    for (const Ref& each : items) list.Remove(each);
    return true;
  });
  // The first visit removes 1, 2 and 3, so 2 and 3 are never recorded.
  EXPECT_EQ(visited, (std::vector<int>{1}));
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(Ids(list).empty());
}

TEST(ObjectList, AWalkCanStopEarly) {
  ObjectList<Item> list;
  for (int id = 1; id <= 3; ++id) list.Append(std::make_shared<Item>(Item{id}));
  std::vector<int> visited;
  list.ForEach([&](const Ref& item) {
    visited.push_back(item->id);
    // False at id 2 ends the walk after that visit, so 3 is not recorded.
    return item->id != 2;
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 2}));
}
