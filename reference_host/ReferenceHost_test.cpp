#include "RU380Labels/reference_host/ReferenceHost.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/SmallMap.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::reference {
namespace {

class ReferenceHostTest : public HostTest {
protected:
    void SetUp() override {
        doc = host.AddDocument("PID-1", "D1");
        other = host.AddDocument("PID-2", "D2");
        auto sheet = host.AddSheet(doc, "Sheet 1");
        label = host.AddLabel(sheet, "L1", "LBL-1");
        FieldState f;
        f.id = "F1";
        f.dataType = 5;
        f.values["1"] = Variant(1.5);
        host.AddFieldTextBox(label, f, Box{0, 0, 10, 5});
        host.RecordOf(doc)->defaultCase = "1";
        record = host.RecordOf(label);
        field = TryCastRef<RefFieldRecord>(record->FieldRecord("F1"));
        TheJournal().Clear();
    }
    Ref<RefDocument> doc, other;
    Ref<RefSymbol> label;
    Ref<RefItemRecord> record;
    Ref<RefFieldRecord> field;
};

TEST_F(ReferenceHostTest, CommittedBatchChangesStoredDataAndUncommittedDoesNot) {
    auto tx = CastRef<host::DocumentTransaction>(host.server->objectMap->Item(doc));
    field->Edit().values["1"] = Variant(2.5);
    Variant unused;
    tx->Begin();
    tx->AddChange(field, unused);
    EXPECT_TRUE(field->Stored().values["1"] == Variant(1.5)) << "not before the commit";
    tx->Commit();
    EXPECT_TRUE(field->Stored().values["1"] == Variant(2.5));
    EXPECT_EQ(TheJournal().Kinds(),
              (std::vector<std::string>{"Batch.Begin", "Batch.AddChange", "Batch.Commit", "Change.Applied"}));
    EXPECT_EQ(TheJournal().OfKind("Change.Applied")[0]["change"], "label LBL-1 field F1");
}

TEST_F(ReferenceHostTest, ChangeWithoutBatchIsAppliedAtOnce) {
    auto tx = CastRef<host::DocumentTransaction>(host.server->objectMap->Item(doc));
    field->Edit().values["1"] = Variant(9.0);
    Variant unused;
    tx->AddChange(field, unused);
    EXPECT_TRUE(field->Stored().values["1"] == Variant(9.0));
}

// A batch begun and never committed (the sender failed in between) is dropped when the next one
// begins or when the editor's call returns; a change after that, outside any batch, is applied.
TEST_F(ReferenceHostTest, ABatchNeverCommittedIsDroppedAndSwallowsNothingLater) {
    auto tx = CastRef<host::DocumentTransaction>(host.server->objectMap->Item(doc));
    Variant unused;
    const auto dropped = [] {
        std::vector<std::string> d;
        for (const auto& e : TheJournal().OfKind("Batch.Dropped")) d.push_back(e["document"] + " " + e["changes"]);
        return d;
    };
    field->Edit().values["1"] = Variant(2.5);
    tx->Begin();
    tx->AddChange(field, unused);
    tx->Begin();  // a new batch: the first is dropped unapplied
    EXPECT_EQ(dropped(), (std::vector<std::string>{"PID-1 1"}));
    tx->Commit();
    EXPECT_TRUE(field->Stored().values["1"] == Variant(1.5));

    TheJournal().Clear();
    {
        EditorCall event;
        {
            EditorCall nested;  // a modal window's event inside it
            tx->Begin();
            tx->AddChange(field, unused);
        }
        EXPECT_TRUE(dropped().empty()) << "still inside the editor's call";
    }
    EXPECT_EQ(dropped(), (std::vector<std::string>{"PID-1 1"}));
    field->Edit().values["1"] = Variant(3.5);
    tx->AddChange(field, unused);
    EXPECT_TRUE(field->Stored().values["1"] == Variant(3.5)) << "applied at once, not held in the dropped batch";
    EXPECT_EQ(TheJournal().OfKind("Change.Applied").size(), 1u);
}

// A structured request is refused whole when a value cannot travel in XML 1.0: never cut at a NUL,
// never written with a character reference XML 1.0 does not allow; nothing reaches the server.
TEST_F(ReferenceHostTest, StructuredRequestRefusesValuesXmlCannotCarry) {
    std::string seen;
    host.server->dataServices->components["Probe"] = [&](const std::string&, const std::string& request) {
        seen = request;
        return std::string("<ok/>");
    };
    const std::pair<std::string, const char*> cases[] = {
        {std::string("A\0B", 3), "Parameter Value: The value holds control character 0, which XML cannot carry"},
        {"bell\x07", "Parameter Value: The value holds control character 7, which XML cannot carry"},
        {"\xFF", "Parameter Value: The value is no UTF-8 text (byte 0xFF at 0), which XML cannot carry"},
        {"tab\tand \"quotes\" & <more>", nullptr},
    };
    for (const auto& [value, refusal] : cases) {
        SCOPED_TRACE(value);
        seen.clear();
        auto call = host.server->dataServices->NewDataServiceCall();
        call->Component("Probe");
        call->Method("Probe::Echo");
        call->BeginRequest();
        call->OpenElement("Echo");
        if (refusal) {
            try {
                call->AddParameter("Value", Variant(value));
                ADD_FAILURE() << "accepted";
            } catch (const Failure& f) {
                EXPECT_EQ(f.Description(), refusal);
            }
            continue;
        }
        call->AddParameter("Value", Variant(value));
        call->CloseElement("Echo");
        call->Execute(0);
        pugi::xml_document back;
        ASSERT_TRUE(back.load_string(seen.c_str())) << seen;
        EXPECT_EQ(std::string(back.document_element().attribute("Value").value()), value) << seen;
    }
}

TEST_F(ReferenceHostTest, ReadOnlyDocumentRefusesChanges) {
    host.RecordOf(doc)->readOnly = true;
    auto tx = CastRef<host::DocumentTransaction>(host.server->objectMap->Item(doc));
    Variant unused;
    tx->Begin();
    EXPECT_THROW(tx->AddChange(field, unused), Failure);
    EXPECT_THROW(tx->AddChange(Ref<IObject>(), unused), Failure);
}

TEST_F(ReferenceHostTest, SetCaseReachesTheLabelOnCommit) {
    auto labelRecord = CastRef<host::LabelRecord>(host.server->objectMap->Item(label));
    EXPECT_EQ(labelRecord->SourceCaseId(), "1");  // the document's default case
    labelRecord->SetCase("2");
    auto tx = CastRef<host::DocumentTransaction>(host.server->objectMap->Item(doc));
    Variant unused;
    tx->Begin();
    tx->AddChange(labelRecord, unused);
    tx->Commit();
    EXPECT_EQ(record->caseId, "2");
    EXPECT_EQ(labelRecord->SourceCaseId(), "2");
}

TEST_F(ReferenceHostTest, EventHandlingAnswersItsPreviousState) {
    auto events = host.server->EventHandling();
    EXPECT_TRUE(events->SetEnabled(false));
    EXPECT_FALSE(events->SetEnabled(false));
    EXPECT_FALSE(events->SetEnabled(true));
    EXPECT_TRUE(events->SetEnabled(true));
    ASSERT_EQ(TheJournal().OfKind("EventHandling").size(), 4u);
}

TEST_F(ReferenceHostTest, ObjectMapAndLateBoundMembers) {
    EXPECT_TRUE(host.server->objectMap->Item(Ref<IObject>()).IsNothing());
    auto item = CastRef<host::ItemRecord>(host.server->objectMap->Item(label));
    EXPECT_EQ(item->Kind(), host::kKindLabel);
    EXPECT_EQ(item->ServerId(), "LBL-1");
    EXPECT_EQ(item->Graphic().Identity(), label.Identity());
    auto textBox = label->Children()[0];
    EXPECT_TRUE(host.server->objectMap->Item(textBox).IsNothing());
    try {
        textBox->DrawingObjects();
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number(), err::NotSupported);
    }
    // The document record serves as both of its interfaces.
    auto record = host.server->objectMap->Item(doc);
    EXPECT_EQ(CastRef<host::DocumentRecord>(record)->Id(), "D1");
    EXPECT_TRUE(TryCastRef<host::ItemRecord>(record).IsNothing());
    EXPECT_THROW(CastRef<host::ItemRecord>(record), Failure);
}

