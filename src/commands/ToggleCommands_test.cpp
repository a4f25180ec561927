/*
 * Runs both toggle commands through the reference host and checks what reaches the settings, the
 * journal and the error reports. The tests repeat for the rows of kToggles, which supply the
 * program identifier, the setting and the procedure name expected in a report. Run drives one
 * command from creation to its Initialize event and keeps the outcome in the fixture. Two tests
 * build the command by hand instead, because one closes it before that event and the other makes
 * its outside calls fail in turn.
 */
#include "RU380Labels/commands/ToggleCommands.h"

#include <gtest/gtest.h>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/reference_host/Controls.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {

using reference::HostTest;
using reference::TheJournal;

struct Toggle {
    const char* progId;
    const char* setting;
    const char* procedure;
};
// GoogleTest finds this by its name and signature and prints the identifier for a failing case,
// not the raw bytes of the struct.
void PrintTo(const Toggle& toggle, std::ostream* os) { *os << toggle.progId; }
const Toggle kToggles[] = {
    {"RU380Labels.ThisDocumentOnly", "Label_CreateThisDocumentOnly", "frmLabelThisDocOnly::igCommand1_Initialize"},
    {"RU380Labels.MarkUp", "Edit_MarkUp", "frmMarkUp::igCommand1_Initialize"},
};

class ToggleTest : public HostTest, public ::testing::WithParamInterface<Toggle> {
protected:
    // Runs the command as the editor does and answers whether its Initialize handler let a failure out.
    bool Run() {
        auto command = CreateCommand(GetParam().progId);
        auto basic = host.NewBasicCommand(GetParam().progId);
        Ref<IObject> basicCmd = basic;
        command->Command_Initialize(basicCmd);
        form = &command->Form();
        bool escaped = false;
        try {
            basic->Control()->RaiseInitialize();
        } catch (...) {
            escaped = true;
        }
        // Copied into the fixture here, because the command and its command object are locals that
        // Run gives up on return.
        done = basic->Control()->done;
        visible = command->Form().Visible();
        return escaped;
    }
    // Reads the server's map directly; a setting that was never written gives a default Variant,
    // which is neither expected result.
    Variant Setting() {
        auto it = host.server->settings.find(GetParam().setting);
        return it == host.server->settings.end() ? Variant() : it->second;
    }
    ui::Form* form = nullptr;
    bool done = false, visible = true;
};

TEST_P(ToggleTest, FlipsFromNeverSetToTrueAndBack) {
    // The map has no entry yet; CBool takes the missing value as false, so the first run writes
    // true and the second false.
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Setting() == Variant(true));
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Setting() == Variant(false));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(KindsAmong({"SetSetting", "Interactive", "Done"}),
              (std::vector<std::string>{"SetSetting", "Interactive", "Done", "SetSetting", "Interactive", "Done"}));
}

TEST_P(ToggleTest, ConvertsTheStoredValueByTheVariantRules) {
    // Pairs a stored value with the result of its flip: 2.5 and "-1" count as true and become
    // false, while int32_t 0 becomes true.
    const std::pair<Variant, bool> cases[] = {
        {Variant("True"), false}, {Variant("false"), true}, {Variant(int32_t{0}), true},
        {Variant(2.5), false},    {Variant("-1"), false},   {Variant(true), false},
    };
    for (const auto& [stored, flipped] : cases) {
        host.server->settings[GetParam().setting] = stored;
        EXPECT_FALSE(Run());
        EXPECT_TRUE(Setting() == Variant(flipped)) << Describe(stored);
    }
}

