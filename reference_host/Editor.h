#pragma once
// The reference drawing editor: documents with sheets and windows, drawing objects (symbols
// holding text boxes with attribute sets and geometry), a select set, displays, a locate filter.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RU380Labels/host/DrawingEngine.h"
#include "RU380Labels/reference_host/SmallMap.h"

namespace ru380labels::reference {

class RefDocument;
class RefSymbol;
class RefAttribute;

// The values of one attribute set, the usual two inside the set. An entry is never removed, so an
// attribute can remember the place of its value rather than search for its name at every reading.
class AttributeValues : public NamedList<Variant, 2> {
public:
    AttributeValues() = default;
    // Sets the values named; the others keep theirs, and every entry keeps its place.
    AttributeValues& operator=(std::initializer_list<std::pair<std::string_view, Variant>> entries) {
        return Set(entries);
    }
    template <class Map, class = decltype(std::declval<const Map&>().begin()->second)>
    AttributeValues& operator=(const Map& entries) {
        return Set(entries);
    }

private:
    template <class Entries>
    AttributeValues& Set(const Entries& entries) {
        for (const auto& [name, value] : entries) (*this)[name] = value;
        return *this;
    }
};

// One attribute set: named values, as the engine keeps them on a drawing object.
class RefAttributeSet : public host::AttributeSet {
public:
    RefAttributeSet();
    ~RefAttributeSet() override;
    RefAttributeSet(const RefAttributeSet&) = delete;
    RefAttributeSet& operator=(const RefAttributeSet&) = delete;
    Ref<host::Attribute> Item(const std::string& name) override;
    AttributeValues values;

    struct Attributes;

private:
    // The attribute objects, one per value by the value's place, all made together at the first
    // reading; each reads its value live, and raises once the set is gone.
    std::shared_ptr<Attributes> attributes_;
};

// Behaviour shared by all drawing objects: type, parent, attribute sets.
class RefDrawingObject : public virtual host::DrawingObject, public std::enable_shared_from_this<RefDrawingObject> {
public:
    explicit RefDrawingObject(int32_t type) : type_(type), sets_(*this) {}
    RefDrawingObject(const RefDrawingObject&) = delete;
    RefDrawingObject& operator=(const RefDrawingObject&) = delete;
    int32_t Type() override;
    Ref<host::DrawingObject> Parent() override;
    Ref<host::DrawingObjects> DrawingObjects() override;  // 438 unless a symbol
    Ref<host::AttributeSets> AttributeSets() override;
    bool IsAttributeSetPresent(const std::string& name) override;
    Ref<IObject> Document() override;

    std::string name;  // how scenarios and transcripts name the object
    // A text box has one set (its "_SmartText"), kept inside the object; most others have none.
    NamedList<Ref<RefAttributeSet>, 1> attributeSets;

private:
    // What holds the object: its symbol, or for an object on a sheet its document. One weak
    // reference serves for both, as a part's document is its symbol's.
    std::weak_ptr<void> holder_;

public:
    // Hidden on its document by the data server: the editor neither draws nor locates it, so it
    // is left out of its sheet's drawing objects, of fences and of hit tests.
    bool hidden = false;

    // The symbol holding the object; none for an object on a sheet, or once the symbol is gone.
    std::shared_ptr<RefDrawingObject> ParentObject() const {
        return inSymbol_ ? std::static_pointer_cast<RefDrawingObject>(holder_.lock()) : nullptr;
    }
    // The document the object is on: a part's is its symbol's.
    std::shared_ptr<RefDocument> DocumentObject() const;
    // Puts the object on a sheet of the document, or into a symbol (RefSymbol::Add does that).
    void PlaceOn(const std::shared_ptr<RefDocument>& document);
    void PlaceIn(const std::shared_ptr<RefDrawingObject>& symbol);

    Ref<RefAttributeSet> EnsureAttributeSet(const std::string& setName);
    // The symbol this is, without a cast through the interfaces; nullptr for any other object.
    virtual RefSymbol* AsSymbol() { return nullptr; }

private:
    // The collection AttributeSets answers, kept with its object; a reference to it holds the object.
    class Sets final : public host::AttributeSets {
    public:
        explicit Sets(RefDrawingObject& owner) : owner_(owner) {}
        Ref<host::AttributeSet> Item(const std::string& name) override;