// Attributes remember where their value is: one handed out keeps reading its own value live as
// values are added after it, and raises once its set is gone.
TEST_F(ReferenceHostTest, AttributesReadTheirOwnValueLiveAndRaiseOnceTheSetIsGone) {
    auto textBox = label->Children()[0];
    auto set = textBox->AttributeSets()->Item("_SmartText");
    auto filter = set->Item("ItemFilter");
    auto id = set->Item("Id");
    EXPECT_EQ(filter->Value(), Variant("Field"));
    EXPECT_EQ(id->Value(), Variant("F1"));
    auto* refSet = dynamic_cast<RefAttributeSet*>(set.get());
    ASSERT_NE(refSet, nullptr);
    refSet->values["Extra"] = Variant(int32_t{7});
    refSet->values["Id"] = Variant("F2");
    EXPECT_EQ(set->Item("Extra")->Value(), Variant(int32_t{7}));
    EXPECT_EQ(id->Value(), Variant("F2"));
    EXPECT_EQ(filter->Value(), Variant("Field"));
    EXPECT_EQ(set->Item("Id").get(), id.get()) << "one attribute object per value";
    try {
        set->Item("Missing");
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number(), err::SubscriptOutOfRange);
    }

    auto loose = MakeRef<RefAttributeSet>();
    loose->values["A"] = Variant("a");
    auto attribute = loose->Item("A");
    loose.Release();
    try {
        attribute->Value();
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number(), err::SubscriptOutOfRange);
        EXPECT_EQ(f.Source(), "Attribute");
    }
}

