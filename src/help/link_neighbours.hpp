// Which link the arrow keys move to from each link of a help page: same row first, then
// overlapping columns, then the nearest by distance. Pure: places in, link numbers out.
#pragma once

#include <span>
#include <vector>

namespace help {

// A link's place on the display: its row and its first and last column.
struct LinkPlace {
  int row = 0;
  int first = 0;
  int last = 0;
};

inline constexpr int kNoLink = -1;

// Indexes into the links given, kNoLink where a direction has none.
struct Neighbours {
  int up = kNoLink;
  int down = kNoLink;
  int left = kNoLink;
  int right = kNoLink;
  friend bool operator==(const Neighbours&, const Neighbours&) = default;
};

enum class Direction { Up, Down, Left, Right };

std::vector<Neighbours> linkNeighbours(std::span<const LinkPlace> links);

// The link an arrow selects from `from`: its neighbour that way, or, when it has none, the
// link reached by following the opposite neighbours as far as they go (stopping before a link
// comes round again); `from` itself when there is nothing to follow.
int arrowTarget(std::span<const Neighbours> neighbours, int from, Direction direction);

}  // namespace help
