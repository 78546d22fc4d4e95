// Working out, for each link of a help page, which link each arrow key moves to.
#include "help/link_neighbours.hpp"

#include <cstdlib>

namespace help {

namespace {

bool within(int x, int low, int high) {
  return x >= low && x <= high;
}

bool overlapping(const LinkPlace& l, const LinkPlace& m) {
  return within(l.first, m.first, m.last) || within(l.last, m.first, m.last) ||
         (within(m.first, l.first, l.last) && within(m.last, l.first, l.last));
}

int distance(const LinkPlace& l, const LinkPlace& m) {
  const int rows = std::abs(l.row - m.row) * 80 / 25;
  const int columns = l.first - m.first;
  return rows * rows + columns * columns;
}

// Makes `candidate` the chosen link when none is chosen yet or when it is strictly better by
// `better`. So on a tie the earlier link stays.
template <typename Better>
void consider(int& chosen, int candidate, Better better) {
  if (chosen == kNoLink || better(candidate, chosen)) chosen = candidate;
}

// The nearest link on the same row in the direction of sign (+1 right, -1 left). When there
// is none that way, the farthest one the other way, as if the row wrapped round.
void sameRow(std::span<const LinkPlace> links, int l, int sign, int& out) {
  int nearest = kNoLink;
  int wrap = kNoLink;
  const auto offset = [&](int m) { return sign * (links[m].first - links[l].first); };
  for (int m = 0; m < static_cast<int>(links.size()); ++m) {
    if (m == l || links[m].row != links[l].row) continue;
    const int d = offset(m);
    if (d > 0) consider(nearest, m, [&](int a, int b) { return offset(a) < offset(b); });
    if (d < 0) consider(wrap, m, [&](int a, int b) { return offset(a) < offset(b); });
  }
  out = nearest != kNoLink ? nearest : wrap;
}

// The nearest link above (up) or below whose columns overlap this link's. When there is
// none that way, the farthest one the other way, as if the page wrapped round.
void overlappingColumns(std::span<const LinkPlace> links, int l, bool up, int& out) {
  const LinkPlace& here = links[l];
  const auto rowOffset = [&](int m) { return here.row - links[m].row; };  // > 0: above
  const auto columnGap = [&](int m) { return std::abs(links[m].first - here.first); };
  // Equal row offsets go to the nearest column, then to the left (up) or the right (down).
  const auto tieBetter = [&](int a, int b) {
    if (columnGap(a) != columnGap(b)) return columnGap(a) < columnGap(b);
    return up ? links[a].first < links[b].first : links[a].first > links[b].first;
  };
  int nearest = kNoLink;
  int wrap = kNoLink;
  for (int m = 0; m < static_cast<int>(links.size()); ++m) {
    if (m == l || !overlapping(here, links[m])) continue;
    const int d = rowOffset(m);
    if (d == 0) continue;
    const bool towards = up ? d > 0 : d < 0;
    // The way asked for: the smallest row offset wins. Wrapping round: the largest wins.
    const auto better = [&](int a, int b, bool smallest) {
      const int da = std::abs(rowOffset(a));
      const int db = std::abs(rowOffset(b));
      if (da != db) return smallest ? da < db : da > db;
      return tieBetter(a, b);
    };
    if (towards)
      consider(nearest, m, [&](int a, int b) { return better(a, b, true); });
    else
      consider(wrap, m, [&](int a, int b) { return better(a, b, false); });
  }
  out = nearest != kNoLink ? nearest : wrap;
}

template <typename Accept>
void nearestBy(std::span<const LinkPlace> links, int l, int& out, Accept accept) {
  if (out != kNoLink) return;
  for (int m = 0; m < static_cast<int>(links.size()); ++m) {
    if (m == l || !accept(links[m])) continue;
    consider(out, m, [&](int a, int b) {
      return distance(links[l], links[a]) < distance(links[l], links[b]);
    });
  }
}

}  // namespace

std::vector<Neighbours> linkNeighbours(std::span<const LinkPlace> links) {
  std::vector<Neighbours> result(links.size());
  for (int l = 0; l < static_cast<int>(links.size()); ++l) {
    Neighbours& n = result[static_cast<std::size_t>(l)];
    const LinkPlace& here = links[static_cast<std::size_t>(l)];
    sameRow(links, l, +1, n.right);
    sameRow(links, l, -1, n.left);
    overlappingColumns(links, l, true, n.up);
    overlappingColumns(links, l, false, n.down);
    nearestBy(links, l, n.up, [&](const LinkPlace& m) { return m.row < here.row; });
    nearestBy(links, l, n.down, [&](const LinkPlace& m) { return m.row > here.row; });
    nearestBy(links, l, n.left, [&](const LinkPlace& m) { return m.first < here.first; });
    nearestBy(links, l, n.right, [&](const LinkPlace& m) { return m.first > here.first; });
    nearestBy(links, l, n.left, [](const LinkPlace&) { return true; });
    nearestBy(links, l, n.right, [](const LinkPlace&) { return true; });
  }
  return result;
}

int arrowTarget(std::span<const Neighbours> neighbours, int from, Direction direction) {
  const auto step = [&](int link, Direction way) {
    const Neighbours& n = neighbours[static_cast<std::size_t>(link)];
    switch (way) {
      case Direction::Up:
        return n.up;
      case Direction::Down:
        return n.down;
      case Direction::Left:
        return n.left;
      case Direction::Right:
        return n.right;
    }
    return kNoLink;
  };
  if (const int next = step(from, direction); next != kNoLink) return next;
  const Direction opposite = direction == Direction::Up     ? Direction::Down
                             : direction == Direction::Down ? Direction::Up
                             : direction == Direction::Left ? Direction::Right
                                                            : Direction::Left;
  std::vector<bool> seen(neighbours.size(), false);
  seen[static_cast<std::size_t>(from)] = true;
  int at = from;
  for (;;) {
    const int next = step(at, opposite);
    if (next == kNoLink || seen[static_cast<std::size_t>(next)]) return at;
    seen[static_cast<std::size_t>(next)] = true;
    at = next;
  }
}

}  // namespace help