// A set whose attributes are first asked for when it holds more values than its attribute block
// keeps inside gives each name its own value, those beside the block included, and the same object
// for a name asked again.
TEST(RefAttributeSetTest, EveryValueOfALargerSetHasItsOwnAttribute) {
    auto set = MakeRef<RefAttributeSet>();
    set->values = {{"A", Variant("a")}, {"B", Variant(int32_t{2})}, {"C", Variant("c")}, {"D", Variant(4.5)}};
    const std::vector<std::pair<std::string, Variant>> expected{{"D", Variant(4.5)}, {"A", Variant("a")},
                                                                {"C", Variant("c")}, {"B", Variant(int32_t{2})}};
    for (const auto& [name, value] : expected) EXPECT_EQ(set->Item(name)->Value(), value) << name;
    EXPECT_EQ(set->Item("C").get(), set->Item("C").get());
    EXPECT_NE(set->Item("C").get(), set->Item("D").get());
    set->values["E"] = Variant("e");
    EXPECT_EQ(set->Item("E")->Value(), Variant("e"));
    EXPECT_EQ(set->Item("D")->Value(), Variant(4.5));
}

// A part answers its symbol's document and the symbol as its parent; one that outlives its symbol
// (held elsewhere) keeps the document the symbol was on and names no parent any more. An object
// on a sheet has its own document and no parent.
TEST_F(ReferenceHostTest, APartKeepsItsDocumentWhenItsSymbolIsGone) {
    Ref<RefDrawingObject> part = label->Children()[0];
    auto sheet = doc->sheets[0];
    auto loose = host.AddTextBox({}, host.AddSheet(other, "Sheet 2"), "Note", "a note", Box{});
    EXPECT_EQ(part->Document().Identity(), doc.Identity());
    EXPECT_EQ(part->Parent().Identity(), label.Identity());
    EXPECT_EQ(CastRef<host::TextBox>(part)->Symbol().Identity(), label.Identity());
    EXPECT_EQ(loose->Document().Identity(), other.Identity());
    EXPECT_TRUE(loose->Parent().IsNothing());

    std::weak_ptr<RefSymbol> symbol = label.shared();
    label.Release();
    record.Release();
    sheet->objects->items.clear();
    host.server->objectMap = MakeRef<RefObjectMap>();
    host.server->itemRecords.clear();
    ASSERT_TRUE(symbol.expired()) << "the part alone is held";
    EXPECT_EQ(part->Document().Identity(), doc.Identity());
    EXPECT_TRUE(part->Parent().IsNothing());
    EXPECT_TRUE(CastRef<host::TextBox>(part)->Symbol().IsNothing());
    EXPECT_EQ(host.DocumentOf(part).get(), doc.get());
}

