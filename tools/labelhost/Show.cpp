/*
 * Prints the state of a reference host as indented text for a person to read. ShowPlant goes from
 * the data server to the documents, their sheets and the objects on them, and ends with the
 * selection. For a label it follows the smart text boxes to the field records behind them, which
 * ShowField prints for the case the label is shown in. The host is taken as const.
 */
#include "labelhost/Show.h"

#include <map>

#include "RU380Labels/base/Text.h"

namespace ru380labels::labelhost {

using namespace reference;

namespace {
// Joins the names of the flags that are set, as in "locked, held"; with none set the result is
// empty and ShowField leaves out the brackets.
std::string Flags(const FieldState& f) {
    std::string r;
    const std::pair<bool, const char*> flags[] = {{f.secure, "secure"},   {f.locked, "locked"},
                                                  {f.derived, "derived"}, {f.caseDifferent, "case-different"},
                                                  {f.readOnly, "read-only"}, {f.hold, "held"}};
    for (const auto& [on, name] : flags)
        if (on) r += std::string(r.empty() ? "" : ", ") + name;
    return r;
}

// Line breaks are written as \r and \n, so a text of several lines stays on one line of the
// listing.
std::string QuotedWithEscapes(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '\r') r += "\\r";
        else if (c == '\n') r += "\\n";
        else r += c;
    }
    return r + "\"";
}

// A units field has no cases, flags or options to show, so it takes its own short form and returns
// early.
void ShowField(const RefFieldRecord& record, const RefItemRecord& label, std::ostream& out) {
    if (record.IsUnits()) {
        const auto& u = record.StoredUnits();
        out << "        units field " << u.id << " (" << u.name << "): " << QuotedWithEscapes(u.units);
        if (!u.unitsList.empty()) out << "  choices " << QuotedWithEscapes(u.unitsList);
        out << "\n";
        return;
    }
    const auto& f = record.Stored();
    static const std::map<int, const char*> types = {{1, "enumeration"}, {3, "integer"}, {5, "real"},
                                                     {7, "date"},        {8, "string"},  {11, "Boolean"}};
    // A type number without a name in the table is shown as "type ?".
    const auto t = types.find(f.dataType);
    out << "        field " << f.id << " (" << f.name << ", " << (t != types.end() ? t->second : "type ?") << ")";
    // The label, not the field, decides the case whose value stands first.
    const auto it = f.values.find(label.EffectiveCase());
    out << ": " << (it == f.values.end() ? std::string("(no value)") : Describe(it->second));
    // The list by case appears when it adds something: with several values, or when the single one
    // belongs to another case. With values 16, 12.5 and 10 for cases 1 to 3 and a label in case 2,
    // the line shows 12.5 and then the three by case. A field without values shows "(no value)"
    // and no list.
    if (f.values.size() > 1 || (f.values.size() == 1 && it == f.values.end())) {
        out << "  by case {";
        bool first = true;
        for (const auto& [c, v] : f.values) {
            out << (first ? "" : ", ") << c << ": " << Describe(v);
            first = false;
        }
        out << "}";
    }
    if (!f.format.empty()) out << "  format " << QuotedWithEscapes(f.format);
    if (!f.unitsFieldId.empty()) out << "  units in " << f.unitsFieldId;
    const auto flags = Flags(f);
    if (!flags.empty()) out << "  [" << flags << "]";
    // The flag "held" appears without a text too; the reason is added if there is one.
    if (f.hold && !f.holdText.empty()) out << "  hold " << QuotedWithEscapes(f.holdText);
    if (!f.options.empty()) out << "  options " << QuotedWithEscapes(f.options) << (f.fixedOptions ? " (fixed)" : "");
    out << "\n";
}
}  // namespace