TEST_P(ToggleTest, UnconvertibleValueIsReportedAndKeptAndTheCommandEnds) {
    host.server->settings[GetParam().setting] = Variant("sometimes");
    // Starts as false so that the check at the end proves the ending switched it back on.
    host.app->interactive = false;
    EXPECT_FALSE(Run());
    // CBool fails before SetSetting is reached, so the old text stays.
    EXPECT_TRUE(Setting() == Variant("sometimes"));
    const auto r = Reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["procedure"], GetParam().procedure);
    EXPECT_EQ(r[0]["number"], "13");
    EXPECT_EQ(r[0]["description"], "Type mismatch");
    EXPECT_EQ(r[0]["helpFile"], "");
    EXPECT_EQ(r[0]["helpContext"], "0");
    EXPECT_EQ(KindsAmong({"ReportError", "Interactive", "Done"}),
              (std::vector<std::string>{"ReportError", "Interactive", "Done"}));
    EXPECT_TRUE(host.app->interactive);
    EXPECT_TRUE(done);
}

TEST_P(ToggleTest, ClosedBeforeInitializeLeavesTheSettingAlone) {
    auto command = CreateCommand(GetParam().progId);
    auto basic = host.NewBasicCommand(GetParam().progId);
    Ref<IObject> basicCmd = basic;
    command->Command_Initialize(basicCmd);
    // Closing from the window menu ends the command by itself, without the Initialize handler and
    // its flip.
    command->Form().Unload(ui::unload::FormControlMenu);
    EXPECT_TRUE(basic->Control()->done);
    EXPECT_TRUE(TheJournal().OfKind("SetSetting").empty());
}

// Every call the command makes outside fails once: each failure is reported once under the
// command's name, nothing reaches the editor, and the ending runs in its order all the same.
TEST_P(ToggleTest, FaultSweep) {
    std::unique_ptr<Command> command;
    Ref<reference::RefBasicCommand> basic;
    // The first callback rebuilds what the second relies on: an empty journal, the setting at
    // false, and a fresh command already bound to its control.
    const auto result = reference::Sweep(
        [&] {
            TheJournal().Clear();
            UnloadErrorService();
            host.server->settings[GetParam().setting] = Variant(false);
            command = CreateCommand(GetParam().progId);
            basic = host.NewBasicCommand(GetParam().progId);
            Ref<IObject> basicCmd = basic;
            command->Command_Initialize(basicCmd);
        },
        [&](uint64_t n) {
            EXPECT_NO_THROW(basic->Control()->RaiseInitialize()) << "run " << n;
            const bool faulted = reference::TheFaults().Reached();
            const auto r = Reports();
            // A run in which no fault was reached must report nothing.
            ASSERT_EQ(r.size(), faulted ? 1u : 0u) << "run " << n;
            if (faulted) {
                EXPECT_EQ(r[0]["procedure"], GetParam().procedure) << "run " << n;
            }
            const auto ending = KindsAmong({"Interactive", "Done"});
            const std::string failed = reference::TheFaults().ReachedMember();
            // When Done is itself the failing call, the journal need not show it.
            if (failed != "CommandControl.Done") {
                ASSERT_FALSE(ending.empty()) << "run " << n;
                EXPECT_EQ(ending.back(), "Done") << "run " << n;
            }
            // Interactive must come first unless the fault hit that call or one of the two lookups
            // that lead to the application.
            if (failed != "RADApplication.Interactive" && failed != "CommandControl.HostApplication" &&
                failed != "HostApplication.RADApplication") {
                EXPECT_EQ(ending.front(), "Interactive") << "run " << n << " " << failed;
            }
            EXPECT_FALSE(command->Form().Visible());
            // The setting changed only when the write itself went through.
            const bool written = !TheJournal().OfKind("SetSetting").empty();
            // The setup stored false, so a completed write leaves true, and Variant(written) fits
            // both outcomes.
            EXPECT_TRUE(Setting() == Variant(written)) << "run " << n;
            command.reset();
        });
    // Guards against a sweep that stops early and so proves little.
    EXPECT_GT(result.runs, 4u);
}

// Names each case after its setting, because GoogleTest allows only letters, digits and
// underscores there and the identifiers contain a dot.
INSTANTIATE_TEST_SUITE_P(Switches, ToggleTest, ::testing::ValuesIn(kToggles),
                         [](const auto& info) { return std::string(info.param.setting); });

}  // namespace
}  // namespace ru380labels