// With nothing planned a fault point only counts; a plan, member counting and a member plan each
// make it watch again, and disarming stops all three.
TEST_F(ReferenceHostTest, FaultPointsCountAlwaysAndFailOnlyAsPlanned) {
    auto& faults = TheFaults();
    faults.Disarm();
    for (int i = 0; i < 3; ++i) host.app->Prompt();
    EXPECT_EQ(faults.Calls(), 3u);
    EXPECT_FALSE(faults.Reached());

    faults.CountMembers(true);
    host.app->Prompt();
    host.app->ActiveDocument();
    host.app->Prompt();
    EXPECT_EQ(faults.CallsOf("RADApplication.Prompt"), 2u);
    EXPECT_EQ(faults.CallsOf("RADApplication.ActiveDocument"), 1u);
    faults.CountMembers(false);

    faults.FailMemberCall("RADApplication.ActiveDocument", 2, Failure(5, "test", "second"));
    host.app->ActiveDocument();
    host.app->Prompt();
    EXPECT_THROW(host.app->ActiveDocument(), Failure);
    EXPECT_TRUE(faults.MemberReached());

    faults.Disarm();
    faults.FailCall(2);
    host.app->Prompt();
    EXPECT_THROW(host.app->Prompt(), Failure);
    EXPECT_EQ(faults.ReachedMember(), "RADApplication.Prompt");
    faults.Disarm();
    for (int i = 0; i < 4; ++i) host.app->Prompt();
    EXPECT_EQ(faults.Calls(), 4u);
    EXPECT_FALSE(faults.MemberReached());
    EXPECT_TRUE(faults.MemberCalls().empty());
}

// Members are counted by name: one name at two addresses is one member, and an address whose
// text changes between calls counts each name apart, counts asked for in between or not.
TEST(FaultPlanCounts, CountByNameWhereverTheNameIsHeld) {
    FaultPlan plan;
    plan.CountMembers(true);
    char first[] = "Sheet.Name";
    char second[] = "Sheet.Name";
    plan.Point(first);
    plan.Point(second);
    plan.Point("Sheet.Name");
    EXPECT_EQ(plan.CallsOf("Sheet.Name"), 3u);
    std::strcpy(first, "Sheet.Kind");
    plan.Point(first);
    plan.Point(first);
    std::strcpy(first, "Sheet.Name");
    plan.Point(first);
    std::strcpy(second, "Sheet.Type");
    plan.Point(second);
    const std::map<std::string, uint64_t> expected = {{"Sheet.Kind", 2}, {"Sheet.Name", 4}, {"Sheet.Type", 1}};
    EXPECT_EQ(plan.MemberCalls(), expected);
    EXPECT_EQ(plan.Calls(), 7u);
    plan.CountMembers(false);
    plan.Point(first);
    EXPECT_TRUE(plan.MemberCalls().empty());
    plan.CountMembers(true);
    plan.Point(second);
    EXPECT_EQ(plan.MemberCalls(), (std::map<std::string, uint64_t>{{"Sheet.Type", 1}}));
}

// Names are compared a word at a time: names of every length that differ in one place only are
// told apart, wherever that place is, whether the entries are inside the list or on the heap.
template <class Map>
void TellsNamesApart() {
    for (size_t length = 1; length <= 24; ++length) {
        const std::string name(length, 'a');
        Map map;
        map[name] = 1;
        for (size_t place = 0; place < length; ++place) {
            std::string other = name;
            other[place] = 'b';
            EXPECT_EQ(map.count(other), 0u) << "length " << length << ", differing at " << place;
            EXPECT_EQ(map.IndexOf(other), Map::npos);
            map[other] = static_cast<int>(place) + 2;
        }
        EXPECT_EQ(map.at(name), 1) << "length " << length;
        EXPECT_EQ(map.size(), length + 1);
        EXPECT_EQ(map.IndexOf(name), 0u);
    }
    Map empty;
    empty[""] = 3;
    EXPECT_EQ(empty.at(""), 3);
    EXPECT_EQ(empty.count("a"), 0u);
}

TEST(SmallMapNames, NamesDifferingInOnePlaceAreToldApartAtEveryLength) {
    TellsNamesApart<NamedList<int, 1>>();
    TellsNamesApart<NamedList<int, 2>>();
}

