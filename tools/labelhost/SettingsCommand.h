#pragma once
// `labelhost settings`: lists the user settings with their values, or writes one of them.
#include <ostream>
#include <string>
#include <vector>

namespace ru380labels::labelhost {

// args are the words after "settings":
//   [--store FILE]                    list every setting, its value and whether it is stored
//   [--store FILE] set NAME VALUE     write one setting
// FILE is the current user's store (default: the one under the user's configuration folder).
// Answers 0 on success, 1 when the store or the write fails, 2 for a wrong command line.
int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ru380labels::labelhost
