/*
 * Checks how commands are created, bound to the editor's command object, closed and destroyed, and
 * how the character set rule acts on their forms. Bind does the first two steps and hands back
 * both objects, so a test can raise events on the control or look at the form afterwards. The
 * journal shows which calls reached the host, and several tests clear it after binding so that
 * only the step under test is recorded. A small probe form covers the character set rule apart
 * from the real commands.
 */
#include <gtest/gtest.h>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/reference_host/Controls.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "RU380Labels/ui/CharSetUtils.h"
#include "RU380Labels/ui/HostControlSlot.h"
#include "RU380Labels/ui/Label.h"

namespace ru380labels {
namespace {

using reference::HostTest;
using reference::RefBasicCommand;
using reference::TheJournal;

// A command as the editor holds it: the object and the command object it was handed.
struct Started {
    std::unique_ptr<Command> command;
    Ref<RefBasicCommand> basic;
};

class CommandHostingTest : public HostTest {
protected:
    // Stops before the Initialize event: the form is loaded and its control bound, but the
    // command's own work has not run.
    Started Bind(const std::string& progId) {
        Started s{CreateCommand(progId), host.NewBasicCommand(progId)};
        Ref<IObject> basicCmd = s.basic;
        s.command->Command_Initialize(basicCmd);
        return s;
    }
};

TEST_F(CommandHostingTest, ClassTableAndProgramIdentifiers) {
    struct Row {
        const char* progId;
        const char* form;
        const char* description;
        const char* shortText;
    };
    // Repeats the expected texts in full, so that a change to the product's table shows up here.
    // The rows stand in table order because the loop compares by index.
    const Row rows[] = {
        {"RU380Labels.ModifyField", "frmModifyField", "Modify the field data for an existing label on a sheet",
         "Modify the field data for an existing label on a sheet"},
        {"RU380Labels.DoubleClick", "frmDblClickLabelHandler", "double click handler for label", "double click label"},
        {"RU380Labels.Dimension", "frmDimensionSet", "Select dimension set for the current diagram",
         "Select dimension set "},
        {"RU380Labels.Options", "frmLabelDisplayDialog", "Label Display Options", "Label Display Options"},
        {"RU380Labels.ThisDocumentOnly", "frmLabelThisDocOnly", "Brevane Ostrel Label Create This Document Only command",
         "sets the This Document Only flag for label creation"},
        {"RU380Labels.MarkUp", "frmMarkUp", "", ""},
        {"RU380Labels.CaseSelect", "frmCaseSelect", "Set Case t", "Set Case"},
        {"RU380Labels.ShowLabels", "frmShowLabels", "Brevane Ostrel shared label commands", "Show Labels on this diagram"},
        {"RU380Labels.HideLabels", "frmHideLabel", "Brevane Ostrel Shared Label commands",
         "Hide the selected labels on this document"},
        {"RU380Labels.CopyLabelCase", "frmCopyLabelCase", "Brevane Ostrel Copy Label Case command", "Copy label case"},
        {"RU380Labels.FormatPainter", "frmFormatPaint", "Copy field format to other fields", "Format Painter"},
    };
    const auto& table = CommandClassTable();
    ASSERT_EQ(table.size(), std::size(rows));
    const auto ids = RegisteredProgIds();
    // Equal sizes mean that every class in the table also has a factory.
    ASSERT_EQ(ids.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.progId);
        EXPECT_EQ(ids[i], r.progId);
        const auto command = CreateCommand(r.progId);
        // Compares addresses: the command must refer to the table's own row, not to a copy.
        EXPECT_EQ(&command->Info(), &table[i]);
        EXPECT_EQ(table[i].formName, std::string(r.form));
        EXPECT_EQ(command->Form().Name(), r.form);
        // Registered as one text: the description, backslash and n, the short text; MarkUp carries none.
        EXPECT_EQ(ClassDescription(table[i]), *r.description ? std::string(r.description) + "\\n" + r.shortText : "");
    }
    // An unknown class, a missing prefix, a prefix in the wrong letter case and an empty
    // identifier must all be refused.
    for (const char* bad : {"RU380Labels.NoSuchCommand", "ThisDocumentOnly", "ru380labels.MarkUp", ""}) {
        try {
            CreateCommand(bad);
            ADD_FAILURE() << bad;
        } catch (const Failure& f) {
            EXPECT_EQ(f.Number(), 429);
            // The identifier is looked for with its quotes, so that the empty one is a real check
            // too; a search for an empty text would succeed in any description.
            EXPECT_NE(f.Description().find(std::string("\"") + bad + "\""), std::string::npos) << f.Description();
        }
    }
}

TEST_F(CommandHostingTest, EachObjectHasItsOwnFormAndControls) {
    auto a = Bind("RU380Labels.MarkUp");
    auto b = Bind("RU380Labels.MarkUp");
    EXPECT_NE(&a.command->Form(), &b.command->Form());
    ASSERT_TRUE(a.basic->Control() && b.basic->Control());
    EXPECT_NE(a.basic->Control().get(), b.basic->Control().get());

    // Only the first command gets the event, so a single Done in the journal shows that the second
    // one was not touched.
    a.basic->Control()->RaiseInitialize();
    EXPECT_TRUE(a.basic->Control()->done);
    EXPECT_FALSE(b.basic->Control()->done);
    EXPECT_EQ(TheJournal().OfKind("Done").size(), 1u);
}

TEST_F(CommandHostingTest, CommandInitializeOnlyBindsTheControl) {
    auto s = Bind("RU380Labels.ThisDocumentOnly");
    // The control must hold the very object that was handed over.
    EXPECT_EQ(s.basic->Control()->command.get(), s.basic.get());
    // Loading the form made the control; nothing else reached the editor or the data server.
    EXPECT_EQ(TheJournal().Kinds(), (std::vector<std::string>{"CreateObject", "CommandControl.Command"}));
}

TEST_F(CommandHostingTest, CommandInitializeFailureGoesBackUnreported) {
    auto command = CreateCommand("RU380Labels.MarkUp");
    Ref<IObject> basicCmd = host.NewBasicCommand("MarkUp");
    // Replaces the control's class with a factory that fails. The control is made when the form
    // loads, which happens inside Command_Initialize, so creating the command beforehand still
    // succeeds.
    host.platform->RegisterClass(host::kCommandControlClass, []() -> Ref<IObject> {
        Raise(429, "Platform", "no command control");
    });
    EXPECT_THROW(command->Command_Initialize(basicCmd), Failure);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CommandHostingTest, DestroyingTheObjectEndsNothing) {
    auto s = Bind("RU380Labels.ThisDocumentOnly");
    TheJournal().Clear();
    // The destructor unloads the form from code, and that way of closing must not run the
    // command's ending, unlike the window menu in the next test.
    s.command.reset();
    EXPECT_TRUE(TheJournal().OfKind("Interactive").empty());
    EXPECT_TRUE(TheJournal().OfKind("Done").empty());
}

TEST_F(CommandHostingTest, ClosingFromTheWindowMenuEndsTheCommand) {
    auto s = Bind("RU380Labels.ThisDocumentOnly");
    TheJournal().Clear();
    // Set to false first, so that the later check shows the ending turned it on again.
    host.app->interactive = false;
    EXPECT_TRUE(s.command->Form().Unload(ui::unload::FormControlMenu));
    // SetSetting is in the filter to show that closing ends the command without flipping the
    // setting.
    EXPECT_EQ(KindsAmong({"Interactive", "Done", "SetSetting"}), (std::vector<std::string>{"Interactive", "Done"}));
    EXPECT_TRUE(host.app->interactive);
    EXPECT_FALSE(s.command->Form().Loaded());
}

// A dialog-like form with a control that has a font and one that has none.
class ProbeForm : public ui::Form {
public:
    ProbeForm() : ui::Form("frmProbe") {
        Add(caption, "lblCaption");
        Add(slot, "igCommand1");
        EndDesign();
    }
    ui::Label caption;
    ui::HostControlSlot slot;

protected:
    void OnLoad() override { SetControlsCharset(Controls()); }
};

TEST_F(CommandHostingTest, CharacterSetRuleOnlyOnTheJapaneseLocale) {
    for (const int32_t lcid : {1041, 2057, 1033}) {
        // The locale has to be set before Load, because the rule is applied in OnLoad.
        host.platform->lcid = lcid;
        ProbeForm form;
        form.Load();
        // 1041 must give character set 128; the other two locales leave it at 0.
        EXPECT_EQ(form.caption.Font().Charset, lcid == 1041 ? 128 : 0) << lcid;
        EXPECT_FALSE(form.slot.HasFont());
    }
    // A command form, whose controls have no font at all, loads on either locale.
    host.platform->lcid = 1041;
    EXPECT_NO_THROW(Bind("RU380Labels.MarkUp"));
    // The Options form is a command form with fonts: binding it loads it with the rule applied.
    for (const int32_t lcid : {1041, 2057}) {
        // Set before Bind, since binding is what loads the form.
        host.platform->lcid = lcid;
        const auto options = Bind("RU380Labels.Options");
        size_t withFont = 0;
        for (ui::Control* c : static_cast<ui::Form&>(options.command->Form()).Controls()) {
            // Controls without a font are passed over here, and the count below makes sure that
            // the loop did not skip them all.
            if (!c->HasFont()) continue;
            ++withFont;
            EXPECT_EQ(c->Font().Charset, lcid == 1041 ? 128 : 0) << c->Name() << " on " << lcid;
        }
        EXPECT_EQ(withFont, 11u);  // the tab strip, the frame, the seven boxes and the two buttons
    }
}

}  // namespace
}  // namespace ru380labels
