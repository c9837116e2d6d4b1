#pragma once
// The source tree's includes as arrows between files and between folders, and the circles in them:
// a tree drawn as a house, each folder on a floor above the ones it uses, has none.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layout {

// From a file or folder (a path from the source root, "display/cells") to the ones it includes.
using Arrows = std::map<std::string, std::set<std::string>>;

struct IncludeGraph {
    Arrows files;    // every #include "..." that names a file of the tree
    Arrows folders;  // the same between folders; a folder's includes of its own files left out
};

// Reads the .h and .cpp files under the given folders of the source root.
IncludeGraph read_include_graph(const std::filesystem::path& root,
                                const std::vector<std::string>& folders);

// The arrows between the nodes that `keep` gives a name, each node taken as that name.
Arrows merged(const Arrows& arrows, std::string (*keep)(const std::string& node));

// The unit a file belongs to: a source file and its header are one ("common/text_reader").
std::string unit_of(const std::string& file);

// Every group of two or more nodes that reach each other, each group sorted.
std::vector<std::vector<std::string>> circles(const Arrows& arrows);

}  // namespace layout
