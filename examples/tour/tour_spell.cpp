/*
 * Builds a small dictionary in memory, writes its files to a folder, and runs a spelling checker
 * on them: checking a sentence, suggesting, ignoring and adding words. The checker is pointed at
 * the folder before BEGIN loads the dictionary, and END comes before the user list is read back.
 * At the end one index file is spoiled on purpose to show that loading fails, and then restored.
 */
#include "tour.h"

#include <kozsys2.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// The protected checking call gives the suggestions and flags of one word.
class TourSpell : public TSPELL {
public:
    // Joins the suggestions with ", " in the order given, so that the result can be compared with
    // one literal; no suggestions give an empty string.
    std::string suggestions(const char *word)
    {
        STRSTRESULT result;
        SPELLWORD(word, 0, nullptr, &result);
        std::string text;
        for (int i = 0; i < result.count; ++i) {
            if (i > 0)
                text += ", ";
            text += result.suggestions[i];
        }
        return text;
    }
};

void write_bytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    // Binary mode avoids any translation of the bytes, and trunc discards what an earlier run
    // left.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

void tour_spell(Tour &tour)
{
    const std::vector<std::string> words { "a", "an", "the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "dogs", "hello",
        "help", "world", "spelling", "checker", "John's", "x-ray" };
    koz::DictionaryFiles files;
    koz::DictionaryBuildReport report;
    koz::build_dictionary(words, { "Kozsys" }, files, report);
    const std::string folder = tour.output_dir() + "/dictionary";
    // A folder that already exists is fine, so the tour can be run again in the same place.
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        tour.check(false, "a folder for the dictionary");
        return;
    }
    // The pairs hold pointers, so the byte vectors are not copied into the list.
    for (const auto &[name, bytes] :
        { std::pair { "/dict.D", &files.main }, std::pair { "/dict.I", &files.index }, std::pair { "/dict.APP", &files.application },
            std::pair { "/dict.s", &files.small_words }, std::pair { "/dict.u", &files.user } })
        write_bytes(folder + name, *bytes);
    tour.say("Built a dictionary of %u words (%u small, %u left out) into %s: dict.D %zu bytes, dict.I %zu bytes", report.main_words,
        report.small_words, report.left_out_characters, folder.c_str(), files.main.size(), files.index.size());
    // The 18 words split into 15 main words, 2 small ones and 1 left out because of its
    // characters.
    tour.check(report.main_words == 15 && report.small_words == 2 && report.left_out_characters == 1, "builder counts");

    TourSpell spell;
    spell.set_dictionary_directory(folder.c_str());
    TMEMBLOCK suggestions;
    tour.check(spell.BEGIN(nullptr, nullptr, nullptr), "BEGIN");
    // Only "quikc" should fail. "The" and "dog's" are not listed in that form but are expected to
    // pass through "the" and "dog", and "Kozsys" comes from the application list.
    const char *sentence[] = { "The", "quikc", "brown", "fox", "jumps", "over", "the", "lazy", "dog's", "Kozsys" };
    std::string line;
    int unknown = 0;
    for (const char *word : sentence) {
        bool known = spell.CHECKWORD(word, suggestions);
        line += known ? "" : "[";
        line += word;
        line += known ? " " : "] ";
        unknown += known ? 0 : 1;
    }
    tour.say("Checked: %s", line.c_str());
    tour.check(unknown == 1, "one unknown word");
    tour.say("Suggestions for quikc: %s", spell.suggestions("quikc").c_str());
    tour.say("Suggestions for HELO (capitals kept): %s", spell.suggestions("HELO").c_str());
    tour.check(spell.suggestions("quikc") == "quick", "transposition suggested");
    // The word was typed in capitals, so "hello" and "help" are offered in capitals too.
    tour.check(spell.suggestions("HELO") == "HELLO, HELP", "capitals in suggestions");

    spell.IGNOREWORD("teh");
    // The word was ignored in lower case and is asked for with a capital, which shows whether case
    // matters here.
    tour.say("After IGNOREWORD(\"teh\"), Teh is %s for the rest of the job", spell.CHECKWORD("Teh", suggestions) ? "accepted" : "refused");
    spell.ADDWORD("qwerty");
    tour.check(spell.CHECKWORD("qwerty", suggestions), "added word known");
    spell.END();
    std::ifstream user(folder + "/dict.u");
    // The extra parentheses keep this from being read as a function declaration.
    std::string saved((std::istreambuf_iterator<char>(user)), std::istreambuf_iterator<char>());
    tour.say("ADDWORD(\"qwerty\") and END wrote the user list: \"%s\"", saved.c_str());
    // The added word is saved with a capital first letter and a comma after it.
    tour.check(saved == "Qwerty,", "user list written");

    // An index that promises more than dict.D holds is refused when the
    // dictionary is loaded, with one message, instead of passing words it
    // cannot read.
    std::vector<std::uint8_t> damaged = files.index;
    // Both bytes are 0xFF, so the value is 65,535 in either byte order.
    damaged[3136] = damaged[3137] = 0xFF; // the first block now claims 65,535 bytes
    write_bytes(folder + "/dict.I", damaged);
    // A fresh object is used because spell has already loaded the good index.
    TourSpell broken;
    broken.set_dictionary_directory(folder.c_str());
    const bool loaded = broken.BEGIN(nullptr, nullptr, nullptr) != 0;
    tour.say("With a damaged index the loading %s", loaded ? "succeeded" : "was refused");
    tour.check(!loaded, "damaged index refused");
    // Puts the good index back, so the folder is left with a usable dictionary.
    write_bytes(folder + "/dict.I", files.index);
}
