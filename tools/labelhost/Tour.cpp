/*
 * Plays scripted sections against a plant, writes out what each one makes the host do, and ends
 * with totals and an exit code. RunTour gets its sections from TourSectionsFor, which picks the
 * list by looking inside the plant. For each section it empties the shared journal, builds a new
 * host, loads the plant text into it and hands the section's JSON steps to a ScenarioRunner. The
 * totals come from the journal, so they have to be read after a section has run and before the
 * next one empties it. A problem in one section does not stop the sections after it.
 */
#include "labelhost/Tour.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "labelhost/Export.h"
#include "labelhost/Render.h"
#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/DataStore.h"
#include "RU380Labels/reference_host/JsonInput.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/PlantFile.h"

namespace ru380labels::labelhost {

namespace {
using Section = TourSection;

// Each section runs on a freshly loaded plant, so one section's changes do not blur the next.
const Section kSections[] = {
    {"This Document Only: each use flips \"Label_CreateThisDocumentOnly\"", R"({"steps": [
        {"print": "setting", "name": "Label_CreateThisDocumentOnly"},
        {"start": "RU380Labels.ThisDocumentOnly", "as": "first"},
        {"print": "setting", "name": "Label_CreateThisDocumentOnly"},
        {"start": "RU380Labels.ThisDocumentOnly", "as": "second"},
        {"print": "setting", "name": "Label_CreateThisDocumentOnly"}
    ]})"},
    {"Mark-up: each use flips \"Edit_MarkUp\"", R"({"steps": [
        {"print": "setting", "name": "Edit_MarkUp"},
        {"start": "RU380Labels.MarkUp", "as": "first"},
        {"print": "setting", "name": "Edit_MarkUp"},
        {"start": "RU380Labels.MarkUp", "as": "second"},
        {"print": "setting", "name": "Edit_MarkUp"}
    ]})"},
    {"Mark-up with a setting that is no truth value: reported, left as it was, the command still ends",
     R"({"steps": [
        {"setting": "Edit_MarkUp", "value": "sometimes"},
        {"start": "RU380Labels.MarkUp", "as": "odd"},
        {"print": "setting", "name": "Edit_MarkUp"}
    ]})"},
    {"Label refresh: the texts of a document's labels before and after the display options change",
     R"({"steps": [
        {"print": "labels"},
        {"setting": "Label_DisplayUndefinedValue", "value": false},
        {"setting": "Label_DisplaySecureValues", "value": true},
        {"setting": "Label_DisplayLockedFlag", "value": true},
        {"setting": "Label_DisplayDerivedFlag", "value": true},
        {"refreshLabels": "PID-C01V04"},
        {"print": "labels"}
    ]})"},
    {"A field change committed in a one-change batch on the active document",
     R"({"steps": [
        {"print": "labels"},
        {"changeField": "H1007 tag.AREA", "value": 55.25},
        {"print": "labels"}
    ]})"},
    {"Options: hiding the held flag and undefined values on screen rewrites the label texts", R"({"steps": [
        {"print": "labels"},
        {"start": "RU380Labels.Options", "as": "options"},
        {"answer": "frmLabelDisplayDialog", "action": "clear", "control": "chkHoldFlag"},
        {"answer": "frmLabelDisplayDialog", "action": "clear", "control": "chkUndefined"},
        {"answer": "frmLabelDisplayDialog", "action": "press", "control": "cmdOK"},
        {"event": "Activate", "command": "options"},
        {"print": "labels"}
    ]})"},
    {"Set Case: two selected labels get the case \"Normal Operation\" in one batch and show its values "
     "(<undefined> where the plant has none for it); the equipment selected with them is passed over",
     R"({"steps": [
        {"print": "server"},
        {"select": ["P4711 tag", "P4711", "PI4750 tag"]},
        {"answer": "CaseSelector", "action": "choose", "value": "Normal Operation"},
        {"answer": "CaseSelector", "action": "press", "value": "OK"},
        {"start": "RU380Labels.CaseSelect", "as": "set case"},
        {"print": "server"},
        {"print": "labels"}
    ]})"},
    {"Copy Label Case: a label's values are copied from the case it shows to \"Normal Operation\"; Set Case then shows "
     "them",
     R"({"steps": [
        {"select": ["P4711 tag"]},
        {"answer": "CaseSelector", "action": "choose", "value": "Normal Operation"},
        {"answer": "CaseSelector", "action": "press", "value": "OK"},
        {"start": "RU380Labels.CopyLabelCase", "as": "copy"},
        {"print": "server"},
        {"answer": "CaseSelector", "action": "choose", "value": "Normal Operation"},
        {"answer": "CaseSelector", "action": "press", "value": "OK"},
        {"start": "RU380Labels.CaseSelect", "as": "set case"},
        {"print": "labels"}
    ]})"},
    {"Dimension: the active diagram's unit set becomes \"US Customary\" on the data server", R"({"steps": [
        {"answer": "UnitSetSelector", "action": "choose", "value": "US Customary"},
        {"answer": "UnitSetSelector", "action": "press", "value": "OK"},
        {"start": "RU380Labels.Dimension", "as": "dimension"},
        {"print": "server"}
    ]})"},
    {"Format Painter: the motor power's format \"0\" goes to the heat transfer area by a click, then to every real "
     "field of the exchanger's label by a rectangle; the stored formats afterwards",
     R"({"steps": [
        {"print": "formats"},
        {"start": "RU380Labels.FormatPainter", "as": "painter"},
        {"event": "Activate", "command": "painter"},
        {"mouse": "MouseUp", "command": "painter", "object": "P4711 tag.POWER"},
        {"mouse": "MouseUp", "command": "painter", "object": "H1007 tag.AREA"},
        {"mouse": "MouseDrag", "command": "painter", "at": [195, 157], "state": 0},
        {"mouse": "MouseDrag", "command": "painter", "at": [250, 110], "state": 2},
        {"mouse": "MouseUp", "command": "painter", "button": 2},
        {"print": "formats"}
    ]})"},
    {"Hide Labels: the pump's and the exchanger's labels are hidden on the active document and no longer drawn",
     R"({"steps": [
        {"print": "hidden"},
        {"select": ["P4711 tag", "H1007 tag"]},
        {"start": "RU380Labels.HideLabels", "as": "hide"},
        {"print": "hidden"},
        {"print": "labels"}
    ]})"},
    {"Show Labels: the three hidden labels are listed; the exchanger's is shown again and drawn from its data",
     R"({"steps": [
        {"select": ["P4711 tag", "H1007 tag"]},
        {"start": "RU380Labels.HideLabels", "as": "hide"},
        {"print": "hidden"},
        {"answer": "frmHiddenLabels", "action": "choose", "control": "lstLabels", "value": "\"LBL-H1007"},
        {"answer": "frmHiddenLabels", "action": "press", "control": "cmdOK"},
        {"start": "RU380Labels.ShowLabels", "as": "show"},
        {"print": "hidden"},
        {"print": "labels"}
    ]})"},
    {"Modify Field: the pointer over the pump's design pressure shows the field's name; a click opens the field "
     "dialog, 17.5 is committed, and the command keeps picking until the right button",
     R"({"steps": [
        {"print": "labels"},
        {"start": "RU380Labels.ModifyField", "as": "modify"},
        {"mouse": "MouseMove", "command": "modify", "at": [60, 146.5]},
        {"answer": "frmFieldDialog", "action": "type", "control": "txtValue", "value": "17.5"},
        {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
        {"mouse": "MouseUp", "command": "modify", "at": [60, 146.5]},
        {"mouse": "MouseMove", "command": "modify", "at": [60, 134.5]},
        {"mouse": "MouseDown", "command": "modify", "button": 2},
        {"print": "labels"}
    ]})"},
    {"Double Click: a double-click on the exchanger's heat transfer area opens the field dialog for it; 48.75 is "
     "committed",
     R"({"steps": [
        {"answer": "frmFieldDialog", "action": "type", "control": "txtValue", "value": "48.75"},
        {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
        {"doubleClick": "H1007 tag.AREA"},
        {"print": "labels"}
    ]})"},
    {"The field dialog: letters typed into the pump's design pressure are refused and the value shown at load "
     "comes back; More opens the format page, a new format re-shows the value; ticking Hold on the exchanger's "
     "duty asks for a reason, which OK stores on the data server",
     R"({"steps": [
        {"answer": "frmFieldDialog", "action": "type", "control": "txtValue", "value": "sixteen"},
        {"answer": "frmFieldDialog", "action": "key", "value": "Tab"},
        {"answer": "frmDecide", "action": "press", "control": "cmdOK"},
        {"answer": "frmFieldDialog", "action": "press", "control": "cmdMore"},
        {"answer": "frmFieldDialog", "action": "tab", "control": "tabMore", "value": "Format/Style"},
        {"answer": "frmFieldDialog", "action": "type", "control": "KXCRealFormatCtl", "value": "0.00"},
        {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
        {"doubleClick": "P4711 tag.PDES"},
        {"answer": "frmFieldDialog", "action": "tab", "control": "tabMore", "value": "Status"},
        {"answer": "frmFieldDialog", "action": "tick", "control": "chkHold"},
        {"answer": "ReasonPrompt", "action": "type", "value": "Vendor duty sheet due"},
        {"answer": "ReasonPrompt", "action": "press", "control": "OK"},
        {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
        {"doubleClick": "H1007 tag.DUTY"},
        {"print": "labels"}
    ]})"},
};
}  // namespace

