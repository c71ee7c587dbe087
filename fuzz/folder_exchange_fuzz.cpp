// Folder exchange blocks from outside: a block is either taken whole or
// refused with the tree unchanged; a block that is taken is given back
// byte for byte; and changes made afterwards (folders made, renamed,
// moved, removed, entries filed) keep every tree a block that is taken
// again, a failed change leaving the tree as it was.
//
// Input: one byte n (its low four bits: the number of changes), n pairs of
// bytes choosing the changes, then the block.
#include "windows/folder_tree.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::uint8_t> stored(const koz::FolderTree &tree)
{
    TMEMBLOCK out;
    tree.store(out);
    const auto *p = reinterpret_cast<const std::uint8_t *>(out.PTR(0));
    return { p, p + out.GETMEMLENGTH() };
}

void require(bool ok)
{
    if (!ok)
        std::abort();
}

// A folder id of the tree chosen by a byte (or one without a record).
long pick(const koz::FolderTree &tree, std::uint8_t b)
{
    long n = static_cast<long>(tree.size());
    long want = b % (n + 1);
    // Walk the tree from the root in display order to the want-th folder.
    std::vector<long> todo { 0 };
    long seen = 0;
    while (!todo.empty()) {
        long id = todo.back();
        todo.pop_back();
        if (seen++ == want)
            return id;
        long sub = 0;
        for (long i = 0; tree.subfolder(id, i, sub); ++i)
            todo.push_back(sub);
    }
    return 1000 + b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::size_t changes = data[0] & 15;
    if (size < 1 + 2 * changes)
        return 0;
    const std::uint8_t *script = data + 1;
    const std::uint8_t *block = script + 2 * changes;
    std::size_t block_size = size - 1 - 2 * changes;

    koz::FolderTree tree;
    TMEMBLOCK root;
    const std::uint8_t root_record[13] = { 0, 0, 0, 0, 0 };
    root.APPEND(root_record, 13);
    require(tree.load(root));
    std::vector<std::uint8_t> before = stored(tree);

    TMEMBLOCK in;
    in.APPEND(block, static_cast<long>(block_size));
    bool ok = koz::FolderTree::check(block, block_size);
    require(tree.load(in) == ok);
    if (!ok) {
        require(stored(tree) == before);
        return 0;
    }
    require(stored(tree) == std::vector<std::uint8_t>(block, block + block_size));

    for (std::size_t i = 0; i < changes; ++i) {
        std::uint8_t what = script[2 * i];
        long a = pick(tree, script[2 * i + 1]);
        long b = pick(tree, what >> 3);
        std::vector<std::uint8_t> was = stored(tree);
        bool done = false;
        switch (what & 7) {
        case 0: done = tree.create(a, "New") >= 0; break;
        case 1: done = tree.rename(a, "Renamed"); break;
        case 2: done = tree.remove(a); break;
        case 3: done = tree.move(a, b); break;
        case 4: done = tree.file(a, b, what >> 4); break;
        case 5: done = tree.unfile(a, b); break;
        case 6:
            tree.unfile_everywhere(b);
            done = true;
            break;
        default:
            tree.swap_subfolders(a, 0, 1);
            done = true;
            break;
        }
        std::vector<std::uint8_t> now = stored(tree);
        if (!done)
            require(now == was);
        require(koz::FolderTree::check(now.data(), now.size()));
        if ((what & 7) == 3 && done)
            require(tree.parent(a) == b);
    }
    return 0;
}