void ShowPlant(const ReferenceHost& host, std::ostream& out) {
    const auto& server = *host.server;
    out << "Data server \"" << server.title << "\"\n";
    out << "  cases:";
    for (const auto& c : server.cases) out << " " << c.id << " " << QuotedWithEscapes(c.name);
    out << "\n  unit sets:";
    for (const auto& u : server.unitSets) out << " " << QuotedWithEscapes(u);
    out << "\n  privileges:";
    for (const auto& p : server.dataServices->privileges) out << " " << p;
    out << "\n  settings:\n";
    for (const auto& [name, value] : server.settings) out << "    " << name << " = " << Describe(value) << "\n";
    for (const auto& doc : host.app->documents->items) {
        // A document without a record gets its name line and its sheets, but no id, status or
        // privileges.
        const auto record = host.RecordOf(doc);
        out << "Document " << QuotedWithEscapes(doc->name) << (host.app->activeDocument.get() == doc.get() ? " (active)" : "");
        if (record) {
            out << "  id " << record->id << ", status " << CStr(record->status) << ", "
                << (record->shared ? "shared" : "not shared") << (record->readOnly ? ", read-only" : "")
                << ", default case " << (record->defaultCase.empty() ? "(none)" : record->defaultCase);
            if (!record->unitSet.empty()) out << ", unit set " << QuotedWithEscapes(record->unitSet);
            out << ", privileges:";
            for (const auto& p : record->privileges) out << " " << p;
        }
        out << "\n";
        for (size_t s = 0; s < doc->sheets.size(); ++s) {
            const auto& sheet = doc->sheets[s];
            out << "  Sheet " << QuotedWithEscapes(sheet->name) << (s == doc->activeSheet ? " (active)" : "") << "\n";
            for (const auto& o : sheet->objects->items) {
                const auto symbol = TryCastRef<RefSymbol>(o);
                // The record is looked up for symbols alone; other objects get an empty reference
                // and take the short form below.
                const auto item = symbol ? host.RecordOf(o) : Ref<RefItemRecord>();
                if (!symbol || !item || item->kind != host::kKindLabel) {
                    out << "    object " << QuotedWithEscapes(o->name);
                    if (auto tb = TryCastRef<RefTextBox>(o)) out << " text " << QuotedWithEscapes(tb->text);
                    if (item) out << " record " << item->serverId << " kind " << item->kind;
                    // The map can hold a record of the item alone for this object, which is
                    // printed with a remark to tell it from a full label record.
                    const auto only = TryCastRef<RefItemOnlyRecord>(host.server->objectMap->Find(o.Identity()));
                    if (only) out << " record " << only->item->serverId << " kind " << only->item->kind << " (no label record)";
                    out << "\n";
                    continue;
                }
                out << "    label " << QuotedWithEscapes(o->name) << " " << item->serverId;
                if (!item->templateName.empty()) out << " " << QuotedWithEscapes(item->templateName);
                if (!item->attachedTo.empty()) out << " for " << QuotedWithEscapes(item->attachedTo);
                // The case in effect can come from the label or from elsewhere. "(its own)" is
                // added when the label's caseId is not blank, so a label set to case 3 is told
                // apart from one that follows its document.
                const auto caseId = item->EffectiveCase();
                out << ", case " << (caseId.empty() ? "(none)" : caseId);
                const auto caseName = server.CaseName(caseId);
                if (!caseName.empty()) out << " " << QuotedWithEscapes(caseName);
                if (!Trim(item->caseId).empty()) out << " (its own)";
                if (!item->editable) out << ", not editable";
                if (host.IsHidden(symbol)) out << ", hidden";
                out << "\n";
                for (const auto& c : symbol->Children()) {
                    const auto tb = TryCastRef<RefTextBox>(c);
                    if (!tb) continue;
                    out << "      text box " << QuotedWithEscapes(tb->name) << " shows " << QuotedWithEscapes(tb->text) << "\n";
                    // A text box without this attribute set, or without both values in it, is
                    // plain text: its line stands alone.
                    const auto set = tb->attributeSets.find("_SmartText");
                    if (set == tb->attributeSets.end()) continue;
                    const auto id = set->second->values.find("Id");
                    const auto filter = set->second->values.find("ItemFilter");
                    if (id == set->second->values.end() || filter == set->second->values.end()) continue;
                    // The filter tells which of the label's two collections the Id belongs to; an
                    // Id not found there prints no field line.
                    const bool units = CStr(filter->second) == "UnitsField";
                    const auto& fields = units ? item->unitsFields : item->fields;
                    const auto f = fields.find(CStr(id->second));
                    if (f != fields.end()) ShowField(*f->second, *item, out);
                }
            }
        }
    }
    out << "Selection:";
    // A host without a select set is told apart from one whose select set is empty.
    if (!host.app->selectSet) out << " (no select set)";
    else if (host.app->selectSet->items.empty()) out << " (empty)";
    else
        for (const auto& o : host.app->selectSet->items) out << " " << QuotedWithEscapes(o->name);
    out << "\n";
}

}  // namespace ru380labels::labelhost
