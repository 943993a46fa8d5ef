#include "tests/app/TreeDump.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

void DumpInto(const std::vector<std::unique_ptr<GLTreeView::Node>>& nodes, int depth, bool anyOrder,
              std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> blocks;
    for (const auto& node : nodes) {
        std::vector<std::string> block = {std::string(static_cast<size_t>(depth) * 2, ' ') +
                                          node->label + " [" + node->key + "] " +
                                          (node->useOwnColor ? std::to_string(node->color.g) : "") +
                                          (node->selectable ? "" : " heading")};
        DumpInto(node->children, depth + 1, node->key == "propagation", block);
        blocks.push_back(std::move(block));
    }
    // The mothers' groups follow no order.
    if (anyOrder) {
        std::sort(blocks.begin(), blocks.end());
    }
    for (const auto& block : blocks) {
        lines.insert(lines.end(), block.begin(), block.end());
    }
}

} // namespace

std::vector<std::string> DumpTree(const GLTreeView& tree) {
    std::vector<std::string> lines;
    DumpInto(tree.roots, 0, false, lines);
    return lines;
}
