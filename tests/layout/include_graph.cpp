#include "include_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>

namespace layout {
namespace fs = std::filesystem;

namespace {

// The name in a line `#include "name"`, or nothing.
std::optional<std::string> quoted_include(std::string_view line) {
    const auto skip_blanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    };
    skip_blanks();
    if (!line.starts_with('#')) return std::nullopt;
    line.remove_prefix(1);
    skip_blanks();
    if (!line.starts_with("include")) return std::nullopt;
    line.remove_prefix(std::string_view("include").size());
    skip_blanks();
    if (!line.starts_with('"')) return std::nullopt;
    const std::size_t end = line.find('"', 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(1, end - 1));
}

std::vector<std::string> includes_of(const fs::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (const auto name = quoted_include(line)) names.push_back(*name);
    return names;
}

std::string folder_of(const std::string& path) {
    return fs::path(path).parent_path().string();
}

}  // namespace

IncludeGraph read_include_graph(const fs::path& root, const std::vector<std::string>& folders) {
    IncludeGraph graph;
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            const std::string file = fs::relative(entry.path(), root).string();
            for (const std::string& included : includes_of(entry.path())) {
                if (!fs::exists(root / included)) continue;  // a system or generated header
                graph.files[file].insert(included);
                if (folder_of(included) != folder_of(file))
                    graph.folders[folder_of(file)].insert(folder_of(included));
            }
        }
    }
    return graph;
}

Arrows merged(const Arrows& arrows, std::string (*keep)(const std::string& node)) {
    Arrows kept;
    for (const auto& [from, targets] : arrows) {
        const std::string from_name = keep(from);
        if (from_name.empty()) continue;
        for (const std::string& to : targets) {
            const std::string to_name = keep(to);
            if (!to_name.empty() && to_name != from_name) kept[from_name].insert(to_name);
        }
    }
    return kept;
}

std::string unit_of(const std::string& file) {
    return fs::path(file).replace_extension().string();
}

// Tarjan's strongly connected components: each component of more than one node is a circle.
std::vector<std::vector<std::string>> circles(const Arrows& arrows) {
    std::map<std::string, int> index, lowest;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    std::vector<std::vector<std::string>> found;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        index[node] = lowest[node] = next++;
        stack.push_back(node);
        on_stack.insert(node);
        if (const auto out = arrows.find(node); out != arrows.end()) {
            for (const std::string& target : out->second) {
                if (!index.contains(target)) {
                    visit(target);
                    lowest[node] = std::min(lowest[node], lowest[target]);
                } else if (on_stack.contains(target)) {
                    lowest[node] = std::min(lowest[node], index[target]);
                }
            }
        }
        if (lowest[node] != index[node]) return;
        std::vector<std::string> component;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            on_stack.erase(member);
            component.push_back(member);
        } while (member != node);
        if (component.size() > 1) {
            std::ranges::sort(component);
            found.push_back(component);
        }
    };
    for (const auto& [node, targets] : arrows)
        if (!index.contains(node)) visit(node);
    return found;
}

}  // namespace layout
