// Link neighbours on small layouts: same row with wrapping, overlapping columns with their
// tie rules, the distance rule, and following the opposite way when a direction is empty.
#include "help/link_neighbours.hpp"

#include <gtest/gtest.h>

namespace help {
namespace {

constexpr int X = kNoLink;

struct Layout {
  const char* what;
  std::vector<LinkPlace> links;
  std::vector<Neighbours> expected;  // up, down, left, right
};

class LinkNeighboursTable : public ::testing::TestWithParam<Layout> {};

TEST_P(LinkNeighboursTable, Computes) {
  const Layout& layout = GetParam();
  const auto got = linkNeighbours(layout.links);
  ASSERT_EQ(got.size(), layout.expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].up, layout.expected[i].up) << layout.what << " link " << i;
    EXPECT_EQ(got[i].down, layout.expected[i].down) << layout.what << " link " << i;
    EXPECT_EQ(got[i].left, layout.expected[i].left) << layout.what << " link " << i;
    EXPECT_EQ(got[i].right, layout.expected[i].right) << layout.what << " link " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LinkNeighboursTable,
    ::testing::Values(
        Layout{"one link", {{5, 10, 14}}, {{X, X, X, X}}},
        // One row: nearest to each side, wrapping to the far end.
        Layout{"row of three",
               {{5, 1, 4}, {5, 10, 14}, {5, 20, 24}},
               {{X, X, 2, 1}, {X, X, 0, 2}, {X, X, 1, 0}}},
        // One column: nearest above and below, wrapping; left and right fall back to the
        // nearest of all (above before below: it comes first in file order).
        Layout{"column of three",
               {{2, 10, 14}, {4, 10, 14}, {6, 10, 14}},
               {{2, 1, 1, 1}, {0, 2, 0, 0}, {1, 0, 1, 1}}},
        // Two links above overlap equally far: the nearer column wins.
        Layout{"up tie by column",
               {{5, 10, 20}, {3, 4, 12}, {3, 18, 30}},
               {{1, 1, 1, 2}, {0, 0, 2, 2}, {0, 0, 1, 1}}},
        // Equal column distance: up takes the one to the left, down the one to the right.
        Layout{"ties to the left going up, to the right going down",
               {{5, 10, 20}, {3, 6, 12}, {3, 14, 22}, {7, 6, 12}, {7, 14, 22}},
               {{1, 4, 1, 2}, {3, 0, 2, 2}, {4, 0, 1, 1}, {0, 1, 4, 4}, {0, 2, 3, 3}}},
        // A link that overlaps in columns wins even when reached by wrapping round (up from
        // link 0 is link 3, below it); without overlap the distance rule decides, rows
        // weighted by 80/25. Up and down may stay empty (link 1).
        Layout{"distance rule",
               {{10, 40, 44}, {8, 10, 14}, {9, 60, 64}, {14, 41, 45}},
               {{3, 3, 1, 3}, {X, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 2}}},
        // Equal distances: the earlier link wins.
        Layout{"distance tie goes to file order",
               {{10, 40, 41}, {8, 30, 31}, {8, 50, 51}, {12, 30, 31}, {12, 50, 51}},
               {{1, 3, 1, 2}, {3, 3, 2, 2}, {4, 4, 1, 1}, {1, 1, 4, 4}, {2, 2, 3, 3}}}));

TEST(LinkNeighbours, RowDistanceDropsTheFraction) {
  // Three rows up and one column over counts 9*9 + 1 = 82; one row up and nine columns over
  // counts 3*3 + 81 = 90. Without dropping the fraction (9.6 and 3.2) the order would flip.
  const std::vector<LinkPlace> links{{10, 20, 20}, {9, 29, 29}, {7, 21, 21}};
  EXPECT_EQ(linkNeighbours(links)[0].up, 2);
}

TEST(LinkNeighbours, AnEmptyDirectionFollowsTheOppositeWayToItsEnd) {
  // A chain downwards from 0: 0 -> 1 -> 2 by distance, with no link above 0.
  const std::vector<Neighbours> chain{{X, 1, X, X}, {0, 2, X, X}, {1, X, X, X}};
  EXPECT_EQ(arrowTarget(chain, 0, Direction::Up), 2);
  EXPECT_EQ(arrowTarget(chain, 2, Direction::Down), 0);
  EXPECT_EQ(arrowTarget(chain, 1, Direction::Up), 0);
  // Nothing either way: stays.
  const std::vector<Neighbours> alone{{X, X, X, X}};
  EXPECT_EQ(arrowTarget(alone, 0, Direction::Left), 0);
  // A cycle stops before it comes round again.
  const std::vector<Neighbours> cycle{{X, 1, X, X}, {2, 2, X, X}, {1, 1, X, X}};
  EXPECT_EQ(arrowTarget(cycle, 0, Direction::Up), 2);
}

}  // namespace
}  // namespace help
