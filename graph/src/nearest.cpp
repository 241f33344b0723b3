// Nearest reference point within a sliding window of samples, by k-d trees.
// The reference is cut into blocks of `window` samples, so the window of any
// point spans at most two blocks; each block has a k-d tree whose nodes also
// know the index range below them, so a query skips the parts of a block
// outside the window. Ties keep the direct search's rules: every distance
// is computed as there, a node is skipped only when it cannot hold a
// strictly nearer point or an equally near one with a smaller index.

#include <algorithm>
#include <memory>
#include <vector>

#include "nearest.h"

namespace curvcalc {

namespace {

constexpr int kLeafSize = 8;

class BlockTree {
 public:
  BlockTree(const PathPoints& p, int first, int count) : p_(p), order_(count) {
    for (int i = 0; i < count; ++i) order_[i] = first + i;
    nodes_.reserve(2 * (count / kLeafSize + 1));
    Build(0, count);
  }

  // best: the nearest so far, index -1 standing for the measured point's own
  // sample, which wins every tie.
  void Query(double mx, double my, int lo, int hi, double* bestD, int* bestIdx) const {
    Visit(0, mx, my, lo, hi, bestD, bestIdx);
  }

 private:
  struct Node {
    double minX, maxX, minY, maxY;
    int minIdx, maxIdx;
    int begin, end;       // range of order_ for a leaf
    int left = -1, right = -1;
  };

  int Build(int begin, int end) {
    Node node{p_.refX[order_[begin]], p_.refX[order_[begin]], p_.refY[order_[begin]],
              p_.refY[order_[begin]], order_[begin], order_[begin], begin, end};
    for (int j = begin; j < end; ++j) {
      const int k = order_[j];
      node.minX = std::min(node.minX, p_.refX[k]);
      node.maxX = std::max(node.maxX, p_.refX[k]);
      node.minY = std::min(node.minY, p_.refY[k]);
      node.maxY = std::max(node.maxY, p_.refY[k]);
      node.minIdx = std::min(node.minIdx, k);
      node.maxIdx = std::max(node.maxIdx, k);
    }
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    if (end - begin <= kLeafSize) return id;

    // Split at the median of the wider side; equal coordinates stay in index
    // order, so a run of repeated points splits by time.
    const double* axis = (node.maxX - node.minX >= node.maxY - node.minY) ? p_.refX : p_.refY;
    const int mid = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [axis](int a, int b) { return axis[a] < axis[b] || (axis[a] == axis[b] && a < b); });
    const int left = Build(begin, mid);
    const int right = Build(mid, end);
    nodes_[id].left = left;
    nodes_[id].right = right;
    return id;
  }

  static double BoxDistance(const Node& n, double mx, double my) {
    const double dx = mx < n.minX ? n.minX - mx : (mx > n.maxX ? mx - n.maxX : 0.0);
    const double dy = my < n.minY ? n.minY - my : (my > n.maxY ? my - n.maxY : 0.0);
    return dx * dx + dy * dy;
  }

  bool Skip(const Node& n, double box, int lo, int hi, double bestD, int bestIdx) const {
    if (n.maxIdx < lo || n.minIdx > hi) return true;
    if (box > bestD) return true;
    return box == bestD && (bestIdx < 0 || std::max(n.minIdx, lo) >= bestIdx);
  }

  void Visit(int id, double mx, double my, int lo, int hi, double* bestD, int* bestIdx) const {
    const Node& n = nodes_[id];
    if (Skip(n, BoxDistance(n, mx, my), lo, hi, *bestD, *bestIdx)) return;
    if (n.left < 0) {
      for (int j = n.begin; j < n.end; ++j) {
        const int k = order_[j];
        if (k < lo || k > hi) continue;
        const double d = SquaredDistance(p_.refX[k], p_.refY[k], mx, my);
        if (d < *bestD || (d == *bestD && *bestIdx >= 0 && k < *bestIdx)) {
          *bestD = d;
          *bestIdx = k;
        }
      }
      return;
    }
    int first = n.left;
    int second = n.right;
    const double dFirst = BoxDistance(nodes_[first], mx, my);
    const double dSecond = BoxDistance(nodes_[second], mx, my);
    if (dSecond < dFirst || (dSecond == dFirst && nodes_[second].minIdx < nodes_[first].minIdx)) {
      std::swap(first, second);
    }
    Visit(first, mx, my, lo, hi, bestD, bestIdx);
    Visit(second, mx, my, lo, hi, bestD, bestIdx);
  }

  const PathPoints& p_;
  std::vector<int> order_;
  std::vector<Node> nodes_;
};

}  // namespace

void NearestReferenceIndices(const PathPoints& p, int window, int* nearest) {
  const int n = p.count;
  const int block = std::max(window, 1);
  std::vector<std::unique_ptr<BlockTree>> trees((n + block - 1) / block);
  auto tree = [&](int b) -> const BlockTree& {
    if (!trees[b]) trees[b] = std::make_unique<BlockTree>(p, b * block, std::min(block, n - b * block));
    return *trees[b];
  };
  for (int i = 0; i < n; ++i) {
    double bestD = SquaredDistance(p.refX[i], p.refY[i], p.measX[i], p.measY[i]);
    int bestIdx = -1;
    const int lo = std::max(i - window, 0);
    const int hi = i - 1;
    if (hi >= lo) {
      // Blocks before the window are no longer needed.
      if (lo / block > 0) trees[lo / block - 1].reset();
      for (int b = lo / block; b <= hi / block; ++b) {
        tree(b).Query(p.measX[i], p.measY[i], lo, hi, &bestD, &bestIdx);
      }
    }
    nearest[i] = bestIdx < 0 ? i : bestIdx;
  }
}

}  // namespace curvcalc
