#pragma once
#include <string>
#include <vector>

namespace ru380labels::labelhost {

// Writes `text` to `path` through a file beside its target that is renamed into place, so a reader
// never sees half a file. "-" is standard output. A symlink at `path` is written through to the file
// it names; a folder, a device, a FIFO or socket, a missing folder and any of `inputs` (the files
// the text was made from) are refused. Raises reference::InputError "PATH: ..." and leaves nothing.
void WriteOutputFile(const std::string& path, const std::string& text, const std::string& what,
                     const std::vector<std::string>& inputs = {});

// Makes the folder for pictures when it is missing; raises reference::InputError when it is no folder.
void MakePictureFolder(const std::string& folder);

}  // namespace ru380labels::labelhost
