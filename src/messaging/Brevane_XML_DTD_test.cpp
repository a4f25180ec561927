/*
 * Measures a table of XML names, and the class that answers them, against three hand-written
 * references: the names in order, the values that break the naming rule, and the names answered as
 * a Variant. The first three tests walk kEntries against these references; the last calls the
 * members through the name-list macro and compares them with what Find returns. A change to the
 * vocabulary therefore has to reach the references and the expected counts too.
 */
#include "RU380Labels/messaging/Brevane_XML_DTD.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <type_traits>
#include <vector>

namespace ru380labels {
namespace {

// The vocabulary as the diagram services document it, in alphabetical order.
const char* const kDocumentedNames =
    "sAbortError sAlignment sAll sAngle sAnnotationElement sAnnotationRef sAntiClockwise "
    "sApplicationId sArc2d sArrow sAssemblyReference sAttach sAttachedTo sBasedOnDoc sBaseStyle "
    "sBlue sBold sBorderStyle sBorderWidth sBottom sCaseDifferent sCategory sCheck sCheckNum "
    "sCheckSum sCircle2d sClientId sClockwise sCloneConstructor sClose sColor sColour sConfigure "
    "sConnectAngle sConnector sConnectorEnd sConnectorFeature sConnectorName sConnectorPoint "
    "sConnectorPointRef sConnectorReference sConnectorStart sConstruct sConstructConnectorBySplit "
    "sCopy sCopyConstructor sData sDataType sDefaultSymbol sDefinition sDelete sDerived sDeSelect "
    "sDesign sDiagramClass sDisciplines sDisplayName sDocument sDocumentation sDocumentId "
    "sDocumentName sDocumentStatus sDocumentTitle sDocumentType sEllipse2d sEllipticArc2d sEndAngle "
    "sEquipmentAnnotation sErrorCode sFalse sField sFillColour sFilterName sFlow sFlowDirection "
    "sFont sFontColour sFontSize sFormat sFrame sGap sGapFinish sGapStart sGapStyle sGreen sHeight "
    "sHeightLock sHideLabels sHighlight sHold sHoldCloud sHoldID sHoldText sHorizontal sId "
    "sIntermediatePoints sIsClosedEnum sIsReflected sIssue sIssuedPrefix sIssuedSubst sIssuedSuffix "
    "sIssuedValue sItalic sJustification sLabel sLabelSymbolId sLeader sLeft sLine2d sLineString2d "
    "sLineStyle sListHiddenLabels sLocked sLockPrivilege sMargins sMarkUp sMode sModify sModifyDoc "
    "sName sObject sOpen sOperation sOption sOptionsMethod sOrganisation sOrientation sOrthogonal "
    "sOtherDocumentId sOtherSheetConnectorId sPaper sParameter sParent sPartName sParts sPipe "
    "sPoint2d sPresentedObjectReference sPrimitive sPrimitiveIndex sPrivileges sProcessCase sRadius "
    "sRatio sRaw sRawField sRawUnitsField sReadOnly sRectangle2d sRed sRequest sRequestorClientId "
    "sRequestorMessageId sRequestType sRevisionLevel sRight sRotationAngle sRoute sScaleFactor "
    "sSchematic sSecure sSecurePrivilege sSelect sServerId sShadow sSheetConnector sSheetConnectorID "
    "sSheetConnectorName sSheetHeight sSheetSizeOption sSheetWidth sShiftX sShiftY sShowLabels sSide "
    "sSmartLabel sSolid sStartAngle sStatus sStockpile sStyle sStyleName sSubClass sSubmit sSymbol "
    "sSymbolInstance sSymbolLibrary sSymbolParameter sSymbolReference sTemplateName sTextBox "
    "sTextContent sThisDocumentOnly sThisSheetConnectorID sTransform sTrue sType sUnderlined "
    "sUnHighlight sUnidentified sUnits sUnitsField sUnitsReference sUserId sValue sValuePrefix "
    "sValueSubst sValueSuffix sVertical sView sWidth sWidthLock sWorkSpace sWorkSpaceSupportsSave sX "
    "sX1 sX2 sXc sXe sXm sXMLMessage sXMLMessageHeader sXs sY sY1 sY2 sYc sYe sYm sYs Top ";

// The properties whose value is not their name without the leading "s".
const std::map<std::string, std::string> kIrregular = {
    {"sAntiClockwise", "anticlockwise"},
    {"sCheckSum", "CheckNum"},
    {"sClockwise", "clockwise"},
    {"sColor", "Colour"},
    {"sGapFinish", "Finish"},
    {"sGapStart", "Start"},
    {"sGapStyle", "GappingStyle"},
    {"sHoldID", "HoldId"},
    {"sHoldText", "HoldReason"},
    {"sOptionsMethod", "OptionMethod"},
    {"sProcessCase", "Case"},
    {"sServerId", "ServerReference"},
    {"sUnidentified", "source as yet unidentifed"},
    {"sX", "x"},
    {"sX1", "x1"},
    {"sX2", "x2"},
    {"sXc", "cx"},
    {"sXe", "ex"},
    {"sXm", "mx"},
    {"sXs", "sx"},
    {"sY", "y"},
    {"sY1", "y1"},
    {"sY2", "y2"},
    {"sYc", "cy"},
    {"sYe", "ey"},
    {"sYm", "my"},
    {"sYs", "sy"},
    {"Top", "Top"},
};

// Checked in both directions against the inVariant flag of the entries, so a flag too many fails
// as surely as one missing.
const std::set<std::string> kInVariant = {"sIssuedPrefix", "sIssuedSubst", "sIssuedSuffix", "sIssuedValue",
                                          "sValuePrefix",  "sValueSubst",  "sValueSuffix"};

// Splits at white space. Adjacent literals are joined with nothing between them, so the blank
// before a closing quote in the name list is what keeps the last name of one line apart from the
// first of the next.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(BrevaneXmlDtd, HoldsExactlyTheDocumentedNamesInOrder) {
    const auto documented = Words(kDocumentedNames);
    // Guards the list itself before it serves as a measure: two names run together by a lost blank
    // would give 231.
    ASSERT_EQ(documented.size(), 232u);
    std::vector<std::string> table;
    for (const auto& e : Brevane_XML_DTD::kEntries) table.emplace_back(e.property);
    // Comparing whole vectors makes the order count as well, so a missing, repeated or misplaced
    // entry fails here.
    EXPECT_EQ(table, documented);
    EXPECT_EQ(Brevane_XML_DTD::Find("sTop"), nullptr) << "Top is the only name without the leading s";
    EXPECT_EQ(Brevane_XML_DTD::Find("shidelabels"), nullptr) << "names are exact";
}

TEST(BrevaneXmlDtd, ValuesAreTheNameWithoutSExceptTheIrregularOnes) {
    // A map keeps one entry for a repeated key, so the size also shows a key written twice.
    ASSERT_EQ(kIrregular.size(), 28u);
    for (const auto& e : Brevane_XML_DTD::kEntries) {
        const std::string name(e.property);
        const auto irregular = kIrregular.find(name);
        // sHideLabels is not in the map and must give HideLabels, while sXc is found there and
        // must give cx instead of Xc. Top has to be in the map, since cutting its first letter
        // would leave op.
        const std::string expected = irregular != kIrregular.end() ? irregular->second : name.substr(1);
        EXPECT_EQ(e.value, expected) << name;
    }
    // The loop above cannot notice a map key that matches no table entry, so the keys are looked
    // up the other way round.
    for (const auto& [name, value] : kIrregular) EXPECT_NE(Brevane_XML_DTD::Find(name), nullptr) << name;
}

TEST(BrevaneXmlDtd, SevenPropertiesAnswerInAVariant) {
    for (const auto& e : Brevane_XML_DTD::kEntries)
        EXPECT_EQ(e.inVariant, kInVariant.count(std::string(e.property)) > 0) << e.property;
    const Brevane_XML_DTD dtd;
    const Variant v = dtd.sIssuedPrefix();
    ASSERT_EQ(v.Type(), VarType::String);
    EXPECT_EQ(v.AsString(), "IssuedPrefix");
    EXPECT_EQ(dtd.sValueSuffix().AsString(), "ValueSuffix");
}

// Every member answers what the table says, with the right result type.
TEST(BrevaneXmlDtd, EveryMemberAnswersItsTableValue) {
    const Brevane_XML_DTD dtd;
    int checked = 0;
// Takes the expected value from the table by the member's own name and pins the exact return type
// at compile time. Find's result is dereferenced directly, so a name in the list must have a table
// entry.
#define CHECK_TEXT(name, text)                                               \
    static_assert(std::is_same_v<decltype(dtd.name()), std::string>, #name); \
    EXPECT_EQ(dtd.name(), Brevane_XML_DTD::Find(#name)->value) << #name;     \
    ++checked;
#define CHECK_VARIANT(name, text)                                                   \
    static_assert(std::is_same_v<decltype(dtd.name()), Variant>, #name);            \
    EXPECT_EQ(dtd.name().AsString(), Brevane_XML_DTD::Find(#name)->value) << #name; \
    ++checked;
    // Expands to one check for each listed name, and each adds one to the counter, so the final
    // count ties the length of the list to that of the table.
    RU380_BREVANE_XML_NAMES(CHECK_TEXT, CHECK_VARIANT)
#undef CHECK_VARIANT
#undef CHECK_TEXT
    EXPECT_EQ(checked, 232);
    // The names the label commands write and read.
    EXPECT_EQ(dtd.sServerId(), "ServerReference");
    // Two names may share one value: sColour follows the rule, sColor is irregular, and both give
    // Colour.
    EXPECT_EQ(dtd.sColour(), dtd.sColor());
    EXPECT_EQ(dtd.sCheckNum(), dtd.sCheckSum());
    EXPECT_EQ(dtd.Top(), "Top");
}

}  // namespace
}  // namespace ru380labels
