#pragma once
// The page's files, built into the program from web/ (see Embed.cmake).
#include <cstddef>
#include <string>

namespace ru380labels::labelhost::serve {

struct WebFile {
    const char* name;
    const char* type;  // the Content-Type it is served with
    const char* data;
    size_t size;
};

// The file of that name in web/, nullptr when there is none.
const WebFile* FindWebFile(const std::string& name);

}  // namespace ru380labels::labelhost::serve