// The choice goes by content, not by path: the plant is loaded into a throwaway host, which is
// asked for a document named kPidDocument. The list is returned as a copy, but its elements only
// point at string literals, so they stay valid after the probe is gone.
std::vector<TourSection> TourSectionsFor(const std::string& plantPath) {
    // This host serves only the lookup. Anything that loading it adds to the shared journal is
    // dropped when RunTour clears the journal before its first section.
    reference::ReferenceHost probe;
    reference::LoadPlantText(probe, ReadTourPlant(plantPath), TourPlantName(plantPath));
    return probe.app->FindDocument(kPidDocument) ? PidTourSections() : SampleTourSections();
}

const std::vector<TourSection>& SampleTourSections() {
    // Built by copying the array on the first call; later calls hand out the same vector, so the
    // returned reference holds until the program ends. The array's order is the running order, and
    // the section numbers and picture names in RunTour follow from it.
    static const std::vector<TourSection> sections(std::begin(kSections), std::end(kSections));
    return sections;
}

// The sample plant's bytes, generated from samples/plant.json by cmake/EmbedFile.cmake.
extern const char kSamplePlantJson[];
// The generated definitions have to sit in this same namespace with external linkage, or the
// program does not link. The size is a separate symbol because a char pointer alone does not tell
// where the data ends.
extern const std::size_t kSamplePlantJsonSize;

