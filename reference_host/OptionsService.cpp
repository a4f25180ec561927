/*
 * Registers a handler that turns a label's stored server options into one line of quoted text.
 * Each call locks the data server, checks the method, cuts the label's id out of the request and
 * looks up its record, then walks the fields to the first one that qualifies. Every refusal goes
 * through one helper that does not return, so each step may rely on the checks before it.
 */
#include "RU380Labels/reference_host/OptionsService.h"

#include "RU380Labels/base/Text.h"
#include "RU380Labels/reference_host/DiagramService.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::reference {

namespace {
[[noreturn]] void RejectOptions(const std::string& why) { Raise(kDiagramServiceRejected, kOptionsServiceComponent, why); }
}  // namespace

std::string OptionsRequestLabel(const std::string& request) {
    // The blank is part of the prefix, so the method's name alone is refused, while the name and
    // two blanks before L1 give the id " L1".
    const std::string prefix = std::string(kOptionsServiceMethod) + " ";
    if (request.rfind(prefix, 0) != 0) RejectOptions("The request does not name the method " + std::string(kOptionsServiceMethod));
    return request.substr(prefix.size());
}

void InstallOptionsService(ReferenceHost& host) {
    // The handler is stored in the server's own data services; a strong pointer here would let the
    // server keep itself alive.
    const std::weak_ptr<RefDataServer> weak = host.server.shared();
    host.server->dataServices->components[kOptionsServiceComponent] = [weak](const std::string& method,
                                                                              const std::string& request) {
        const auto server = weak.lock();
        if (!server) RejectOptions("The data server is gone");
        if (method != kOptionsServiceMethod) RejectOptions("The options service has no method \"" + method + "\"");
        const std::string labelId = OptionsRequestLabel(request);
        const auto label = server->FindItemRecord(labelId);
        if (!label || label->kind != host::kKindLabel) RejectOptions("There is no label \"" + labelId + "\"");
        for (const auto& [id, record] : label->fields) {
            if (record->Stored().optionsType != 2) continue;
            std::string reply;
            for (const std::string& value : record->Stored().serverOptions) {
                // The reply has no escapes, so such a value would blur where one ends and the next
                // begins.
                if (value.find(' ') != std::string::npos || value.find('"') != std::string::npos)
                    RejectOptions("The value \"" + value + "\" of field " + id + " cannot be sent: it holds a blank or a quote");
                if (!reply.empty()) reply += ' ';
                reply += '"' + value + '"';
            }
            // The values A and B give "A" "B"; a field with no values gives an empty reply, and
            // later fields are not tried.
            return reply;
        }
        RejectOptions("The label " + labelId + " has no field with an options method");
    };
}

}  // namespace ru380labels::reference
