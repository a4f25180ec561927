#pragma once
#include <string>

namespace ru380labels::labelhost {

// Writes `text` to `path` through a file beside it that is renamed into place, so a reader never
// sees half a file; raises reference::InputError "PATH: cannot write the WHAT" and leaves nothing.
void WriteOutputFile(const std::string& path, const std::string& text, const std::string& what);

}  // namespace ru380labels::labelhost
