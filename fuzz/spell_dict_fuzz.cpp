// Writes arbitrary bytes as the five dictionary files and looks words up,
// exactly and with suggestions. The first byte chooses how the input is laid
// out:
//   0: the index file is the next 6272 bytes (or fewer), dict.D the rest;
//   1: dict.D is the rest, cut into blocks one after another with sizes
//      and break offsets taken from the input;
//   2: a small valid dictionary, with the three word lists taken from the
//      input.
#include <kozsys2.h>

#include "kozsys1/core/byte_order.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class Probe : public TSPELL {
public:
    using TSPELL::SPELLDICT;
};

// A scratch folder for the five files, removed when the program ends.
struct Scratch {
    Scratch()
    {
        char name[] = "/tmp/kozspell-fuzz-XXXXXX";
        if (const char *made = ::mkdtemp(name))
            folder = std::string(made) + "/";
        koz::set_message_box_handler([](const koz::MessageBoxRequest &) { return koz::MessageAnswer::ok; });
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    std::string folder;
};

const std::string &scratch()
{
    static const Scratch made;
    return made.folder;
}

void put(const char *name, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(scratch() + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

void put(const char *name, const std::vector<std::uint8_t> &bytes) { put(name, bytes.data(), bytes.size()); }

const koz::DictionaryFiles &valid_dictionary()
{
    static const koz::DictionaryFiles files = [] {
        koz::DictionaryFiles built;
        koz::DictionaryBuildReport report;
        koz::build_dictionary(
            { "a", "an", "cat", "cab", "cabbage", "the", "then", "there", "apple", "eat", "yawn", "o'clock" }, { "Kozsys" }, built, report);
        return built;
    }();
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || scratch().empty())
        return 0;
    const int mode = data[0] % 3;
    const std::uint8_t *rest = data + 1;
    std::size_t rest_size = size - 1;
    const koz::DictionaryFiles &valid = valid_dictionary();
    put("dict.APP", valid.application);
    put("dict.s", valid.small_words);
    put("dict.u", valid.user);
    if (mode == 0) {
        std::size_t index_size = std::min<std::size_t>(rest_size, 6272);
        put("dict.I", rest, index_size);
        put("dict.D", rest + index_size, rest_size - index_size);
    } else if (mode == 1) {
        // The blocks tile dict.D in index order, as a built dictionary's do,
        // so that the loading accepts the index and the blocks' own bytes
        // meet the decoder.
        std::vector<std::uint8_t> index(6272);
        std::uint32_t offset = 0;
        for (std::size_t entry = 0; entry < 784 && rest_size > 0; ++entry) {
            const std::uint32_t pick = rest[(entry * 7) % rest_size];
            const std::uint32_t block = std::min<std::uint32_t>(pick % 64, static_cast<std::uint32_t>(rest_size) - offset);
            const std::uint32_t split = block ? rest[(entry * 11) % rest_size] % (block + 1) : 0;
            koz::store_le32(&index[entry * 4], offset);
            koz::store_le16(&index[3136 + entry * 2], block);
            koz::store_le16(&index[4704 + entry * 2], split);
            offset += block;
        }
        put("dict.I", index);
        put("dict.D", rest, rest_size);
    } else {
        put("dict.I", valid.index);
        put("dict.D", valid.main);
        std::size_t third = rest_size / 3;
        put("dict.APP", rest, third);
        put("dict.s", rest + third, third);
        put("dict.u", rest + 2 * third, rest_size - 2 * third);
    }

    Probe spell;
    spell.set_dictionary_directory(scratch().c_str());
    TMEMBLOCK suggestions;
    for (const char *word : { "cat", "cabage", "then", "teh", "apple", "ate", "yawns", "o'clock", "zzz", "aeiouwy" })
        spell.CHECKWORD(word, suggestions);
    // Words made of the input's own bytes, mapped onto letters.
    for (std::size_t at = 0; at + 3 <= rest_size && at < 96; at += 8) {
        char word[9] {};
        std::size_t length = 3 + rest[at] % 6;
        for (std::size_t k = 0; k < length && at + k < rest_size; ++k)
            word[k] = "abcdefghijklmnopqrstuvwxyz'"[rest[at + k] % 27];
        auto n = static_cast<short>(std::char_traits<char>::length(word));
        spell.SPELLDICT(word, n, 0);
        spell.SPELLDICT(word, n, 1);
    }
    return 0;
}
