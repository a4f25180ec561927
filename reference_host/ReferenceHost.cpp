/*
 * Builds an in-memory drawing application and data server, wires them together and installs them
 * as the process-wide host platform. The Add methods fill two parallel structures: graphics on
 * sheets, and server records that hold their data. The server's object map joins the two, and
 * RecordOf looks records up there by object identity. Commits and visibility changes on the server
 * come back through callbacks, which redraw the affected labels with renderTextBox if one is set.
 * Documents and sheets have to be added before the symbols on them, because a symbol's document
 * and record are resolved as it is added.
 */
#include "RU380Labels/reference_host/ReferenceHost.h"

#include "RU380Labels/host/Platform.h"
#include "RU380Labels/host/Registry.h"
#include "RU380Labels/reference_host/Journal.h"

namespace ru380labels::reference {

ReferenceHost::ReferenceHost()
    : platform(MakeRef<ReferencePlatform>()),
      app(MakeRef<RefApplication>()),
      server(MakeRef<RefDataServer>()),
      serverApplication(MakeRef<RefServerApplication>(app.shared())) {
    server->application = serverApplication.shared();
    // The callback captures this, as do the class factories below and the commit callback of each
    // document record, so the host must stay at the same address and outlive any call made through
    // them.
    server->onVisibilityChanged = [this] { ApplyVisibility(); };
    app->hostApplication->application = app.shared();
    app->hostApplication->dbServer = server;
    platform->RegisterClass(host::kCommandControlClass, [this] { return Ref<IObject>(NewCommandControl()); });
    platform->RegisterClass(host::kMouseControlClass, [this] { return Ref<IObject>(NewMouseControl()); });
    InstallSmartTextClasses(*this);
    InstallClientClasses(*this);
    host::InstallPlatform(platform);
    // A registry that is already installed is kept and the registry member stays empty, which is
    // how the destructor knows there is nothing of its own to remove.
    if (host::Registry().IsNothing()) {
        registry = MakeMemoryRegistry();
        host::InstallRegistry(registry);
    }
}

ReferenceHost::~ReferenceHost() {
    // Uninstalls only what is still this host's own. If another platform has been installed since,
    // the pointers differ and that one stays in place.
    if (host::Platform().get() == platform.get()) host::InstallPlatform({});
    if (registry && host::Registry().get() == registry.get()) host::InstallRegistry({});
}

// Only the application's link to the server is cut. The server object and its records remain, so
// RecordOf and the Add methods keep working.
void ReferenceHost::RunWithoutDataServer() { app->hostApplication->dbServer = {}; }

Ref<RefDocument> ReferenceHost::AddDocument(const std::string& name, const std::string& id) {
    auto doc = MakeRef<RefDocument>();
    doc->name = name;
    app->documents->items.push_back(doc);
    auto record = MakeRef<RefDocumentRecord>();
    record->id = id;
    record->name = name;
    record->document = doc.shared();
    record->onCommitted = [this](const std::vector<Ref<IObject>>& changes) { OnCommitted(changes); };
    record->server = server.shared();
    server->documentRecords.push_back(record);
    server->objectMap->Add(doc, record);
    // The first document added becomes the active one; later ones need Activate.
    if (app->activeDocument.IsNothing()) app->activeDocument = doc;
    return doc;
}

Ref<RefSheet> ReferenceHost::AddSheet(const Ref<RefDocument>& document, const std::string& name) {
    auto sheet = MakeRef<RefSheet>();
    sheet->name = name;
    document->sheets.push_back(sheet);
    return sheet;
}

Ref<RefWindow> ReferenceHost::AddWindow(const Ref<RefDocument>& document, int64_t hwnd) {
    auto w = MakeRef<RefWindow>();
    // A handle of 0 asks for the next one from the counter; any other value is used as given and
    // leaves the counter alone.
    w->hwnd = hwnd ? hwnd : nextHwnd_++;
    w->documentName = document->name;
    document->windows->items.push_back(w);
    platform->windowOrigins[w->hwnd] = {100, 80};
    return w;
}

Ref<RefSymbol> ReferenceHost::AddSymbol(const Ref<RefSheet>& sheet, const std::string& name,
                                        const std::string& serverId, int32_t kind) {
    auto symbol = MakeRef<RefSymbol>();
    symbol->name = name;
    // From the last sheet back: a loader adds to the sheet it added last, and a search from the
    // first would make loading a plant of many sheets quadratic.
    const auto& docs = app->documents->items;
    // The break leaves only the sheet loop; the document loop then stops because DocumentObject()
    // is now set. If no document holds the sheet, the symbol is still added to it, but without a
    // document, and its record gets no documentRecord.
    for (auto d = docs.rbegin(); d != docs.rend() && !symbol->DocumentObject(); ++d)
        for (auto s = (*d)->sheets.rbegin(); s != (*d)->sheets.rend(); ++s)
            if (s->get() == sheet.get()) {
                symbol->PlaceOn(d->shared());
                break;
            }
    sheet->objects->items.push_back(symbol);
    // A negative kind makes a plain graphic with no server record: RecordOf finds nothing for it
    // and IsHidden reports false.
    if (kind >= 0) {
        auto record = MakeRef<RefItemRecord>();
        record->kind = kind;
        record->serverId = serverId;
        // The record does not keep the symbol alive through this link; readers must lock it and
        // cope with a symbol that is gone.
        record->graphic = std::static_pointer_cast<RefDrawingObject>(symbol.shared());
        if (const auto doc = symbol->DocumentObject()) record->documentRecord = RecordOf(Ref<RefDocument>(doc)).shared();
        server->itemRecords.push_back(record);
        server->objectMap->Add(symbol, record);
    }
    return symbol;
}

Ref<RefSymbol> ReferenceHost::AddLabel(const Ref<RefSheet>& sheet, const std::string& name,
                                       const std::string& serverId) {
    return AddSymbol(sheet, name, serverId, host::kKindLabel);
}

namespace {
Ref<RefTextBox> NewTextBox(const std::string& name, Box box) {
    auto tb = MakeRef<RefTextBox>();
    tb->name = name;
    tb->box = box;
    return tb;
}
}  // namespace

Ref<RefTextBox> ReferenceHost::AddFieldTextBox(const Ref<RefSymbol>& label, const FieldState& field, Box box) {
    // Label "L1" with field id "Tag" gives a box named "L1.Tag".
    auto tb = NewTextBox(label->name + "." + field.id, box);
    // The "_SmartText" set is what marks a box for redrawing: FieldTextBoxes, ApplyVisibility and
    // OnCommitted pass over boxes without it.
    auto set = tb->EnsureAttributeSet("_SmartText");
    set->values["ItemFilter"] = Variant("Field");
    set->values["Id"] = Variant(field.id);
    label->Add(tb);
    // A label without an item record still gets its box, but no field data. Records are keyed by
    // id, so adding the same id again replaces the record while both boxes stay on the label.
    if (auto record = RecordOf(label)) {
        record->fields[field.id] = RefFieldRecord::Make(field, record.shared());
    }
    return tb;
}

Ref<RefTextBox> ReferenceHost::AddUnitsTextBox(const Ref<RefSymbol>& label, const UnitsFieldState& units, Box box) {
    auto tb = NewTextBox(label->name + "." + units.id, box);
    auto set = tb->EnsureAttributeSet("_SmartText");
    set->values["ItemFilter"] = Variant("UnitsField");
    set->values["Id"] = Variant(units.id);
    // The units text is written at once, whereas AddFieldTextBox leaves the text unset until
    // something renders the box.
    tb->text = units.units;
    label->Add(tb);
    if (auto record = RecordOf(label)) {
        record->unitsFields[units.id] = RefFieldRecord::Make(units, record.shared());
    }
    return tb;
}

Ref<RefTextBox> ReferenceHost::AddTextBox(const Ref<RefSymbol>& symbolOrNothing, const Ref<RefSheet>& sheet,
                                          const std::string& name, const std::string& text, Box box) {
    auto tb = NewTextBox(name, box);
    tb->text = text;
    // When a symbol is given the box becomes its child and the sheet argument is not used;
    // otherwise the box goes straight onto the sheet.
    if (symbolOrNothing) {
        symbolOrNothing->Add(tb);
    } else {
        for (const auto& d : app->documents->items)
            for (const auto& s : d->sheets)
                if (s.get() == sheet.get()) tb->PlaceOn(d.shared());
        sheet->objects->items.push_back(tb);
    }
    return tb;
}

void ReferenceHost::Activate(const Ref<RefDocument>& document) { app->activeDocument = document; }

void ReferenceHost::Select(const std::vector<Ref<RefDrawingObject>>& objects) {
    if (app->selectSet.IsNothing()) app->selectSet = MakeRef<RefSelectSet>();
    app->selectSet->items = objects;
}

// Removes the selection set itself, which differs from Select with an empty list, where a set
// exists but holds no items.
void ReferenceHost::SelectNothing() { app->selectSet = {}; }

Ref<RefItemOnlyRecord> ReferenceHost::AddItemOnlyRecord(const Ref<RefSymbol>& symbol, const std::string& serverId,
                                                        int32_t kind) {
    auto record = MakeRef<RefItemOnlyRecord>();
    record->item->kind = kind;
    record->item->serverId = serverId;
    record->item->graphic = std::static_pointer_cast<RefDrawingObject>(symbol.shared());
    // The record is reachable through the object map but is not put in itemRecords, so
    // ApplyVisibility does not visit it.
    server->objectMap->Add(symbol, record);
    return record;
}

Ref<RefItemRecord> ReferenceHost::RecordOf(const Ref<RefDrawingObject>& object) const {
    return TryCastRef<RefItemRecord>(server->objectMap->Find(object.Identity()));
}

Ref<RefDocumentRecord> ReferenceHost::RecordOf(const Ref<RefDocument>& document) const {
    return TryCastRef<RefDocumentRecord>(server->objectMap->Find(document.Identity()));
}

Ref<RefDocument> ReferenceHost::DocumentOf(const Ref<RefDrawingObject>& object) const {
    return Ref<RefDocument>(object->DocumentObject());
}

// Hiding is stored per document, as document ids in the label's record. With hiddenOn holding
// "D1", the label is hidden if its document's record has id "D1" and shown if it has "D2". A
// missing record or document counts as shown.
bool ReferenceHost::IsHidden(const Ref<RefSymbol>& label) const {
    const auto record = RecordOf(label);
    const auto doc = DocumentOf(label);
    if (!record || !doc) return false;
    const auto docRecord = RecordOf(doc);
    return docRecord && record->hiddenOn.count(docRecord->id) > 0;
}

std::vector<Ref<RefTextBox>> ReferenceHost::FieldTextBoxes(const Ref<RefDocument>& document) const {
    std::vector<Ref<RefTextBox>> out;
    for (const auto& sheet : document->sheets)
        for (const auto& o : sheet->objects->items)
            if (auto* s = dynamic_cast<RefSymbol*>(o.get()))
                for (const auto& c : s->Children())
                    if (auto tb = TryCastRef<RefTextBox>(c); tb && tb->attributeSets.count("_SmartText"))
                        out.push_back(tb);
    return out;
}

void ReferenceHost::RenderDocument(const Ref<RefDocument>& document) {
    if (!renderTextBox) return;
    // The mute lasts until the function returns, so it covers every renderTextBox call below.
    JournalMute mute;
    // Boxes of hidden symbols are skipped. An exception from renderTextBox ends the pass and
    // reaches the caller, unlike in ApplyVisibility.
    for (const auto& tb : FieldTextBoxes(document))
        if (const auto symbol = tb->ParentObject(); !symbol || !symbol->hidden) renderTextBox(tb);
}

void ReferenceHost::ApplyVisibility() {
    JournalMute mute;
    for (const auto& record : server->itemRecords) {
        auto symbol = std::dynamic_pointer_cast<RefSymbol>(record->graphic.lock());
        if (!symbol) continue;
        const bool hidden = IsHidden(Ref<RefSymbol>(symbol));
        // Only a change of state goes further, so labels that were already visible are not
        // redrawn. The new state is stored before drawing, and only a label going from hidden to
        // shown is rendered.
        if (symbol->hidden == hidden) continue;
        symbol->hidden = hidden;
        if (hidden || !renderTextBox) continue;
        // The editor's redraw is no part of the server's request: a box it fails to redraw keeps
        // its old text, and the label is shown all the same.
        for (const auto& c : symbol->Children())
            if (auto tb = TryCastRef<RefTextBox>(c); tb && tb->attributeSets.count("_SmartText")) {
                try {
                    renderTextBox(tb);
                } catch (...) {
                }
            }
    }
}

void ReferenceHost::OnCommitted(const std::vector<Ref<IObject>>& changes) {
    if (!renderTextBox) return;
    // The editor redraws the labels whose data changed, as a data server notification would.
    JournalMute mute;
    for (const auto& change : changes) {
        Ref<RefItemRecord> label;
        // A changed field leads to its label through a weak link, while a changed item record is
        // the label itself. Other kinds of change leave label empty and are skipped. Each change
        // is handled by itself, so two changed fields of one label redraw its boxes twice.
        if (auto* f = dynamic_cast<RefFieldRecord*>(change.get())) label = Ref<RefItemRecord>(f->label.lock());
        if (auto l = TryCastRef<RefItemRecord>(change)) label = l;
        if (!label) continue;
        auto symbol = std::dynamic_pointer_cast<RefSymbol>(label->graphic.lock());
        // A hidden label is not drawn; it is drawn from its current data when it is shown again.
        if (!symbol || symbol->hidden) continue;
        for (const auto& c : symbol->Children())
            if (auto tb = TryCastRef<RefTextBox>(c); tb && tb->attributeSets.count("_SmartText")) renderTextBox(tb);
    }
}

Ref<RefBasicCommand> ReferenceHost::NewBasicCommand(const std::string& name) { return MakeRef<RefBasicCommand>(name); }

Ref<RefCommandControl> ReferenceHost::NewCommandControl() {
    // Remembered so that the next mouse control can join its group.
    lastCommandControl_ = MakeRef<RefCommandControl>(app->hostApplication);
    return lastCommandControl_;
}

// Joins the newest command control: creating C1, M1, C2, M2 in that order puts M1 in the group of
// C1 and M2 in that of C2. With no command control made yet, the mouse control belongs to no
// group.
Ref<RefMouseControl> ReferenceHost::NewMouseControl() {
    auto m = MakeRef<RefMouseControl>();
    // A form makes its command control first, then its mouse control: they belong together.
    if (lastCommandControl_) lastCommandControl_->group.push_back(m.shared());
    return m;
}

}  // namespace ru380labels::reference
