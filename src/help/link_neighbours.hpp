// Which link each arrow key moves to from each link of a help page. Left and right look along
// the same row; up and down look at the links whose columns overlap. A direction still
// without a link takes the nearest link that lies that way, by distance; left and right,
// failing that, the nearest link anywhere. It works on the links' places alone, so it can be
// tested without a page or a display.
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

// The link an arrow key selects from link `from`: its neighbour in that direction. When it
// has none, the selection wraps round: it follows the neighbours the opposite way as far as
// they go, stopping before any link would come a second time. With no neighbour either way
// it stays at `from`.
int arrowTarget(std::span<const Neighbours> neighbours, int from, Direction direction);

}  // namespace help
