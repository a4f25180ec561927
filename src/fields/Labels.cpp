/*
 * Sends a single field change through the active document's batch, with the label marked for as
 * long as that takes, and holds two independent helpers for shared documents and quoted text.
 */
#include "RU380Labels/fields/Labels.h"

#include "RU380Labels/commands/ErrorReporting.h"

namespace ru380labels {

Variant TransmitChange(const Ref<host::RADApplication>& application, const Ref<host::IKXDwgApp>& server,
                       const Ref<IObject>& labelRecord, bool& isUnitsField, std::string& fieldId) {
    Ref<host::LabelRecord> label;
    bool marked = false;
    const bool done = Trapped(Trap{"RU380Labels::TransmitChange", Trap::Help::FromFailure}, [&] {
        label = CastRef<host::LabelRecord>(labelRecord);
        // Fetched before the mark is set, so an unknown identifier fails with the label untouched.
        Ref<IObject> changed = isUnitsField ? label->UnitsFieldRecord(fieldId) : label->FieldRecord(fieldId);
        label->Changing(true);
        // Stays true if the unmarking below fails, so that is tried once more after the trap.
        marked = true;
        const auto batch =
            CastRef<host::DocumentTransaction>(server->ObjectMap()->Item(application->ActiveDocument()));
        Variant unused;
        batch->Begin();
        batch->AddChange(changed, unused);
        batch->Commit();
        changed.Release();
        label->Changing(false);
        marked = false;
    });
    // A label left marked would stay "changing" on the server for good.
    if (!done && marked) IgnoringFailures([&] { label->Changing(false); });
    return {};
}

bool IsValidSharedDocument(const Ref<host::DocumentRecord>& document) {
    bool answer = false;
    if (document.IsNothing()) return false;
    Trapped(Trap{"IsValidSharedDocument"}, [&] { answer = document->IsShared() && !document->Name().empty(); });
    return answer;
}

std::string StripQuotes(std::string& text) {
    // The size test keeps a lone quote from serving as both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

}  // namespace ru380labels
