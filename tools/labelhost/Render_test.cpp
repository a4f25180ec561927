/*
 * Checks the SVG pictures of sheets and dialogs by parsing them back with pugixml and comparing
 * the texts and frames found there with the host's own state. Some tests call RenderSheet, XmlText
 * or WritePicture directly; others let a ScenarioRunner play a JSON scenario that writes files
 * into a temporary folder, which the test reads and then removes. The fixture loads the sample
 * plant before each test, so the literal names and values expected here come from that file and
 * must change with it.
 */
#include "labelhost/Render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelhost {
namespace {

class RenderTest : public reference::HostTest {
protected:
    void SetUp() override { reference::LoadPlantFile(host, std::string(RU380_SOURCE_DIR) + "/samples/plant.json"); }

    // The drawn texts by the text box they belong to.
    static std::map<std::string, std::string> Texts(const std::string& svg) {
        // Parsing undoes the XML escaping, so callers compare with the plain text of a box. Texts
        // without a data-name are left out, and if two share a name the later one in the document
        // wins.
        pugi::xml_document doc;
        const auto parsed = doc.load_string(svg.c_str());
        EXPECT_TRUE(parsed) << parsed.description();
        std::map<std::string, std::string> texts;
        for (const auto& t : doc.select_nodes("//text[@data-name]"))
            texts[t.node().attribute("data-name").as_string()] = t.node().child_value();
        return texts;
    }
};

// Goes through the host's field text boxes: a hidden label must have no text in the picture, a
// visible one with text must show exactly that text. A visible box with empty text is not checked.
TEST_F(RenderTest, ASheetShowsEveryVisibleLabelAsItsTextBoxesShowIt) {
    const auto svg = RenderSheet(host, host.app->activeDocument);
    const auto texts = Texts(svg);
    for (const auto& tb : host.FieldTextBoxes(host.app->activeDocument)) {
        auto symbol = std::dynamic_pointer_cast<reference::RefSymbol>(tb->Symbol().shared());
        if (host.IsHidden(Ref<reference::RefSymbol>(symbol))) {
            EXPECT_EQ(texts.count(tb->name), 0u) << tb->name << " is hidden on this document";
        } else if (!tb->text.empty()) {
            // This has to be an ASSERT, because texts.at below would throw on a missing name
            // instead of reporting which box is absent.
            ASSERT_EQ(texts.count(tb->name), 1u) << tb->name;
            EXPECT_EQ(texts.at(tb->name), tb->text);
        }
    }
    EXPECT_EQ(texts.count("V4752 tag.TAG"), 0u);
    EXPECT_EQ(texts.at("Sheet title"), "C01V04 Crude oil pre-heating");
    EXPECT_NE(svg.find("<title>PID-C01V04 - Sheet 1</title>"), std::string::npos);
}

// Renders the same sheet before and after a changeField step. The first picture must still hold
// 42.50 and the second 55.25, which shows that a picture is drawn when its step runs and not at
// the end of the scenario.
TEST_F(RenderTest, APictureAfterAStepHoldsTheTextTheChangeWrote) {
    // The process id keeps test runs that go on at the same time out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() / ("ru380-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string before = (dir / "before.svg").string(), after = (dir / "after.svg").string();
    std::ostringstream out;
    // The last argument turns JSON output off; the check for the "render" heading further down
    // needs this, as Heading prints nothing in JSON mode.
    ScenarioRunner runner(host, out, false);
    runner.RunText(R"({"steps": [
        {"render": ")" + before + R"("},
        {"changeField": "H1007 tag.AREA", "value": 55.25},
        {"select": ["P4711 tag"]},
        {"render": ")" + after + R"("}
    ]})",
                   "s.json");
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    };
    EXPECT_EQ(Texts(read(before)).at("H1007 tag.AREA"), "42.50");
    const auto drawn = read(after);
    EXPECT_EQ(Texts(drawn).at("H1007 tag.AREA"), "55.25");
    EXPECT_NE(out.str().find("render " + after), std::string::npos);
    // Each of the selected label's six text boxes is framed on its own (a box 5 units high at
    // 4 pixels a unit, 0.6 units of room each side), one row under another.
    pugi::xml_document doc;
    doc.load_string(drawn.c_str());
    const auto frames = doc.select_nodes("//g[@id='selection']/rect");
    ASSERT_EQ(frames.size(), 6u);
    std::set<std::string> tops;
    for (const auto& f : frames) {
        // Height: 5 + 2 * 0.6 = 6.2 units, times 4 pixels = 24.8. The width works the same way: a
        // box 40 units wide gives 41.2 * 4 = 164.8.
        EXPECT_STREQ(f.node().attribute("height").value(), "24.8");
        EXPECT_STREQ(f.node().attribute("width").value(), "164.8");
        tops.insert(f.node().attribute("y").value());
    }
    // A set drops equal values, so six entries mean that no two frames start at the same height.
    EXPECT_EQ(tops.size(), 6u);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, TheScriptedUserDrawsAnOpenDialogControlByControl) {
    const auto dir = std::filesystem::temp_directory_path() / ("ru380-dialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ostringstream out;
    {
        ScenarioRunner runner(host, out, false);
        // The slash at the end is needed, since the prefix is put in front of "options.svg" as
        // plain text.
        runner.PicturePrefix(dir.string() + "/");
        // The answers are queued before the Activate event that opens the dialog. Their order
        // matters: the tick comes before the picture so that it shows, and the press on cancel
        // comes last.
        runner.RunText(R"({"steps": [
            {"start": "RU380Labels.Options", "as": "options"},
            {"answer": "frmLabelDisplayDialog", "action": "tick", "control": "chkLockedFlag"},
            {"answer": "frmLabelDisplayDialog", "action": "render", "value": "options.svg"},
            {"answer": "frmLabelDisplayDialog", "action": "press", "control": "cmdCancel"},
            {"event": "Activate", "command": "options"}
        ]})",
                       "s.json");
        // Releases the commands while the runner still exists, so that its problems can be asked
        // for afterwards.
        runner.ReleaseAll();
        EXPECT_TRUE(runner.Problems().empty());
    }
    std::ifstream in(dir / "options.svg");
    std::ostringstream svg;
    svg << in.rdbuf();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.str().c_str())) << svg.str();
    EXPECT_STREQ(doc.select_node("/svg/title").node().child_value(), "Label Display Options");
    // The ticked box is drawn ticked, with its caption; the cancel button with its caption.
    const auto locked = doc.select_node("//g[@data-name='chkLockedFlag']").node();
    ASSERT_TRUE(locked);
    EXPECT_STREQ(locked.attribute("data-kind").as_string(), "CheckBox");
    // The caption is expected as the last child of the control's group, after the tick.
    EXPECT_NE(std::string(locked.last_child().child_value()).find("Locked"), std::string::npos);
    EXPECT_EQ(locked.select_nodes("text").size(), 2u);  // the tick and the caption
    EXPECT_TRUE(doc.select_node("//g[@data-name='cmdCancel']/text[.='Cancel']"));
    // Looking at a window is no action of the user's: the journal does not show it.
    for (const auto& e : reference::TheJournal().OfKind("UserAction")) EXPECT_NE(e["action"], "render");
    std::filesystem::remove_all(dir);
}

