#include "labelhost/OutputFile.h"

#include <filesystem>
#include <fstream>

#include "RU380Labels/reference_host/JsonInput.h"

namespace ru380labels::labelhost {

void WriteOutputFile(const std::string& path, const std::string& text, const std::string& what) {
    const std::string temp = path + ".part";
    std::error_code ec;
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << text;
        f.flush();
        if (!f) {
            std::filesystem::remove(temp, ec);
            throw reference::InputError(path + ": cannot write the " + what);
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        const std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        throw reference::InputError(path + ": cannot write the " + what + " (" + why + ")");
    }
}

}  // namespace ru380labels::labelhost
