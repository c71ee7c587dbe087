// The three commands of the spell tool.
#pragma once

#include <string>
#include <vector>

namespace spell_tool {

class Checker;

int run_build(const std::vector<std::string> &args);
int run_check(Checker &checker, const std::vector<std::string> &files, bool list_only);
int run_pipe(Checker &checker);

// Loads the checker's dictionary; when it cannot, says on standard error
// where it was looked for. False then.
bool load_dictionary(Checker &checker, const char *command);

// Exit codes.
constexpr int exit_clean = 0;
constexpr int exit_unknown_words = 1;
constexpr int exit_error = 2;

} // namespace spell_tool
