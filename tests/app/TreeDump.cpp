#include "tests/app/TreeDump.h"

#include <memory>

namespace {

// Every node in the tree's order, the mothers' groups too: a tree that
// followed a change must read as a fresh fill, row for row.
void DumpInto(const std::vector<std::unique_ptr<GLTreeView::Node>>& nodes, int depth,
              std::vector<std::string>& lines) {
    for (const auto& node : nodes) {
        lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + node->label + " [" +
                        node->key + "] " +
                        (node->useOwnColor ? std::to_string(node->color.g) : "") +
                        (node->selectable ? "" : " heading"));
        DumpInto(node->children, depth + 1, lines);
    }
}

} // namespace

std::vector<std::string> DumpTree(const GLTreeView& tree) {
    std::vector<std::string> lines;
    DumpInto(tree.roots, 0, lines);
    return lines;
}
