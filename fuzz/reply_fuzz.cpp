// Requests to the reference diagram service from anywhere: each is answered or rejected with a
// failure, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/reference_host/Journal.h"
#include "SamplePlant.h"

// The first input byte picks the method and the remaining bytes go to the service unchanged as the
// request text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ru380labels;
    // Saved inputs select by position, so reordering these entries changes which method an
    // existing input exercises.
    static const char* const kMethods[] = {"DwgAppDiagram::HideLabels",     "DwgAppDiagram::ListHiddenLabels",
                                           "DwgAppDiagram::ShowLabels",     "DwgAppDiagram::DiagramUnitSet",
                                           "DwgAppDiagram::CopyLabelCase",  "DwgAppDiagram::QueryFieldEnum"};
    // The method byte must exist before data[0] is read; a single byte is enough and sends an
    // empty request.
    if (size == 0) return 0;
    reference::TheJournal().Clear();
    reference::ReferenceHost host;
    fuzzing::LoadSamplePlant(host);
    const auto& service = host.server->dataServices->components.at("DEREVOVIzez.Main");
    try {
        // The 6 must match the number of entries in kMethods: byte 8 gives 8 % 6 = 2, ShowLabels.
        // Only Failure counts as a rejection; another exception type escapes and ends the run as a
        // crash.
        service(kMethods[data[0] % 6], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const Failure&) {
    }
    return 0;
}
