#pragma once
// The reference host as a whole: platform, editor and data server wired together, with the
// building blocks a plant file or a test uses to make a drawing, and the editor's side of a command.
#include <functional>
#include <string>
#include <vector>

#include "RU380Labels/reference_host/Controls.h"
#include "RU380Labels/reference_host/DataServer.h"
#include "RU380Labels/reference_host/Editor.h"
#include "RU380Labels/reference_host/OtherObjects.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/reference_host/registry/ReferenceRegistry.h"

namespace ru380labels::reference {

class ReferenceHost {
public:
    // Builds an empty editor and data server and installs this host's platform for the component.
    ReferenceHost();
    ~ReferenceHost();
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;

    Ref<ReferencePlatform> platform;
    Ref<RefApplication> app;
    Ref<RefDataServer> server;
    // What the data server answers for IKXDwgApp.Application: the editor's application with the
    // data server's own application window (windowHandle), which app->mainHwnd is not.
    Ref<RefServerApplication> serverApplication;
    // The user's settings, in memory; installed for the component unless a registry already is.
    Ref<ReferenceRegistry> registry;

    // Takes the data server away: the host application object answers Nothing for DBserver.
    void RunWithoutDataServer();

    // Rewrites a field or units-field text box from its record (set by the smart-text library).
    std::function<void(const Ref<RefTextBox>&)> renderTextBox;

    // Building a drawing.
    Ref<RefDocument> AddDocument(const std::string& name, const std::string& id);
    Ref<RefSheet> AddSheet(const Ref<RefDocument>& document, const std::string& name);
    Ref<RefWindow> AddWindow(const Ref<RefDocument>& document, int64_t hwnd);
    // A label: a symbol on the sheet with its record (kind 5) on the object map.
    Ref<RefSymbol> AddLabel(const Ref<RefSheet>& sheet, const std::string& name, const std::string& serverId);
    // A symbol whose record has another kind (equipment, instruments); kind < 0 gives it no record.
    Ref<RefSymbol> AddSymbol(const Ref<RefSheet>& sheet, const std::string& name, const std::string& serverId,
                             int32_t kind);
    Ref<RefTextBox> AddFieldTextBox(const Ref<RefSymbol>& label, const FieldState& field, Box box);
    Ref<RefTextBox> AddUnitsTextBox(const Ref<RefSymbol>& label, const UnitsFieldState& units, Box box);
    Ref<RefTextBox> AddTextBox(const Ref<RefSymbol>& symbolOrNothing, const Ref<RefSheet>& sheet,
                               const std::string& name, const std::string& text, Box box);
    // Nothing makes no document active.
    void Activate(const Ref<RefDocument>& document);
    void Select(const std::vector<Ref<RefDrawingObject>>& objects);
    // RADApplication.SelectSet answers Nothing until the next Select.
    void SelectNothing();
    // Gives a symbol made without a record (kind < 0) a record that is an ItemRecord only.
    Ref<RefItemOnlyRecord> AddItemOnlyRecord(const Ref<RefSymbol>& symbol, const std::string& serverId, int32_t kind);

    Ref<RefItemRecord> RecordOf(const Ref<RefDrawingObject>& object) const;
    Ref<RefDocumentRecord> RecordOf(const Ref<RefDocument>& document) const;
    Ref<RefDocument> DocumentOf(const Ref<RefDrawingObject>& object) const;
    // Whether a label is hidden on the document that holds it.
    bool IsHidden(const Ref<RefSymbol>& label) const;
    // Every field and units-field text box of the documents, in drawing order.
    std::vector<Ref<RefTextBox>> FieldTextBoxes(const Ref<RefDocument>& document) const;
    // Rewrites every field text box of the document's drawn labels (with renderTextBox, when set).
    void RenderDocument(const Ref<RefDocument>& document);
    // Brings what the editor draws in line with the labels the data server has hidden: a hidden
    // label is neither drawn nor refreshed; one shown again is redrawn from its current data.
    void ApplyVisibility();

    // The editor's side of a command: its command object, and its controls once bound.
    Ref<RefBasicCommand> NewBasicCommand(const std::string& name);
    Ref<RefCommandControl> NewCommandControl();
    Ref<RefMouseControl> NewMouseControl();

private:
    Ref<RefCommandControl> lastCommandControl_;
    int64_t nextHwnd_ = 5000;
    void OnCommitted(const std::vector<Ref<IObject>>& changes);
};

// Classes of the outside libraries that the reference host provides, registered on its factory.
void InstallSmartTextClasses(ReferenceHost& host);
void InstallClientClasses(ReferenceHost& host);

}  // namespace ru380labels::reference