// The entries past those kept inside the list move to the heap together, each keeping its place,
// its name and its value; a name is kept once however many lists hold it.
TEST(SmallMapNames, EntriesKeepTheirPlacesWhenTheyMoveOutOfTheList) {
    NamedList<std::string, 2> list;
    const std::vector<std::string> names{"ItemFilter", "Id", "Extra", "Fourth", "Fifth", "a long name past sixteen"};
    for (size_t i = 0; i < names.size(); ++i) {
        list[names[i]] = "value " + std::to_string(i);
        for (size_t j = 0; j <= i; ++j) {
            EXPECT_EQ(list.IndexOf(names[j]), j) << "after " << i + 1 << " entries";
            EXPECT_EQ(list.ValueAt(j), "value " + std::to_string(j));
        }
    }
    EXPECT_EQ(list.emplace("Id", "other").second, false);
    EXPECT_EQ(list.at("Id"), "value 1");
    EXPECT_THROW(list.at("Missing"), std::out_of_range);
    std::vector<std::string> inOrder;
    for (const auto& [name, value] : list) inOrder.push_back(name);
    EXPECT_EQ(inOrder, names);
    NamedList<int, 1> other;
    other["Id"] = 1;
    EXPECT_EQ(&other.begin()->first.str(), &list.find("Id")->first.str()) << "one copy of each name";
}

TEST_F(ReferenceHostTest, ServiceCallsReachTheirComponent) {
    host.server->dataServices->components["Echo.Main"] = [](const std::string& method, const std::string& request) {
        if (method == "Refuse") Raise(-1, "Echo.Main", "refused");
        return method + ":" + request;
    };
    auto call = host.server->DataServices()->NewDataServiceCall();
    call->Component("Echo.Main");
    call->Method("Say");
    call->Mode(0);
    call->BeginRequest();
    call->OpenElement("Ask");
    call->AddParameter("Who", Variant("a \"b\" & <c>"));
    call->CloseElement("Ask");
    call->Execute(0);
    EXPECT_EQ(call->Response(), "Say:<Ask Who=\"a &quot;b&quot; &amp; &lt;c>\"/>");
    call->Method("Refuse");
    EXPECT_THROW(call->Execute(0), Failure);
    call->Component("Nobody.Main");
    EXPECT_THROW(call->Execute(0), Failure);
    EXPECT_EQ(TheJournal().OfKind("ServiceCall").size(), 3u);
    EXPECT_EQ(TheJournal().OfKind("ServiceRejected").size(), 2u);
}

TEST_F(ReferenceHostTest, ScriptedUserAnswersMessageBoxes) {
    auto& p = *host.platform;
    EXPECT_EQ(p.MsgBox("Note", host::mb::OKOnly | host::mb::Information, "T"), host::mb::AnswerOK);
    EXPECT_FALSE(p.ScriptFailed());
    p.Queue("MsgBox", {"answer", "", "No"});
    EXPECT_EQ(p.MsgBox("Sure?", host::mb::YesNo, "T"), host::mb::AnswerNo);
    EXPECT_EQ(p.MsgBox("Sure?", host::mb::YesNo, "T"), host::mb::AnswerNo);  // unanswered
    EXPECT_TRUE(p.ScriptFailed());
    ASSERT_EQ(TheJournal().OfKind("MsgBox").size(), 3u);
    EXPECT_EQ(TheJournal().OfKind("MsgBox")[0]["style"], "64");
}

// A window that closes once it has been told "press OK".
class Window : public host::IModalWindow {
public:
    std::string WindowName() const override { return "frmTiny"; }
    std::string Caption() const override { return "Tiny"; }
    bool IsModalOpen() const override { return open; }
    void UserAction(const std::string& action, const std::string& control, const std::string&) override {
        actions.push_back(action + " " + control);
        if (action == "close" || (action == "press" && control == "cmdOK")) open = false;
        else if (action == "press") Raise(err::InvalidProcedureCall, "frmTiny", "frmTiny has no control " + control);
    }
    bool open = true;
    std::vector<std::string> actions;
};

