#pragma once

#include "widgets/GLTreeView.h"

#include <string>
#include <vector>

// The tree as text, one line a node: depth, label, key, its own colour and
// whether it takes the selection, in the tree's order. Two trees that read
// alike show alike.
std::vector<std::string> DumpTree(const GLTreeView& tree);
