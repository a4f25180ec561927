// What the editor draws of labels the data server hides and shows.
#include <gtest/gtest.h>

#include "RU380Labels/reference_host/DiagramService.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::reference {
namespace {

// Document D1 has one sheet with two labels, each holding a text box for its TAG field; D2 is
// there only as another document to hide on. The tests hide and show labels through data service
// calls.
class VisibilityTest : public HostTest {
protected:
    VisibilityTest() {
        JournalMute mute;
        doc = host.AddDocument("PID-1", "D1");
        host.AddDocument("PID-2", "D2");
        // The same key "1" is used for the field values below and in CommitTag.
        host.RecordOf(doc)->defaultCase = "1";
        sheet = host.AddSheet(doc, "Sheet 1");
        double y = 0;
        for (const char* name : {"L1", "L2"}) {
            auto label = host.AddLabel(sheet, name, std::string("LBL-") + name);
            FieldState f;
            f.id = "TAG";
            f.values["1"] = Variant(std::string("P-") + name);
            boxes.push_back(host.AddFieldTextBox(label, f, Box{0, y, 10, 5}));
            y += 10;
            labels.push_back(label);
        }
        host.RenderDocument(doc);
    }
    void Call(const std::string& method, const std::string& request) {
        auto call = host.server->dataServices->NewDataServiceCall();
        call->Component(kDiagramComponentName);
        call->Method(method);
        call->Request(request);
        call->Execute(0);
    }
    // Always hides LBL-L1; only the document named in the request varies.
    void Hide(const char* document) {
        Call("DwgAppDiagram::HideLabels", std::string("<HideLabels DocumentId=\"") + document +
                                              "\"><Label ServerReference=\"LBL-L1\"/></HideLabels>");
    }
    // Changes the label's tag and commits it on its document.
    void CommitTag(const std::string& value) {
        auto field = TryCastRef<RefFieldRecord>(host.RecordOf(labels[0])->FieldRecord("TAG"));
        field->Edit().values["1"] = Variant(value);
        // The change is added between Begin and Commit. Nothing is rendered here, so the test
        // chooses when to redraw.
        auto tx = CastRef<host::DocumentTransaction>(host.server->objectMap->Item(doc));
        Variant unused;
        tx->Begin();
        tx->AddChange(field, unused);
        tx->Commit();
    }
    // The fence from (-1, -1) to (20, 20) encloses both labels, so the count falls only when one
    // is hidden.
    int Located() {
        double x2 = 20, y2 = 20;
        Ref<host::FenceResult> result;
        sheet->FenceLocate(-1, -1, x2, y2, false, {}, result);
        return result->Graphics()->Count();
    }
    Ref<RefDocument> doc;
    Ref<RefSheet> sheet;
    std::vector<Ref<RefSymbol>> labels;
    std::vector<Ref<RefTextBox>> boxes;
};

TEST_F(VisibilityTest, AHiddenLabelIsNeitherDrawnNorLocatedNorRedrawn) {
    ASSERT_EQ(boxes[0]->text, "P-L1");
    Hide("D2");  // hidden on another document: still drawn here
    EXPECT_EQ(sheet->DrawingObjects()->Count(), 2);
    Hide("D1");
    EXPECT_TRUE(host.IsHidden(labels[0]));
    const auto drawn = sheet->DrawingObjects();
    ASSERT_EQ(drawn->Count(), 1);
    // Item counts from 1. The cast brings the label to the base type the collection returns, so
    // both pointers compare as the same type.
    EXPECT_EQ(drawn->Item(1).get(), static_cast<host::DrawingObject*>(labels[1].get()));
    EXPECT_EQ(Located(), 1);
    EXPECT_TRUE(host.app->LocateAt(1, 1).IsNothing());
    // The tag changes while the label is hidden. Rendering must keep the old text, and ShowLabels
    // must then bring in the new one without another call to RenderDocument.
    CommitTag("P-99");
    host.RenderDocument(doc);
    EXPECT_EQ(boxes[0]->text, "P-L1") << "a hidden label is not redrawn";
    Call("DwgAppDiagram::ShowLabels", "<ShowLabels DocumentId=\"D1\"><Label ServerReference=\"LBL-L1\"/></ShowLabels>");
    EXPECT_EQ(boxes[0]->text, "P-99") << "shown again, it is drawn from its current data";
    EXPECT_EQ(sheet->DrawingObjects()->Count(), 2);
    EXPECT_EQ(Located(), 2);
    // The point (1, 1) lies in the first box, which found nothing while the label was hidden.
    EXPECT_EQ(host.app->LocateAt(1, 1).get(), boxes[0].get());
}

}  // namespace
}  // namespace ru380labels::reference