TEST_F(ReferenceHostTest, ModalWindowsRunOnTheScriptAndNeverHang) {
    auto& p = *host.platform;
    Window answered;
    p.Queue("frmTiny", {"press", "cmdNope", ""});
    p.Queue("frmTiny", {"press", "cmdOK", ""});
    p.RunModal(answered, 0);
    EXPECT_FALSE(answered.open);
    EXPECT_EQ(answered.actions, (std::vector<std::string>{"press cmdNope", "press cmdOK"}));
    ASSERT_EQ(p.ScriptFailures().size(), 1u);  // the unknown control
    p.ClearScript();

    Window forgotten;
    p.RunModal(forgotten, 0);
    EXPECT_FALSE(forgotten.open);
    ASSERT_TRUE(p.ScriptFailed());
    EXPECT_NE(p.ScriptFailures()[0].find("left open"), std::string::npos);
}

TEST_F(ReferenceHostTest, ClockAdvancesOnlyBySleeping) {
    auto& p = *host.platform;
    const uint32_t t0 = p.GetTickCount();
    EXPECT_EQ(p.GetTickCount(), t0);
    p.Sleep(250);
    EXPECT_EQ(p.GetTickCount(), t0 + 250);
    EXPECT_EQ(p.TwipsPerPixelX(), 15);

    // The 32-bit count wraps after 49.7 days; the 64-bit one goes on.
    p.tick = (uint64_t{1} << 32) - 100;
    p.Sleep(250);
    EXPECT_EQ(p.GetTickCount(), 150u);
    EXPECT_EQ(p.GetTickCount64(), (uint64_t{1} << 32) + 150);
}

TEST_F(ReferenceHostTest, SweepCountsTheFaultPointsOfAScenario) {
    // Three calls on the editor: a sweep makes three failing runs and a fourth that completes.
    std::vector<std::string> failedAt;
    const auto r = Sweep([&](uint64_t) {
        try {
            host.app->Prompt("one");
            host.app->ActiveDocument();
            host.app->Interactive(true);
        } catch (const Failure& f) {
            failedAt.push_back(f.Source());
        }
    });
    EXPECT_EQ(r.runs, 4u);
    EXPECT_EQ(r.faultPoints, 3u);
    EXPECT_EQ(failedAt, (std::vector<std::string>{"RADApplication.Prompt", "RADApplication.ActiveDocument",
                                                  "RADApplication.Interactive"}));
}

TEST_F(ReferenceHostTest, SheetWindowMapsModelToScreenAndBack) {
    auto w = host.AddWindow(doc, 7001);
    w->width = 800;
    w->height = 600;
    w->scale = 2;
    w->originX = 10;
    w->originY = 20;
    host.platform->windowOrigins[7001] = {300, 150};
    int32_t px = 0, py = 0;
    w->ModelToWindow(40, 50, px, py);
    EXPECT_EQ(px, 60);             // (40 - 10) * 2
    EXPECT_EQ(py, 600 - 60);       // y grows downwards from the bottom edge
    double x = 0, y = 0;
    w->WindowToModel(px, py, x, y);
    EXPECT_DOUBLE_EQ(x, 40);
    EXPECT_DOUBLE_EQ(y, 50);
    auto& p = *host.platform;
    const auto screen = p.ClientToScreen(w->hWnd(), {px, py});
    EXPECT_EQ(screen.x, 360);
    EXPECT_EQ(screen.y, 690);
    const auto client = p.ScreenToClient(w->hWnd(), screen);
    EXPECT_EQ(client.x, px);
    EXPECT_EQ(client.y, py);
    // A window of unknown handle sits at the screen's origin; far points stay in range.
    EXPECT_EQ(p.ClientToScreen(1, {5, 6}).x, 5);
    EXPECT_EQ(p.ClientToScreen(7001, {INT32_MAX, INT32_MIN}).x, INT32_MAX);
    EXPECT_EQ(p.ScreenToClient(7001, {INT32_MAX, INT32_MIN}).y, INT32_MIN);
    w->ModelToWindow(1e300, -1e300, px, py);
    EXPECT_EQ(px, INT32_MAX);
    EXPECT_EQ(py, INT32_MAX);
}

