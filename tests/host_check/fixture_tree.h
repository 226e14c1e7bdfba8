// A throw-away folder tree for the readers that take a root path (sysfs,
// /proc): files with their text and symbolic links with their targets,
// removed when the object goes.
#pragma once

#include "lab_support.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace ostrell::testing_support {

class FixtureTree
{
public:
    struct Entry
    {
        std::string path; // relative to the root
        std::string text; // the file's text, or the link's target
        bool link = false;
    };

    explicit FixtureTree(const std::vector<Entry>& entries)
        : m_root(UniqueTempPath("ostrell-fixture"))
    {
        for (const Entry& entry : entries) {
            const std::filesystem::path path = m_root / entry.path;
            std::filesystem::create_directories(path.parent_path());
            if (entry.link) {
                std::filesystem::create_symlink(entry.text, path);
            } else if (entry.path.ends_with('/')) {
                std::filesystem::create_directories(path);
            } else {
                std::ofstream(path) << entry.text;
            }
        }
        std::filesystem::create_directories(m_root);
    }
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;
    ~FixtureTree()
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

// A file entry and a link entry.
inline FixtureTree::Entry File(std::string path, std::string text)
{
    return {std::move(path), std::move(text), false};
}
inline FixtureTree::Entry Link(std::string path, std::string target)
{
    return {std::move(path), std::move(target), true};
}

} // namespace ostrell::testing_support
