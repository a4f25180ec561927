// The tour on the example P&ID once it is imported (`labelhost import`): every command on the
// drawing's own equipment, valves and instruments, with pictures of the field dialog and the
// hidden-labels window when the tour leaves pictures.
#include "labelhost/Tour.h"

namespace ru380labels::labelhost {

// TourSectionsFor looks for a document of exactly this name in the loaded plant. If the text no
// longer matched the imported document, that plant would get the sample plant's sections, whose
// steps name objects such as "H1007 tag.AREA". The declaration in Tour.h also gives this constant
// external linkage; a const at namespace scope would otherwise be visible in this source file
// only.
const char* const kPidDocument = "DEXPI Example C01";

// Within a script, a window's answers stand before the step that opens it, so they are ready when
// it asks: the field dialog's come before the MouseUp or doubleClick on the field, and those for
// the options window before the Activate event. The case section queues two pairs for
// CaseSelector, one ahead of CopyLabelCase and one ahead of CaseSelect; leaving out a pair would
// leave one of the commands without its answers.
const std::vector<TourSection>& PidTourSections() {
    // The raw strings use the delimiter x because the unit set "Metric (bar)" contains a closing
    // bracket followed by a quote, which would end a plain raw string early. Backslashes pass
    // through unchanged to the JSON reader, so the value written \"LBL-BallValve-1 begins with a
    // quote character.
    static const std::vector<TourSection> sections = {
        {"Modify Field on the P&ID: the pointer over the pump P4711's shaft power shows its name; a click opens the "
         "field dialog, 75 kW with the format 0 is committed",
         R"x({"steps": [
            {"start": "RU380Labels.ModifyField", "as": "modify"},
            {"mouse": "MouseMove", "command": "modify", "object": "P4711 tag.DesignShaftPower"},
            {"answer": "frmFieldDialog", "action": "type", "control": "txtValue", "value": "75"},
            {"answer": "frmFieldDialog", "action": "press", "control": "cmdMore"},
            {"answer": "frmFieldDialog", "action": "tab", "control": "tabMore", "value": "Format/Style"},
            {"answer": "frmFieldDialog", "action": "type", "control": "KXCRealFormatCtl", "value": "0"},
            {"answer": "frmFieldDialog", "action": "render", "value": "field-dialog.svg"},
            {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
            {"mouse": "MouseUp", "command": "modify", "object": "P4711 tag.DesignShaftPower"},
            {"mouse": "MouseDown", "command": "modify", "button": 2}
        ]})x"},
        {"Double Click on the P&ID: the pump P4712's shaft power is edited in place",
         R"x({"steps": [
            {"answer": "frmFieldDialog", "action": "type", "control": "txtValue", "value": "90"},
            {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
            {"doubleClick": "P4712 tag.DesignShaftPower"}
        ]})x"},
        {"Format Painter on the P&ID: the one decimal P4711's casing pressure is shown with goes to P4712's shaft "
         "power by a click",
         R"x({"steps": [
            {"start": "RU380Labels.FormatPainter", "as": "painter"},
            {"event": "Activate", "command": "painter"},
            {"mouse": "MouseUp", "command": "painter", "object": "P4711 tag.Chamber-5.LowerLimitDesignPressure"},
            {"mouse": "MouseUp", "command": "painter", "object": "P4712 tag.DesignShaftPower"},
            {"mouse": "MouseUp", "command": "painter", "button": 2}
        ]})x"},
        {"Hide and Show Labels on the P&ID: two valve labels are hidden, listed, and one is shown again",
         R"x({"steps": [
            {"select": ["73KH12-50 tag", "SV 104.01 tag"]},
            {"start": "RU380Labels.HideLabels", "as": "hide"},
            {"print": "hidden"},
            {"answer": "frmHiddenLabels", "action": "render", "value": "hidden-labels.svg"},
            {"answer": "frmHiddenLabels", "action": "choose", "control": "lstLabels", "value": "\"LBL-BallValve-1"},
            {"answer": "frmHiddenLabels", "action": "press", "control": "cmdOK"},
            {"start": "RU380Labels.ShowLabels", "as": "show"},
            {"print": "hidden"}
        ]})x"},
        {"Set Case and Copy Label Case on the P&ID: P4711's values are copied to Normal Operation, which its label "
         "then shows",
         R"x({"steps": [
            {"select": ["P4711 tag"]},
            {"answer": "CaseSelector", "action": "choose", "value": "Normal Operation"},
            {"answer": "CaseSelector", "action": "press", "value": "OK"},
            {"start": "RU380Labels.CopyLabelCase", "as": "copy"},
            {"answer": "CaseSelector", "action": "choose", "value": "Normal Operation"},
            {"answer": "CaseSelector", "action": "press", "value": "OK"},
            {"start": "RU380Labels.CaseSelect", "as": "set case"},
            {"print": "server"}
        ]})x"},
        {"Dimension and Options on the P&ID: the diagram's unit set, then the screen shows locked flags",
         R"x({"steps": [
            {"answer": "UnitSetSelector", "action": "choose", "value": "Metric (bar)"},
            {"answer": "UnitSetSelector", "action": "press", "value": "OK"},
            {"start": "RU380Labels.Dimension", "as": "dimension"},
            {"start": "RU380Labels.Options", "as": "options"},
            {"answer": "frmLabelDisplayDialog", "action": "tick", "control": "chkLockedFlag"},
            {"answer": "frmLabelDisplayDialog", "action": "render", "value": "options.svg"},
            {"answer": "frmLabelDisplayDialog", "action": "press", "control": "cmdOK"},
            {"event": "Activate", "command": "options"}
        ]})x"},
        {"The two switches on the P&ID",
         R"x({"steps": [
            {"start": "RU380Labels.ThisDocumentOnly", "as": "this document only"},
            {"print": "setting", "name": "Label_CreateThisDocumentOnly"},
            {"start": "RU380Labels.MarkUp", "as": "mark-up"},
            {"print": "setting", "name": "Edit_MarkUp"}
        ]})x"},
    };
    // The vector is built on the first call and lives until the program ends, so handing out a
    // reference is fine. Its order sets the section numbers, 1 to 7, and with them the picture
    // prefixes "01-" to "07-"; a section inserted in the middle renames the pictures of those
    // after it.
    return sections;
}

}  // namespace ru380labels::labelhost