TEST_F(ReferenceHostTest, WindowOfAnotherKindHasNoSheetMembers) {
    auto w = host.AddWindow(doc, 0);
    w->type = 12345;
    EXPECT_EQ(w->Type(), 12345);
    int32_t px = 0, py = 0;
    double x = 0, y = 0;
    const std::function<void()> members[] = {
        [&] { w->ModelToWindow(1, 1, px, py); }, [&] { w->WindowToModel(1, 1, x, y); },
        [&] { w->Width(); },                    [&] { w->Height(); },
        [&] { w->hWnd(); },
    };
    for (const auto& member : members) {
        try {
            member();
            ADD_FAILURE() << "a sheet member answered";
        } catch (const Failure& f) {
            EXPECT_EQ(f.Number(), err::NotSupported);
        }
    }
}

TEST_F(ReferenceHostTest, LocatesTheTopmostTextBoxUnderThePoint) {
    auto sheet = doc->sheets[0];
    auto upper = host.AddTextBox(label, sheet, "L1.note", "note", Box{5, 2, 10, 5});  // overlaps F1, drawn later
    auto loose = host.AddTextBox({}, sheet, "free", "free", Box{100, 100, 4, 4});
    EXPECT_EQ(host.app->LocateAt(1, 1).Identity(), label->Children()[0].Identity());
    EXPECT_EQ(host.app->LocateAt(6, 3).Identity(), upper.Identity());
    EXPECT_EQ(host.app->LocateAt(104, 104).Identity(), loose.Identity());  // edges count
    EXPECT_TRUE(host.app->LocateAt(50, 50).IsNothing());
    host.Activate(other);  // a document without sheets
    EXPECT_TRUE(host.app->LocateAt(1, 1).IsNothing());
}

// A form that accepts only the graphics it is told to, and records what each event carried.
class Picker : public host::MouseControlEvents {
public:
    void MoveLocateValidation(const Ref<host::DrawingObject>& g, bool& bValid) override {
        offered.push_back(g.Identity());
        if (!accept) bValid = false;
    }
    void MouseUp(const host::MouseEventArgs& a) override { carried.push_back(a.Graphic.Identity()); }
    bool accept = true;
    std::vector<const void*> offered, carried;
};

TEST_F(ReferenceHostTest, MouseControlCarriesOnlyTheGraphicTheFormAccepted) {
    auto mouse = host.NewMouseControl();
    Picker form;
    bool accepted = false;
    EXPECT_FALSE(mouse->RaiseLocated("MouseUp", {}, label->Children()[0], accepted));  // nobody listens
    mouse->Advise(&form);
    const Ref<host::DrawingObject> textBox = label->Children()[0];
    EXPECT_TRUE(mouse->RaiseLocated("MouseUp", {}, textBox, accepted));
    EXPECT_TRUE(accepted);
    form.accept = false;
    mouse->RaiseLocated("MouseUp", {}, textBox, accepted);
    EXPECT_FALSE(accepted);
    mouse->RaiseLocated("MouseUp", {}, {}, accepted);  // nothing located: nothing to validate
    EXPECT_EQ(form.offered, (std::vector<const void*>{textBox.Identity(), textBox.Identity()}));
    EXPECT_EQ(form.carried, (std::vector<const void*>{textBox.Identity(), nullptr, nullptr}));
    EXPECT_EQ(TheJournal().OfKind("LocateAnswer").size(), 2u);
}

}  // namespace
}  // namespace ru380labels::reference

namespace ru380labels::reference {
namespace {

TEST(ReferencePlatformFiles, OnlyFilesAreFound) {
    char dir[] = "/tmp/ru380-files-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    std::filesystem::create_directory(folder + "/Symbols");
    { std::ofstream(folder + "/Symbols/pump.sym") << "x"; }
    ReferencePlatform p;
    EXPECT_TRUE(p.FindFiles(folder + "\\Symbols\\*.sym"));
    EXPECT_TRUE(p.FindFiles(folder + "/Symbols/pump.sym"));
    EXPECT_FALSE(p.FindFiles(folder + "\\Symbols"));
    EXPECT_TRUE(p.FindFiles(folder + "\\Symbols\\"));  // a folder and a separator: the files in it
    EXPECT_FALSE(p.FindFiles(folder + "\\"));             // holds a folder only
    EXPECT_FALSE(p.FindFiles(folder + "\\Symbols\\*.dwg"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ru380labels::reference
