/*
 * Turns one macro list of property names and message texts into a class with one method per
 * property and a table searchable by name. The list is expanded three times with different macros
 * passed as T and V: once to count its entries, once to fill the table and once to define the
 * methods, so the three agree without upkeep. Code that knows the property calls its method; code
 * that holds the name as a string goes through Find, which scans the table. Nothing is stored per
 * object, and the table is fixed at compile time.
 */
#pragma once
// The element and attribute names of the diagram services' messages. Forms ask this table for
// every name they write or read, so the vocabulary lives in one place.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "RU380Labels/base/Variant.h"

namespace ru380labels {

// The whole vocabulary in alphabetical order of property name. T is a property returning its
// text; V one returning its text inside a variant.
#define RU380_BREVANE_XML_NAMES(T, V)                          \
    T(sAbortError, "AbortError")                               \
    T(sAlignment, "Alignment")                                 \
    T(sAll, "All")                                             \
    T(sAngle, "Angle")                                         \
    T(sAnnotationElement, "AnnotationElement")                 \
    T(sAnnotationRef, "AnnotationRef")                         \
    T(sAntiClockwise, "anticlockwise")                         \
    T(sApplicationId, "ApplicationId")                         \
    T(sArc2d, "Arc2d")                                         \
    T(sArrow, "Arrow")                                         \
    T(sAssemblyReference, "AssemblyReference")                 \
    T(sAttach, "Attach")                                       \
    T(sAttachedTo, "AttachedTo")                               \
    T(sBasedOnDoc, "BasedOnDoc")                               \
    T(sBaseStyle, "BaseStyle")                                 \
    T(sBlue, "Blue")                                           \
    T(sBold, "Bold")                                           \
    T(sBorderStyle, "BorderStyle")                             \
    T(sBorderWidth, "BorderWidth")                             \
    T(sBottom, "Bottom")                                       \
    T(sCaseDifferent, "CaseDifferent")                         \
    T(sCategory, "Category")                                   \
    T(sCheck, "Check")                                         \
    T(sCheckNum, "CheckNum")                                   \
    T(sCheckSum, "CheckNum")                                   \
    T(sCircle2d, "Circle2d")                                   \
    T(sClientId, "ClientId")                                   \
    T(sClockwise, "clockwise")                                 \
    T(sCloneConstructor, "CloneConstructor")                   \
    T(sClose, "Close")                                         \
    T(sColor, "Colour")                                        \
    T(sColour, "Colour")                                       \
    T(sConfigure, "Configure")                                 \
    T(sConnectAngle, "ConnectAngle")                           \
    T(sConnector, "Connector")                                 \
    T(sConnectorEnd, "ConnectorEnd")                           \
    T(sConnectorFeature, "ConnectorFeature")                   \
    T(sConnectorName, "ConnectorName")                         \
    T(sConnectorPoint, "ConnectorPoint")                       \
    T(sConnectorPointRef, "ConnectorPointRef")                 \
    T(sConnectorReference, "ConnectorReference")               \
    T(sConnectorStart, "ConnectorStart")                       \
    T(sConstruct, "Construct")                                 \
    T(sConstructConnectorBySplit, "ConstructConnectorBySplit") \
    T(sCopy, "Copy")                                           \
    T(sCopyConstructor, "CopyConstructor")                     \
    T(sData, "Data")                                           \
    T(sDataType, "DataType")                                   \
    T(sDefaultSymbol, "DefaultSymbol")                         \
    T(sDefinition, "Definition")                               \
    T(sDelete, "Delete")                                       \
    T(sDerived, "Derived")                                     \
    T(sDeSelect, "DeSelect")                                   \
    T(sDesign, "Design")                                       \
    T(sDiagramClass, "DiagramClass")                           \
    T(sDisciplines, "Disciplines")                             \
    T(sDisplayName, "DisplayName")                             \
    T(sDocument, "Document")                                   \
    T(sDocumentation, "Documentation")                         \
    T(sDocumentId, "DocumentId")                               \
    T(sDocumentName, "DocumentName")                           \
    T(sDocumentStatus, "DocumentStatus")                       \
    T(sDocumentTitle, "DocumentTitle")                         \
    T(sDocumentType, "DocumentType")                           \
    T(sEllipse2d, "Ellipse2d")                                 \
    T(sEllipticArc2d, "EllipticArc2d")                         \
    T(sEndAngle, "EndAngle")                                   \
    T(sEquipmentAnnotation, "EquipmentAnnotation")             \
    T(sErrorCode, "ErrorCode")                                 \
    T(sFalse, "False")                                         \
    T(sField, "Field")                                         \
    T(sFillColour, "FillColour")                               \
    T(sFilterName, "FilterName")                               \
    T(sFlow, "Flow")                                           \
    T(sFlowDirection, "FlowDirection")                         \
    T(sFont, "Font")                                           \
    T(sFontColour, "FontColour")                               \
    T(sFontSize, "FontSize")                                   \
    T(sFormat, "Format")                                       \
    T(sFrame, "Frame")                                         \
    T(sGap, "Gap")                                             \
    T(sGapFinish, "Finish")                                    \
    T(sGapStart, "Start")                                      \
    T(sGapStyle, "GappingStyle")                               \
    T(sGreen, "Green")                                         \
    T(sHeight, "Height")                                       \
    T(sHeightLock, "HeightLock")                               \
    T(sHideLabels, "HideLabels")                               \
    T(sHighlight, "Highlight")                                 \
    T(sHold, "Hold")                                           \
    T(sHoldCloud, "HoldCloud")                                 \
    T(sHoldID, "HoldId")                                       \
    T(sHoldText, "HoldReason")                                 \
    T(sHorizontal, "Horizontal")                               \
    T(sId, "Id")                                               \
    T(sIntermediatePoints, "IntermediatePoints")               \
    T(sIsClosedEnum, "IsClosedEnum")                           \
    T(sIsReflected, "IsReflected")                             \
    T(sIssue, "Issue")                                         \
    V(sIssuedPrefix, "IssuedPrefix")                           \
    V(sIssuedSubst, "IssuedSubst")                             \
    V(sIssuedSuffix, "IssuedSuffix")                           \
    V(sIssuedValue, "IssuedValue")                             \
    T(sItalic, "Italic")                                       \
    T(sJustification, "Justification")                         \
    T(sLabel, "Label")                                         \
    T(sLabelSymbolId, "LabelSymbolId")                         \
    T(sLeader, "Leader")                                       \
    T(sLeft, "Left")                                           \
    T(sLine2d, "Line2d")                                       \
    T(sLineString2d, "LineString2d")                           \
    T(sLineStyle, "LineStyle")                                 \
    T(sListHiddenLabels, "ListHiddenLabels")                   \
    T(sLocked, "Locked")                                       \
    T(sLockPrivilege, "LockPrivilege")                         \
    T(sMargins, "Margins")                                     \
    T(sMarkUp, "MarkUp")                                       \
    T(sMode, "Mode")                                           \
    T(sModify, "Modify")                                       \
    T(sModifyDoc, "ModifyDoc")                                 \
    T(sName, "Name")                                           \
    T(sObject, "Object")                                       \
    T(sOpen, "Open")                                           \
    T(sOperation, "Operation")                                 \
    T(sOption, "Option")                                       \
    T(sOptionsMethod, "OptionMethod")                          \
    T(sOrganisation, "Organisation")                           \
    T(sOrientation, "Orientation")                             \
    T(sOrthogonal, "Orthogonal")                               \
    T(sOtherDocumentId, "OtherDocumentId")                     \
    T(sOtherSheetConnectorId, "OtherSheetConnectorId")         \
    T(sPaper, "Paper")                                         \
    T(sParameter, "Parameter")                                 \
    T(sParent, "Parent")                                       \
    T(sPartName, "PartName")                                   \
    T(sParts, "Parts")                                         \
    T(sPipe, "Pipe")                                           \
    T(sPoint2d, "Point2d")                                     \
    T(sPresentedObjectReference, "PresentedObjectReference")   \
    T(sPrimitive, "Primitive")                                 \
    T(sPrimitiveIndex, "PrimitiveIndex")                       \
    T(sPrivileges, "Privileges")                               \
    T(sProcessCase, "Case")                                    \
    T(sRadius, "Radius")                                       \
    T(sRatio, "Ratio")                                         \
    T(sRaw, "Raw")                                             \
    T(sRawField, "RawField")                                   \
    T(sRawUnitsField, "RawUnitsField")                         \
    T(sReadOnly, "ReadOnly")                                   \
    T(sRectangle2d, "Rectangle2d")                             \
    T(sRed, "Red")                                             \
    T(sRequest, "Request")                                     \
    T(sRequestorClientId, "RequestorClientId")                 \
    T(sRequestorMessageId, "RequestorMessageId")               \
    T(sRequestType, "RequestType")                             \
    T(sRevisionLevel, "RevisionLevel")                         \
    T(sRight, "Right")                                         \
    T(sRotationAngle, "RotationAngle")                         \
    T(sRoute, "Route")                                         \
    T(sScaleFactor, "ScaleFactor")                             \
    T(sSchematic, "Schematic")                                 \
    T(sSecure, "Secure")                                       \
    T(sSecurePrivilege, "SecurePrivilege")                     \
    T(sSelect, "Select")                                       \
    T(sServerId, "ServerReference")                            \
    T(sShadow, "Shadow")                                       \
    T(sSheetConnector, "SheetConnector")                       \
    T(sSheetConnectorID, "SheetConnectorID")                   \
    T(sSheetConnectorName, "SheetConnectorName")               \
    T(sSheetHeight, "SheetHeight")                             \
    T(sSheetSizeOption, "SheetSizeOption")                     \
    T(sSheetWidth, "SheetWidth")                               \
    T(sShiftX, "ShiftX")                                       \
    T(sShiftY, "ShiftY")                                       \
    T(sShowLabels, "ShowLabels")                               \
    T(sSide, "Side")                                           \
    T(sSmartLabel, "SmartLabel")                               \
    T(sSolid, "Solid")                                         \
    T(sStartAngle, "StartAngle")                               \
    T(sStatus, "Status")                                       \
    T(sStockpile, "Stockpile")                                 \
    T(sStyle, "Style")                                         \
    T(sStyleName, "StyleName")                                 \
    T(sSubClass, "SubClass")                                   \
    T(sSubmit, "Submit")                                       \
    T(sSymbol, "Symbol")                                       \
    T(sSymbolInstance, "SymbolInstance")                       \
    T(sSymbolLibrary, "SymbolLibrary")                         \
    T(sSymbolParameter, "SymbolParameter")                     \
    T(sSymbolReference, "SymbolReference")                     \
    T(sTemplateName, "TemplateName")                           \
    T(sTextBox, "TextBox")                                     \
    T(sTextContent, "TextContent")                             \
    T(sThisDocumentOnly, "ThisDocumentOnly")                   \
    T(sThisSheetConnectorID, "ThisSheetConnectorID")           \
    T(sTransform, "Transform")                                 \
    T(sTrue, "True")                                           \
    T(sType, "Type")                                           \
    T(sUnderlined, "Underlined")                               \
    T(sUnHighlight, "UnHighlight")                             \
    T(sUnidentified, "source as yet unidentifed")              \
    T(sUnits, "Units")                                         \
    T(sUnitsField, "UnitsField")                               \
    T(sUnitsReference, "UnitsReference")                       \
    T(sUserId, "UserId")                                       \
    T(sValue, "Value")                                         \
    V(sValuePrefix, "ValuePrefix")                             \
    V(sValueSubst, "ValueSubst")                               \
    V(sValueSuffix, "ValueSuffix")                             \
    T(sVertical, "Vertical")                                   \
    T(sView, "View")                                           \
    T(sWidth, "Width")                                         \
    T(sWidthLock, "WidthLock")                                 \
    T(sWorkSpace, "WorkSpace")                                 \
    T(sWorkSpaceSupportsSave, "WorkSpaceSupportsSave")         \
    T(sX, "x")                                                 \
    T(sX1, "x1")                                               \
    T(sX2, "x2")                                               \
    T(sXc, "cx")                                               \
    T(sXe, "ex")                                               \
    T(sXm, "mx")                                               \
    T(sXMLMessage, "XMLMessage")                               \
    T(sXMLMessageHeader, "XMLMessageHeader")                   \
    T(sXs, "sx")                                               \
    T(sY, "y")                                                 \
    T(sY1, "y1")                                               \
    T(sY2, "y2")                                               \
    T(sYc, "cy")                                               \
    T(sYe, "ey")                                               \
    T(sYm, "my")                                               \
    T(sYs, "sy")                                               \
    T(Top, "Top")

// To add a name, add one line to the list above; the count, the table row and the method follow
// from it. Every line of the list but the last must end in a backslash. A // comment must not go
// inside it: lines are joined before comments are removed, so it would swallow the rest of the
// list. Texts may repeat, property names may not: sColor and sColour both give Colour, but a
// second sColour would define the same method twice and fail to compile.
class Brevane_XML_DTD {
public:
    // One row of the table, filled by position, so the members must keep the order in which the
    // two entry macros give them. Swapping property and value would still compile, as both are
    // string views, but Find would then match message texts instead of property names.
    struct Entry {
        // The method's name exactly as it stands in the list. It cannot be worked out from the
        // text by putting an s in front: sServerId goes with ServerReference, sHoldText with
        // HoldReason, and Top has no prefix at all. The view refers to a string literal, which
        // lives as long as the program.
        std::string_view property;
        // The text for the message, with its case as written. XML names are case-sensitive, so the
        // lower case of clockwise or x matters as much as the capital in Colour. It does not
        // identify a row: CheckNum stands in two of them, for sCheckNum and for sCheckSum. This
        // view also refers to a literal and stays valid.
        std::string_view value;
        // True for the properties listed with V, whose methods return a Variant instead of a
        // std::string. These are the four sIssued names and sValuePrefix, sValueSubst and
        // sValueSuffix; sValue itself is listed with T. Code that has only the entry can tell from
        // this flag which type the method returns. The value member is plain text either way.
        bool inVariant;
    };

// Makes a table row from a T line: T(sId, "Id") becomes Entry{"sId", "Id", false} and a comma. The
// # operator turns the name into a string literal, so the row's property cannot drift from the
// method's name. The comma separates the rows, and the one left after the last row is allowed in a
// braced list.
#define RU380_DTD_ENTRY_T(name, value) Entry{#name, value, false},
// The same for a V line: V(sIssuedValue, "IssuedValue") becomes Entry{"sIssuedValue",
// "IssuedValue", true} and a comma. The flag has to agree with the return type that
// RU380_DTD_VARIANT gives the method further down; the compiler does not check one against the
// other, so a change to either macro needs the same change in its partner.
#define RU380_DTD_ENTRY_V(name, value) Entry{#name, value, true},
// Drops both arguments and leaves +1, so a list of three lines would become 0 +1 +1 +1, which is
// 3. Like the two entry macros it is needed only until the table is complete and is undefined
// right after it, so that none of them reaches the sources that include this header. The list
// macro itself stays defined.
#define RU380_DTD_ONE(name, value) +1
    // Counts T and V lines alike, because the same macro is passed for both. The sum is a constant
    // expression, as the array's size must be. Taking it from the list matters: a number kept by
    // hand would fail to compile when too small, but when too large it would quietly leave rows
    // with empty names at the end of the table.
    static constexpr std::size_t kCount = 0 RU380_BREVANE_XML_NAMES(RU380_DTD_ONE, RU380_DTD_ONE);
    // The rows stand in the list's order. The outer braces initialise the std::array and the inner
    // ones the built-in array inside it. As a static constexpr member it is a single read-only
    // object for the whole program and needs no definition in a source file. Find returns pointers
    // into it, so they stay valid until the program ends and nobody has to free them. Entry must
    // be complete before this line, which is why it is declared first.
    static constexpr std::array<Entry, kCount> kEntries{
        {RU380_BREVANE_XML_NAMES(RU380_DTD_ENTRY_T, RU380_DTD_ENTRY_V)}};
#undef RU380_DTD_ONE
#undef RU380_DTD_ENTRY_V
#undef RU380_DTD_ENTRY_T

// Makes the method for a T line: T(sServerId, "ServerReference") becomes a const method
// sServerId() that returns "ServerReference" as a std::string. It returns the literal itself and
// does not go through the table, so it cannot fail and costs no search. Every call builds a new
// string that belongs to the caller, who may change it without touching the vocabulary.
#define RU380_DTD_TEXT(name, value) \
    std::string name() const {      \
        return value;               \
    }
// Makes the method for a V line: sIssuedValue() returns a Variant constructed from "IssuedValue".
// Moving a property between T and V therefore changes the type its callers receive as well as the
// inVariant flag in its row, so they have to be looked at together with the list.
#define RU380_DTD_VARIANT(name, value) \
    Variant name() const {             \
        return Variant(value);         \
    }
    // Defines one method for each row of the table, so the class has kCount of them. A misspelt
    // property in a call is caught by the compiler here, whereas the same mistake in a string
    // passed to Find shows only at run time, as nullptr. The names share the class's scope, so a
    // property may not be called Entry, Find, kCount or kEntries. The same name under both T and V
    // is refused too, because methods cannot differ by return type alone.
    RU380_BREVANE_XML_NAMES(RU380_DTD_TEXT, RU380_DTD_VARIANT)
#undef RU380_DTD_VARIANT
#undef RU380_DTD_TEXT

    // The entry of a property by its exact name; nullptr when the vocabulary has none.
    static const Entry* Find(std::string_view property);
};

}  // namespace ru380labels