std::string SamplePlantPath() { return {}; }

std::string ReadTourPlant(const std::string& plantPath) {
    // Pointer and length together copy exactly kSamplePlantJsonSize bytes, so the result does not
    // rely on a closing zero byte, and a zero byte within the data would not cut it short.
    if (plantPath.empty()) return std::string(kSamplePlantJson, kSamplePlantJsonSize);
    return reference::ReadInputFile(plantPath, "plant file");
}

std::string TourPlantName(const std::string& plantPath) {
    return plantPath.empty() ? kSamplePlantName : reference::InputName(plantPath);
}

namespace {
// RunTour passes each entry to its own Say call, so with JSON output each line becomes a separate
// Note. The last two lines are the key to the markers in the printed label texts and have to
// change along with those markers.
const char* const kIntroduction[] = {
    "This tour runs every command on the plant, each section on it freshly loaded.",
    "Under each step come the journal entries it caused: what the component made the editor, the data server",
    "and the user's windows do (error reports, settings, batches, service calls, windows, Interactive, Done).",
    "A label text is a field's value and then a marker for each flag whose display option is on: [H] held,",
    "[L] locked, [S] secure, [D] derived, [C] case different; <undefined> is no value, *** a secure value.",
};

// A line of the tour's own: plain, or a JSON note.
void Say(std::ostream& out, bool json, const std::string& text) {
    // In JSON form the tour's own lines are built as entries with MakeEntry, so a reader of the
    // output need not handle loose text among them. The empty string RunTour passes as a spacer
    // becomes a Note with an empty text here, not a blank line.
    if (json)
        out << reference::MakeEntry("Note", {{"text", text}}).Json() << "\n";
    else
        out << text << "\n";
}

// The journal is shared, so this counts entries of the kind since the last Clear, whoever caused
// them. Called at the end of a section, it gives that section's number, not a running total.
size_t Count(const char* kind) { return reference::TheJournal().OfKind(kind).size(); }

// Only exactly 1 takes the singular: 0 gives "0 reports", 1 gives "1 report" and 2 gives "2
// reports".
std::string Counted(size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

// Nothing in here catches exceptions, so an InputError from the plant or a failure to open the
// data store ends the tour at once and reaches the caller, with no closing summary. Problems that
// the runner collects are handled differently: they are noted and the tour goes on.
int RunTour(const std::string& plantPath, std::ostream& out, bool json, const std::string& pictures,
            const std::string& dataFile) {
    // A file that cannot be used is refused before the tour begins.
    if (!dataFile.empty()) reference::DataStore check(dataFile);
    for (const char* line : kIntroduction) Say(out, json, line);
    Say(out, json, "");
    int problems = 0;
    int number = 0;
    // These add up over all sections and so live outside the loop; the journal itself never holds
    // more than the current section.
    size_t commands = 0, reports = 0, changes = 0, settings = 0;
    const std::vector<TourSection> sections = TourSectionsFor(plantPath);
    // Read once ahead of the loop, so that each section loads the same text even if the file
    // changes while the tour is running.
    const std::string plantText = ReadTourPlant(plantPath);
    for (const auto& section : sections) {
        ++number;
        // Without this, the counts at the end of the section would take in the entries of the
        // sections before it a second time. It comes before loading, so entries made while the
        // plant loads do count towards the section.
        reference::TheJournal().Clear();
        // Declared inside the loop and ahead of the runner: each section gets its own host, and at
        // the end of the pass the runner is destroyed before the host it was given.
        reference::ReferenceHost host;
        reference::LoadPlantText(host, plantText, TourPlantName(plantPath));
        // Has to follow the load, since the stored changes are laid over the plant. Because
        // commits are kept in the store, a later section starts with what earlier ones committed.
        // The call is handed std::cerr, which keeps its messages out of the transcript in out.
        if (!dataFile.empty()) OpenData(host, dataFile, std::cerr);
        ScenarioRunner runner(host, out, json);
        runner.Note(std::string("=== ") + section.title);
        // Two digits at least, so file names sort in running order: section 3 gives "03-" and
        // section 12 gives "12-". The longest int with the dash and the closing zero still fits in
        // 16 characters.
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d-", number);
        // Does nothing without a pictures folder or without an active document. The active
        // document is looked up at each call, so the picture after the section shows whichever
        // document is active by then. For section 3 the two files are 03-before.svg and
        // 03-after.svg.
        auto picture = [&](const char* when) {
            if (pictures.empty() || !host.app->activeDocument) return;
            WritePicture((std::filesystem::path(pictures) / (prefix + std::string(when) + ".svg")).string(),
                         RenderSheet(host, host.app->activeDocument), {plantPath});
        };
        // With the folder "out", section 3 gets the prefix "out/03-", the same start as its before
        // and after pictures have. The number keeps sections that use the same picture name apart.
        if (!pictures.empty()) runner.PicturePrefix(pictures + "/" + prefix);
        else runner.DiscardPictures();  // the sections' window pictures go nowhere without a folder
        runner.Inputs({plantPath});
        picture("before");
        runner.RunText(section.scenario, std::string("tour: ") + section.title);
        // Comes before the second picture, the problem list and the counts, so that whatever the
        // release changes, reports or journals is still included in them.
        runner.ReleaseAll();
        picture("after");
        // Each problem is written into the transcript right after the section it belongs to, and a
        // single one is enough to change the exit code.
        for (const auto& p : runner.Problems()) {
            runner.Note("problem: " + p);
            ++problems;
        }
        // Last chance to read this section's entries, as the next pass clears them. Settings are
        // journalled under two kinds, which are added into one total.
        commands += Count("CommandControl.Command");
        reports += Count("ReportError");
        changes += Count("Change.Applied");
        settings += Count("SetSetting") + Count("RegistryWrite");
    }
    Say(out, json, "");
    // The problems clause appears only when there are some: with none the sentence ends
    // "written.", with one it ends "written, 1 problem."
    Say(out, json,
        "Tour done: " + Counted(sections.size(), "section", "sections") + ", " +
            Counted(commands, "command", "commands") + " run, " + Counted(reports, "report", "reports") +
            " made to the error service, " + Counted(changes, "change", "changes") +
            " committed to the data server, " + Counted(settings, "setting", "settings") + " written" +
            (problems ? ", " + Counted(static_cast<size_t>(problems), "problem", "problems") + "." : "."));
    // Only the runner's problems count here. Reports to the error service leave the code at 0,
    // which matters because the section with the setting "sometimes" brings one about on purpose.
    return problems ? 3 : 0;
}

}  // namespace ru380labels::labelhost