// Sends a text with markup characters, a control character and a stray byte through a whole sheet.
// The markup characters come back unchanged after parsing, while \x01 and \xff each come back as
// U+FFFD.
TEST_F(RenderTest, TextsThatXmlCannotCarryAreShownAsReplacementCharacters) {
    auto title = CastRef<reference::RefTextBox>(host.app->FindObject("Sheet title"));
    title->text = std::string("a<b & \x01 \xff") + "\"";
    const auto texts = Texts(RenderSheet(host, host.app->activeDocument));
    EXPECT_EQ(texts.at("Sheet title"), "a<b & \xEF\xBF\xBD \xEF\xBF\xBD\"");
}

// Every text a picture holds is one an XML reader takes: what XML 1.0 has no character for becomes U+FFFD.
TEST(XmlTextTest, WritesOnlyWhatXmlCanRead) {
    // The three UTF-8 bytes of U+FFFD.
    const std::string r = "\xEF\xBF\xBD";
    // Pairs of input and expected output. A tab stays, but a line feed and a carriage return are
    // each replaced. The surrogate and the value past U+10FFFF give one replacement for the whole
    // sequence, the overlong forms one for each byte. After the broken lead byte \xE9 the letter t
    // must survive.
    const std::pair<std::string, std::string> cases[] = {
        {"a < b & \"c\" > d", "a &lt; b &amp; &quot;c&quot; &gt; d"},
        {"tab\there", "tab\there"},
        {"\x01\n\r", r + r + r},
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // é € and an emoji stay
        {"\xEF\xBF\xBE|\xEF\xBF\xBF", r + "|" + r},                     // U+FFFE, U+FFFF
        {"\xED\xA0\x80", r},                                            // a surrogate
        {"\xC0\xBC", r + r},                                             // an overlong "<": neither byte is a character
        {"\xE0\x80\xBC", r + r + r},                                    // another overlong "<"
        {"\xF4\x90\x80\x80", r},                                        // past U+10FFFF
        {"\xE9t\xC3", r + "t" + r},                                      // Latin-1 bytes, a cut sequence
        {"\xEF\xB7\x90", "\xEF\xB7\x90"},                                // U+FDD0 is XML's
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(XmlText(text), expected) << testing::PrintToString(text);
}

// The message must start with the picture's path and then name the missing folder. FAIL reports
// the case in which nothing is thrown at all.
TEST_F(RenderTest, AnUnwritablePictureIsAnInputErrorNamingIt) {
    try {
        WritePicture("/no/such/folder/p.svg", "<svg/>");
        FAIL() << "no error";
    } catch (const reference::InputError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "/no/such/folder/p.svg: cannot write the picture: the folder /no/such/folder does not exist");
    }
}

}  // namespace
}  // namespace ru380labels::labelhost