    private:
        RefDrawingObject& owner_;
    };
    friend class RefSymbol;
    bool inSymbol_ = false;  // beside `hidden`, so that the two take no room of their own
    int32_t type_;
    Sets sets_;
};

// A rectangle in model coordinates, for hit tests and fences.
struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    bool Contains(double px, double py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

// What a symbol or another drawing object looks like, in model coordinates; only pictures use it.
struct Graphic {
    enum class Kind { Line, Circle, Arc };
    Kind kind = Kind::Line;
    std::vector<double> values;  // x, y pairs; or centre x, y and radius; or those and two angles in degrees
};
struct Outline {
    Box box;
    std::vector<Graphic> graphics;
};

class RefTextBox : public RefDrawingObject, public host::TextBox {
public:
    RefTextBox() : RefDrawingObject(host::kTypeTextBox) {}
    void GetOrigin(double& x, double& y, double& z) override;
    Ref<host::Geometry> Geometry() override;
    Ref<host::DrawingObject> Symbol() override;
    std::string Text() override;
    void Text(const std::string& value) override;

    std::string text;
    Box box;
    double angle = 0;  // of the text, in degrees counter-clockwise, as the drawing sets it
};

class RefObjectList : public host::DrawingObjects {
public:
    int32_t Count() override;
    Ref<host::DrawingObject> Item(int32_t index) override;
    std::vector<Ref<RefDrawingObject>> items;
};

class RefSymbol : public RefDrawingObject, public host::LabelSymbol {
public:
    RefSymbol() : RefDrawingObject(host::kTypeSymbol) {}
    ~RefSymbol() override;
    RefSymbol(const RefSymbol&) = delete;
    RefSymbol& operator=(const RefSymbol&) = delete;
    Ref<host::DrawingObjects> DrawingObjects() override;
    void Add(const Ref<RefDrawingObject>& child);
    const std::vector<Ref<RefDrawingObject>>& Children() const { return children_.items; }
    RefSymbol* AsSymbol() override { return this; }
    std::shared_ptr<const Outline> outline;  // none for labels, which are their text boxes

private:
    RefObjectList children_;  // kept with the symbol; a reference to it holds the symbol
};

// Any other drawing object (lines, nozzles, ...): it has a type but no members of its own.
class RefPlainObject : public RefDrawingObject {
public:
    explicit RefPlainObject(int32_t type) : RefDrawingObject(type) {}
    std::shared_ptr<const Outline> outline;
};

class RefLocateFilter : public host::LocateFilter {
public:
    void Clear() override;
    void AddType(int32_t type) override;
    std::vector<int32_t> types;
    bool Accepts(int32_t type) const;
};

class RefFenceResult : public host::FenceResult {
public:
    Ref<host::DrawingObjects> Graphics() override;
    Ref<RefObjectList> graphics = MakeRef<RefObjectList>();
};

class RefSheet : public host::Sheet {
public:
    Ref<host::DrawingObjects> DrawingObjects() override;
    void FenceLocate(double x1, double y1, double& x2, double& y2, bool inside, const Ref<host::LocateFilter>& filter,
                     Ref<host::FenceResult>& result) override;

    std::string name;
    Ref<RefObjectList> objects = MakeRef<RefObjectList>();
};

// A sheet window: model coordinates map to window pixels by origin and scale (y grows downwards).
// Given another type it stands for a window of another kind (a list or a browser): its sheet
// members are then missing (438), as they are on such a window.
class RefWindow : public host::SheetWindow {
public:
    int32_t Type() override;
    void Repaint() override;
    int64_t hWnd() override;
    void ModelToWindow(double x, double y, int32_t& px, int32_t& py) override;
    void WindowToModel(int32_t px, int32_t py, double& x, double& y) override;
    int32_t Width() override;
    int32_t Height() override;

    int64_t hwnd = 0;
    int32_t width = 1200, height = 800;
    double originX = 0, originY = 0;  // model point shown at window pixel (0, height)
    double scale = 4;                 // pixels per model unit
    int32_t type = host::kTypeSheetWindow;
    std::string documentName;
    int repaints = 0;

    // The transform itself, for the editor's own use (no fault points).
    void PixelOf(double x, double y, int32_t& px, int32_t& py) const;
    void ModelOf(int32_t px, int32_t py, double& x, double& y) const;
    bool IsSheetWindow() const { return type == host::kTypeSheetWindow; }

private:
    void RequireSheetWindow() const;
};

class RefWindowList : public host::Windows {
public:
    int32_t Count() override;
    Ref<host::Window> Item(int32_t index) override;
    std::vector<Ref<RefWindow>> items;
};

class RefDocument : public host::DrawingDocument, public std::enable_shared_from_this<RefDocument> {
public:
    Ref<host::Sheet> ActiveSheet() override;
    Ref<host::Windows> Windows() override;

    std::string name;
    std::vector<Ref<RefSheet>> sheets;
    size_t activeSheet = 0;
    Ref<RefWindowList> windows = MakeRef<RefWindowList>();
};

class RefDocumentList : public host::Documents {
public:
    int32_t Count() override;
    Ref<host::DrawingDocument> Item(int32_t index) override;
    std::vector<Ref<RefDocument>> items;
};

class RefSelectSet : public host::SelectSet {
public:
    int32_t Count() override;
    Ref<host::DrawingObject> Item(int32_t index) override;
    std::vector<Ref<RefDrawingObject>> items;
};

class RefTooltipDisplay : public host::TooltipDisplay {
public:
    void Clear() override;
    void SetText(double x, double y, double z, const std::string& text, const std::string& font, double size, bool a7,
                 bool a8, bool a9, int32_t charset, int32_t horizontal, int32_t vertical) override;
    void Show() override;
    std::string text;
    bool shown = false;
    // Where the text was placed, in model coordinates, and how it is aligned there.
    double x = 0, y = 0;
    int32_t horizontal = 0, vertical = 0;
};

class RefHighlightDisplay : public host::HighlightDisplay {
public:
    void Clear() override;
};

class RefApplication;

// The object CommandControl.HostApplication and RADApplication.HostApplication answer.
class RefHostApplicationObject : public host::HostApplicationObject {
public:
    Ref<host::RADApplication> RADApplication() override;
    Ref<host::IKXDwgApp> DBserver() override;
    void Interactive(bool value) override;
    std::weak_ptr<RefApplication> application;
    Ref<host::IKXDwgApp> dbServer;
};

class RefApplication : public host::RADApplication, public std::enable_shared_from_this<RefApplication> {
public:
    bool Interactive() override;
    void Interactive(bool value) override;
    bool ScreenUpdating() override;
    void ScreenUpdating(bool value) override;
    std::string Prompt() override;
    void Prompt(const std::string& value) override;
    Ref<host::DrawingDocument> ActiveDocument() override;
    Ref<host::Documents> Documents() override;
    Ref<host::SelectSet> SelectSet() override;
    Ref<host::Window> ActiveWindow() override;
    Ref<host::LocateFilter> LocateFilter() override;
    Ref<host::TooltipDisplay> TooltipDisplay() override;
    Ref<host::HighlightDisplay> HighlightDisplay() override;
    Ref<host::HostApplicationObject> HostApplication() override;
    int64_t hwnd() override;
    std::string StatusBar() override;
    void StatusBar(const std::string& value) override;

    bool interactive = true;
    bool screenUpdating = true;
    std::string prompt;
    std::string statusBar;
    int64_t mainHwnd = 1000;
    Ref<RefDocumentList> documents = MakeRef<RefDocumentList>();
    Ref<RefDocument> activeDocument;
    Ref<RefSelectSet> selectSet = MakeRef<RefSelectSet>();
    Ref<RefLocateFilter> locateFilter = MakeRef<RefLocateFilter>();
    Ref<RefTooltipDisplay> tooltip = MakeRef<RefTooltipDisplay>();
    Ref<RefHighlightDisplay> highlight = MakeRef<RefHighlightDisplay>();
    Ref<RefHostApplicationObject> hostApplication = MakeRef<RefHostApplicationObject>();

    // The window of the active document that is active, or Nothing without documents.
    Ref<RefWindow> ActiveRefWindow() const;
    // The graphic the mouse locates at a model point of the active document's active sheet: the
    // topmost text box (drawn last) whose box holds the point, inside symbols too; else Nothing.
    Ref<RefDrawingObject> LocateAt(double x, double y) const;
    // Finds a drawing object by name across all documents; Nothing when there is none.
    Ref<RefDrawingObject> FindObject(const std::string& objectName) const;
    Ref<RefDocument> FindDocument(const std::string& documentName) const;
};

}  // namespace ru380labels::reference
