/*
 * Creates a uniquely named folder under the system temp directory, generates each proposal file
 * there once per items, lots and seed, and deletes the folder with everything in it on
 * destruction.
 */
#include "workspace.h"

#include "genproposta.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace ofx::bench {

Workspace::Workspace(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp rewrites the X's of the pattern in place; if it fails, the whole process exits.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    dir_ = pattern;
}

Workspace::~Workspace()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing, and a failed removal is ignored.
    fs::remove_all(dir_, ec);
}

const fs::path& Workspace::proposal(long items)
{
    return proposal({.items = items, .lots = 0, .seed = 1});
}

const fs::path& Workspace::proposal(const ProposalShape& shape)
{
    const auto key = std::make_tuple(shape.items, shape.lots, shape.seed);
    auto it = files_.find(key);
    if (it == files_.end()) {
        const fs::path path = dir_ / ("proposta_" + std::to_string(shape.items) + "_" + std::to_string(shape.lots)
                                      + "_" + std::to_string(shape.seed) + ".TXT");
        generateProposalFile(path, shape);
        // std::map nodes never move, so the returned reference stays valid as long as the
        // workspace.
        it = files_.emplace(key, path).first;
    }
    return it->second;
}

}  // namespace ofx::bench
