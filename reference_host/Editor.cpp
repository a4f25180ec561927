/*
 * Implements an in-memory drawing editor behind the host interfaces: an application with its
 * documents, sheets, windows, symbols and text boxes. Interface methods pass their name to
 * FaultPoint before they read or change anything, so if that call raises, the object is as it was;
 * helpers such as FindObject don't. Many calls that change state then add a journal entry.
 * Ownership runs downwards, from lists to their items, while objects refer back to their holder
 * weakly. Parts stored inside a larger object are handed out as references that keep the whole
 * object alive.
 */
#include "RU380Labels/reference_host/Editor.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "RU380Labels/base/Variant.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"

namespace ru380labels::reference {

// An attribute reads its value live from the place the value has in its set (entries are never
// removed). Handing one out copies a reference the set already holds: no search, no allocation.
class RefAttribute final : public host::Attribute {
public:
    Variant Value() override;
    // Separate from construction because the attributes are made as default-constructed array
    // elements. It must run before Value, which follows the pointer unchecked.
    void Bind(const RefAttributeSet::Attributes& all, size_t index) {
        all_ = &all;
        index_ = index;
    }

private:
    // A plain pointer suffices: the attribute lives inside the group it points to, so it can't
    // outlast it.
    const RefAttributeSet::Attributes* all_ = nullptr;
    // The place in the whole set, not within the group.
    size_t index_ = 0;
};

// The attributes of the values from `first` on that were there when they were made; those of
// values added later come in a newer group that points to this one. The usual one or two are
// kept inside the group, so that a set's attributes take one allocation.
struct RefAttributeSet::Attributes {
    static constexpr size_t kInside = 2;
    const RefAttributeSet* set;  // nullptr once the set is gone
    // The group covers the places from first up to, but not including, first + count.
    size_t first, count;
    // Owns the next older group, so the newest one keeps the whole chain alive.
    std::shared_ptr<Attributes> older;
    RefAttribute inside[kInside];
    // Holds the attributes past the first kInside. It is allocated once and never resized, since
    // references handed out point into it.
    std::unique_ptr<RefAttribute[]> beside;

    // The end is exclusive. From 2 to 5 gives a count of 3: places 2 and 3 go inside the group and
    // place 4 goes into an array of one beside it.
    Attributes(const RefAttributeSet* of, size_t from, size_t to, std::shared_ptr<Attributes> before)
        : set(of), first(from), count(to - from), older(std::move(before)) {
        if (count > kInside) beside = std::make_unique<RefAttribute[]>(count - kInside);
        for (size_t i = 0; i < count; ++i) At(first + i).Bind(*this, first + i);
    }
    // Takes a place in the set, which must be within this group; it is not checked. In a group
    // starting at 2, place 4 gives i = 2 and so beside[0].
    RefAttribute& At(size_t index) {
        const size_t i = index - first;
        return i < kInside ? inside[i] : beside[i - kInside];
    }
};

Variant RefAttribute::Value() {
    FaultPoint("Attribute.Value");
    // A caller may hold an attribute longer than its set; the set's destructor cleared this
    // pointer, so the read raises instead of touching freed memory.
    if (!all_->set) Raise(err::SubscriptOutOfRange, "Attribute");
    return all_->set->values.ValueAt(index_);
}

// An unknown name raises and adds nothing, unlike EnsureAttributeSet, which creates the set.
Ref<host::AttributeSet> RefDrawingObject::Sets::Item(const std::string& name) {
    FaultPoint("AttributeSets.Item");
    const auto it = owner_.attributeSets.find(name);
    if (it == owner_.attributeSets.end()) Raise(err::SubscriptOutOfRange, "AttributeSets");
    return it->second;
}

namespace {
// Keeps its own copy of the box, so a geometry already handed out does not follow later changes to
// the text box.
class RefGeometry : public host::Geometry {
public:
    explicit RefGeometry(Box b) : box_(b) {}
    bool HitTest(double x, double y, double /*z*/) override {
        FaultPoint("Geometry.HitTest");
        return box_.Contains(x, y);
    }

private:
    Box box_;
};

// Marked noreturn so that a method with a return type can end with this call.
[[noreturn]] void NotSupported(const char* who) { Raise(err::NotSupported, who); }

// Answers the interface reference straight from the stored one: one count taken, not two.
template <class I, class T>
Ref<I> ItemAt(const std::vector<Ref<T>>& items, int32_t index, const char* who) {
    // Indexes count from 1: with three items, 3 gives items[2], while 0 and 4 raise. Testing for
    // less than 1 first keeps a negative index from turning into a huge unsigned number.
    if (index < 1 || static_cast<size_t>(index) > items.size()) Raise(err::SubscriptOutOfRange, who);
    return Ref<I>(items[static_cast<size_t>(index - 1)]);
}
}  // namespace

RefAttributeSet::RefAttributeSet() = default;

// Groups can outlive the set through attributes still held elsewhere, so each group in the chain
// is told that the set is gone.
RefAttributeSet::~RefAttributeSet() {
    for (auto* all = attributes_.get(); all; all = all->older.get()) all->set = nullptr;
}

// Makes attributes on demand, for all values not yet covered at once. With two values the first
// call makes a group for places 0 and 1; after two more are added, asking for the fourth makes a
// group for 2 and 3 that points to the old one. Attributes handed out earlier stay valid because
// existing groups are never rebuilt.
Ref<host::Attribute> RefAttributeSet::Item(const std::string& name) {
    FaultPoint("AttributeSet.Item");
    const size_t index = values.IndexOf(name);
    if (index == AttributeValues::npos) Raise(err::SubscriptOutOfRange, "AttributeSet");
    if (!attributes_ || index >= attributes_->first + attributes_->count) {
        // Worked out ahead of the next line, where attributes_ is moved into the new group and can
        // no longer be asked.
        const size_t first = attributes_ ? attributes_->first + attributes_->count : 0;
        attributes_ = std::make_shared<Attributes>(this, first, values.size(), std::move(attributes_));
    }
    // Walks from the newest group to older ones until one starts at or before the place. The
    // oldest starts at 0, so the walk ends there at the latest.
    const std::shared_ptr<Attributes>* group = &attributes_;
    while (index < (*group)->first) group = &(*group)->older;
    // The reference points at the attribute but shares ownership of its group, so no separate
    // allocation is needed and the group lives as long as the attribute is held.
    return Ref<host::Attribute>(std::shared_ptr<host::Attribute>(*group, &(*group)->At(index)));
}

int32_t RefDrawingObject::Type() {
    FaultPoint("DrawingObject.Type");
    return type_;
}

Ref<host::DrawingObject> RefDrawingObject::Parent() {
    FaultPoint("DrawingObject.Parent");
    return Ref<host::DrawingObject>(std::shared_ptr<host::DrawingObject>(ParentObject()));
}

// A plain object has no children to list; RefSymbol answers this call with its own list.
Ref<host::DrawingObjects> RefDrawingObject::DrawingObjects() {
    FaultPoint("DrawingObject.DrawingObjects");
    NotSupported("DrawingObject");
}

Ref<host::AttributeSets> RefDrawingObject::AttributeSets() {
    FaultPoint("DrawingObject.AttributeSets");
    // The collection is a member of this object, so the reference shares ownership of the object
    // itself and stays usable after other references to it are gone.
    return Ref<host::AttributeSets>(std::shared_ptr<host::AttributeSets>(shared_from_this(), &sets_));
}

bool RefDrawingObject::IsAttributeSetPresent(const std::string& setName) {
    FaultPoint("DrawingObject.IsAttributeSetPresent");
    return attributeSets.count(setName) > 0;
}

Ref<IObject> RefDrawingObject::Document() {
    FaultPoint("DrawingObject.Document");
    return Ref<IObject>(std::shared_ptr<IObject>(DocumentObject()));
}

// The holder is stored without its type, and inSymbol_ says whether it is a document or a symbol.
// For nested symbols the question passes upwards until one stands on a document. The answer is
// null when a holder along the way no longer exists.
std::shared_ptr<RefDocument> RefDrawingObject::DocumentObject() const {
    if (!inSymbol_) return std::static_pointer_cast<RefDocument>(holder_.lock());
    const auto symbol = ParentObject();
    return symbol ? symbol->DocumentObject() : nullptr;
}

// The holder is kept weakly, so a document and its objects don't keep each other alive. The flag
// has to change together with it, because DocumentObject casts according to the flag.
void RefDrawingObject::PlaceOn(const std::shared_ptr<RefDocument>& document) {
    holder_ = std::shared_ptr<void>(document);
    inSymbol_ = false;
}

void RefDrawingObject::PlaceIn(const std::shared_ptr<RefDrawingObject>& symbol) {
    // Stored as a pointer to RefDrawingObject with its type erased, so reading it back must cast
    // to that same type.
    holder_ = std::shared_ptr<void>(symbol);
    inSymbol_ = true;
}

Ref<RefAttributeSet> RefDrawingObject::EnsureAttributeSet(const std::string& setName) {
    // Indexing the map inserts an empty reference for a new name, which the next line fills. Later
    // calls with the same name return the same set.
    auto& set = attributeSets[setName];
    if (set.IsNothing()) set = MakeRef<RefAttributeSet>();
    return set;
}

void RefTextBox::GetOrigin(double& x, double& y, double& z) {
    FaultPoint("TextBox.GetOrigin");
    x = box.x;
    y = box.y;
    z = 0;
}

Ref<host::Geometry> RefTextBox::Geometry() {
    FaultPoint("TextBox.Geometry");
    return MakeRef<RefGeometry>(box);
}

// Gives an empty reference when the text box has no parent or the parent is not a symbol.
Ref<host::DrawingObject> RefTextBox::Symbol() {
    FaultPoint("TextBox.Symbol");
    auto p = ParentObject();
    if (!p || !p->AsSymbol()) return {};
    return Ref<host::DrawingObject>(std::shared_ptr<host::DrawingObject>(p));
}

std::string RefTextBox::Text() {
    FaultPoint("TextBox.Text");
    return text;
}

void RefTextBox::Text(const std::string& value) {
    FaultPoint("TextBox.Text");
    text = value;
}

int32_t RefObjectList::Count() {
    FaultPoint("DrawingObjects.Count");
    return static_cast<int32_t>(items.size());
}

Ref<host::DrawingObject> RefObjectList::Item(int32_t index) {
    FaultPoint("DrawingObjects.Item");
    return ItemAt<host::DrawingObject>(items, index, "DrawingObjects");
}

Ref<host::DrawingObjects> RefSymbol::DrawingObjects() {
    FaultPoint("Symbol.DrawingObjects");
    return Ref<host::DrawingObjects>(std::shared_ptr<host::DrawingObjects>(shared_from_this(), &children_));
}

// The symbol must already be owned by a shared pointer, or shared_from_this throws; children
// therefore can't be added from its constructor.
void RefSymbol::Add(const Ref<RefDrawingObject>& child) {
    child->PlaceIn(shared_from_this());
    children_.items.push_back(child);
}

// A part that outlives its symbol (a reference held elsewhere) keeps the document the symbol was on.
RefSymbol::~RefSymbol() {
    // During destruction shared_from_this would throw. The weak pointer has expired too, but it
    // still identifies the owner.
    const std::weak_ptr<void> self = weak_from_this();
    // Two weak pointers have the same owner when neither orders before the other. Locking them to
    // compare addresses would give null for this symbol.
    const auto isSelf = [&](const std::weak_ptr<void>& w) { return !w.owner_before(self) && !self.owner_before(w); };
    const auto document = DocumentObject();
    // A child that has since been placed elsewhere has another holder and is left alone. Nested
    // symbols get the document here, before the child list is destroyed, so they can pass it on to
    // their own parts in turn.
    for (const auto& child : children_.items)
        if (child->inSymbol_ && isSelf(child->holder_)) child->PlaceOn(document);
}

void RefLocateFilter::Clear() {
    FaultPoint("LocateFilter.Clear");
    types.clear();
    TheJournal().Add("LocateFilter.Clear");
}

void RefLocateFilter::AddType(int32_t type) {
    FaultPoint("LocateFilter.AddType");
    types.push_back(type);
    TheJournal().Add("LocateFilter.AddType", {{"type", type}});
}

bool RefLocateFilter::Accepts(int32_t type) const {
    // No types means no restriction, so a filter that was just cleared accepts everything until
    // the first AddType.
    if (types.empty()) return true;
    for (int32_t t : types)
        if (t == type) return true;
    return false;
}

Ref<host::DrawingObjects> RefFenceResult::Graphics() {
    FaultPoint("FenceResult.Graphics");
    return graphics;
}

// With nothing hidden the caller gets the sheet's own list and sees later additions. Otherwise it
// gets a new list of the visible objects, which does not follow later changes to the sheet.
Ref<host::DrawingObjects> RefSheet::DrawingObjects() {
    FaultPoint("Sheet.DrawingObjects");
    const auto& all = objects->items;
    if (std::none_of(all.begin(), all.end(), [](const Ref<RefDrawingObject>& o) { return o->hidden; })) return objects;
    auto drawn = MakeRef<RefObjectList>();
    for (const auto& o : all)
        if (!o->hidden) drawn->items.push_back(o);
    return drawn;
}

void RefSheet::FenceLocate(double x1, double y1, double& x2, double& y2, bool inside,
                           const Ref<host::LocateFilter>& filter, Ref<host::FenceResult>& result) {
    FaultPoint("Sheet.FenceLocate");
    // The corners may come in any order: x1 = 10 and x2 = 4 give a fence starting at 4 with a
    // width of 6.
    const Box fence{std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
    // The cast gives null for a filter of another class, and the loop then applies no filter.
    const auto* refFilter = dynamic_cast<const RefLocateFilter*>(filter.get());
    auto found = MakeRef<RefFenceResult>();
    // Text boxes are located inside the symbols that hold them as well as on the sheet itself.
    std::vector<Ref<RefDrawingObject>> stack(objects->items.rbegin(), objects->items.rend());
    // The stack was filled from last to first, so objects come off in drawing order. A symbol's
    // children are pushed in reverse for the same reason and take the symbol's place in the
    // sequence.
    while (!stack.empty()) {
        auto o = stack.back();
        stack.pop_back();
        // Tested before a symbol is opened, so a hidden symbol hides its parts from the search as
        // well.
        if (o->hidden) continue;
        if (auto* s = o->AsSymbol()) {
            for (auto it = s->Children().rbegin(); it != s->Children().rend(); ++it) stack.push_back(*it);
            continue;
        }
        auto* t = dynamic_cast<RefTextBox*>(o.get());
        if (!t) continue;
        if (refFilter && !refFilter->Accepts(host::kTypeTextBox)) continue;
        const Box& b = t->box;
        // Edges count in both tests. A box from 0 to 10 against a fence from 5 to 20 overlaps it
        // but is not within it; a box that merely touches the fence at 20 still overlaps.
        const bool within = b.x >= fence.x && b.y >= fence.y && b.x + b.width <= fence.x + fence.width &&
                            b.y + b.height <= fence.y + fence.height;
        const bool overlaps = b.x <= fence.x + fence.width && b.x + b.width >= fence.x &&
                              b.y <= fence.y + fence.height && b.y + b.height >= fence.y;
        if (inside ? within : overlaps) found->graphics->items.push_back(o);
    }
    TheJournal().Add("FenceLocate", {{"x1", JournalValue::Real(x1)}, {"y1", JournalValue::Real(y1)}, {"x2", JournalValue::Real(x2)},
                                     {"y2", JournalValue::Real(y2)}, {"found", found->graphics->items.size()}});
    // Assigned last, and also when nothing was found: the caller then gets a result with an empty
    // list, not an empty reference.
    result = found;
}

int32_t RefWindow::Type() {
    FaultPoint("Window.Type");
    return type;
}

void RefWindow::Repaint() {
    FaultPoint("Window.Repaint");
    ++repaints;
    TheJournal().Add("Repaint", {{"document", documentName}, {"hwnd", hwnd}});
}

int64_t RefWindow::hWnd() {
    FaultPoint("SheetWindow.hWnd");
    RequireSheetWindow();
    return hwnd;
}

void RefWindow::ModelToWindow(double x, double y, int32_t& px, int32_t& py) {
    FaultPoint("SheetWindow.ModelToWindow");
    RequireSheetWindow();
    PixelOf(x, y, px, py);
}

void RefWindow::WindowToModel(int32_t px, int32_t py, double& x, double& y) {
    FaultPoint("SheetWindow.WindowToModel");
    RequireSheetWindow();
    ModelOf(px, py, x, y);
}

int32_t RefWindow::Width() {
    FaultPoint("SheetWindow.Width");
    RequireSheetWindow();
    return width;
}

int32_t RefWindow::Height() {
    FaultPoint("SheetWindow.Height");
    RequireSheetWindow();
    return height;
}

// Model y grows upwards and pixel y downwards, so y is subtracted from the height. With the origin
// at 0, a scale of 2 and a height of 600, the point (50, 100) lands on pixel (100, 400).
void RefWindow::PixelOf(double x, double y, int32_t& px, int32_t& py) const {
    // Points far outside the window land on the edge of the pixel range; no number is undefined.
    const auto pixel = [](double v) {
        // Handled first because neither clamping nor rounding gives a defined number for NaN.
        if (std::isnan(v)) return int32_t{0};
        // Clamped before rounding, so that the value fits the integer type. Halves round away from
        // zero: 2.5 becomes 3.
        return static_cast<int32_t>(std::lround(std::clamp(v, double(INT32_MIN), double(INT32_MAX))));
    };
    px = pixel((x - originX) * scale);
    py = pixel(height - (y - originY) * scale);
}

// The inverse of PixelOf, apart from its rounding: with the same numbers, pixel (100, 400) gives
// back (50, 100). The scale must not be zero.
void RefWindow::ModelOf(int32_t px, int32_t py, double& x, double& y) const {
    x = originX + px / scale;
    // The conversion to double comes before the subtraction, so an extreme pixel value can't
    // overflow an integer.
    y = originY + (height - double(py)) / scale;
}

// Guards the members that make sense for a sheet window alone; Type and Repaint work without it.
void RefWindow::RequireSheetWindow() const {
    if (!IsSheetWindow()) Raise(err::NotSupported, "Window");
}

int32_t RefWindowList::Count() {
    FaultPoint("Windows.Count");
    return static_cast<int32_t>(items.size());
}

Ref<host::Window> RefWindowList::Item(int32_t index) {
    FaultPoint("Windows.Item");
    return ItemAt<host::Window>(items, index, "Windows");
}

Ref<host::Sheet> RefDocument::ActiveSheet() {
    FaultPoint("DrawingDocument.ActiveSheet");
    // This index counts from 0, unlike those of the Item methods. A document without sheets ends
    // up here as well and gives an empty reference.
    if (activeSheet >= sheets.size()) return {};
    return sheets[activeSheet];
}

Ref<host::Windows> RefDocument::Windows() {
    FaultPoint("DrawingDocument.Windows");
    return windows;
}

int32_t RefDocumentList::Count() {
    FaultPoint("Documents.Count");
    return static_cast<int32_t>(items.size());
}

Ref<host::DrawingDocument> RefDocumentList::Item(int32_t index) {
    FaultPoint("Documents.Item");
    return ItemAt<host::DrawingDocument>(items, index, "Documents");
}

int32_t RefSelectSet::Count() {
    FaultPoint("SelectSet.Count");
    return static_cast<int32_t>(items.size());
}

Ref<host::DrawingObject> RefSelectSet::Item(int32_t index) {
    FaultPoint("SelectSet.Item");
    return ItemAt<host::DrawingObject>(items, index, "SelectSet");
}

// Empties the text and hides the tooltip; the position and alignment stay as last set.
void RefTooltipDisplay::Clear() {
    FaultPoint("TooltipDisplay.Clear");
    text.clear();
    shown = false;
    TheJournal().Add("Tooltip.Clear");
}

// Prepares the tooltip without showing it; Show does that. The text, x, y and alignment are kept
// in the object, while z, the font, the size, the charset and the three flags go to the journal
// alone.
void RefTooltipDisplay::SetText(double x, double y, double z, const std::string& t, const std::string& font,
                                double size, bool a7, bool a8, bool a9, int32_t charset, int32_t horizontal,
                                int32_t vertical) {
    FaultPoint("TooltipDisplay.SetText");
    text = t;
    this->x = x;
    this->y = y;
    this->horizontal = horizontal;
    this->vertical = vertical;
    TheJournal().Add("Tooltip.SetText",
                     {{"x", JournalValue::Real(x)}, {"y", JournalValue::Real(y)}, {"z", JournalValue::Real(z)}, {"text", t},
                      {"font", font}, {"size", JournalValue::Real(size)}, {"a7", a7}, {"a8", a8}, {"a9", a9},
                      {"charset", charset}, {"horizontal", horizontal}, {"vertical", vertical}});
}

void RefTooltipDisplay::Show() {
    FaultPoint("TooltipDisplay.Show");
    shown = true;
    TheJournal().Add("Tooltip.Show", {{"text", text}});
}

void RefHighlightDisplay::Clear() {
    FaultPoint("HighlightDisplay.Clear");
    TheJournal().Add("Highlight.Clear");
}

Ref<host::RADApplication> RefHostApplicationObject::RADApplication() {
    FaultPoint("HostApplication.RADApplication");
    // The application owns this object, so the link back is weak to avoid a cycle. Once the
    // application is gone the answer is an empty reference.
    return Ref<host::RADApplication>(std::shared_ptr<host::RADApplication>(application.lock()));
}

Ref<host::IKXDwgApp> RefHostApplicationObject::DBserver() {
    FaultPoint("HostApplication.DBserver");
    return dbServer;
}

void RefHostApplicationObject::Interactive(bool value) {
    FaultPoint("HostApplication.Interactive");
    // Sets the application's own flag, so both objects share one state. The journal entry is made
    // even when the application is gone, and its "on" value tells it from a call made on the
    // application directly.
    if (auto app = application.lock()) app->interactive = value;
    TheJournal().Add("Interactive", {{"value", value}, {"on", "HostApplication"}});
}

bool RefApplication::Interactive() {
    FaultPoint("RADApplication.Interactive");
    return interactive;
}

void RefApplication::Interactive(bool value) {
    FaultPoint("RADApplication.Interactive");
    interactive = value;
    TheJournal().Add("Interactive", {{"value", value}});
}

bool RefApplication::ScreenUpdating() {
    FaultPoint("RADApplication.ScreenUpdating");
    return screenUpdating;
}

void RefApplication::ScreenUpdating(bool value) {
    FaultPoint("RADApplication.ScreenUpdating");
    screenUpdating = value;
    TheJournal().Add("ScreenUpdating", {{"value", value}});
}

std::string RefApplication::Prompt() {
    FaultPoint("RADApplication.Prompt");
    return prompt;
}

void RefApplication::Prompt(const std::string& value) {
    FaultPoint("RADApplication.Prompt");
    prompt = value;
    TheJournal().Add("Prompt", {{"text", value}});
}

Ref<host::DrawingDocument> RefApplication::ActiveDocument() {
    FaultPoint("RADApplication.ActiveDocument");
    return activeDocument;
}

Ref<host::Documents> RefApplication::Documents() {
    FaultPoint("RADApplication.Documents");
    return documents;
}

Ref<host::SelectSet> RefApplication::SelectSet() {
    FaultPoint("RADApplication.SelectSet");
    return selectSet;
}

Ref<host::Window> RefApplication::ActiveWindow() {
    FaultPoint("RADApplication.ActiveWindow");
    return ActiveRefWindow();
}

Ref<host::LocateFilter> RefApplication::LocateFilter() {
    FaultPoint("RADApplication.LocateFilter");
    return locateFilter;
}

Ref<host::TooltipDisplay> RefApplication::TooltipDisplay() {
    FaultPoint("RADApplication.TooltipDisplay");
    return tooltip;
}

Ref<host::HighlightDisplay> RefApplication::HighlightDisplay() {
    FaultPoint("RADApplication.HighlightDisplay");
    return highlight;
}

Ref<host::HostApplicationObject> RefApplication::HostApplication() {
    FaultPoint("RADApplication.HostApplication");
    return hostApplication;
}

int64_t RefApplication::hwnd() {
    FaultPoint("RADApplication.hwnd");
    return mainHwnd;
}

std::string RefApplication::StatusBar() {
    FaultPoint("RADApplication.StatusBar");
    return statusBar;
}

void RefApplication::StatusBar(const std::string& value) {
    FaultPoint("RADApplication.StatusBar");
    statusBar = value;
    TheJournal().Add("StatusBar", {{"text", value}});
}

// The first window in the active document's list counts as the active one. Without an active
// document, or with no windows in it, the reference is empty.
Ref<RefWindow> RefApplication::ActiveRefWindow() const {
    if (activeDocument.IsNothing() || activeDocument->windows->items.empty()) return {};
    return activeDocument->windows->items.front();
}

// Finds the topmost visible text box at a point on the active sheet. Symbols are searched through
// but never returned themselves.
Ref<RefDrawingObject> RefApplication::LocateAt(double x, double y) const {
    if (activeDocument.IsNothing() || activeDocument->activeSheet >= activeDocument->sheets.size()) return {};
    Ref<RefDrawingObject> found;
    // Drawing order: the sheet's objects in turn, a symbol's text boxes where the symbol is.
    std::vector<Ref<RefDrawingObject>> stack(activeDocument->sheets[activeDocument->activeSheet]->objects->items.rbegin(),
                                             activeDocument->sheets[activeDocument->activeSheet]->objects->items.rend());
    while (!stack.empty()) {
        auto o = stack.back();
        stack.pop_back();
        if (o->hidden) continue;
        if (auto* s = o->AsSymbol()) {
            for (auto it = s->Children().rbegin(); it != s->Children().rend(); ++it) stack.push_back(*it);
            continue;
        }
        // The search goes on after a hit and a later one replaces it, so of two overlapping boxes
        // the one drawn last wins.
        if (auto* t = dynamic_cast<RefTextBox*>(o.get()); t && t->box.Contains(x, y)) found = o;
    }
    return found;
}

// Searches every sheet of every document, hidden objects included, unlike LocateAt. Objects come
// off the end of the stack, so if two objects directly on a sheet share a name, the later one is
// returned.
Ref<RefDrawingObject> RefApplication::FindObject(const std::string& objectName) const {
    for (const auto& doc : documents->items)
        for (const auto& sheet : doc->sheets) {
            std::vector<Ref<RefDrawingObject>> stack(sheet->objects->items.begin(), sheet->objects->items.end());
            while (!stack.empty()) {
                auto o = stack.back();
                stack.pop_back();
                // Compared before the children are added, so a symbol is found ahead of a part
                // with the same name inside it.
                if (o->name == objectName) return o;
                if (auto* s = o->AsSymbol())
                    stack.insert(stack.end(), s->Children().begin(), s->Children().end());
            }
        }
    return {};
}

// Returns the first document with exactly this name, or an empty reference, which callers must
// check before use.
Ref<RefDocument> RefApplication::FindDocument(const std::string& documentName) const {
    for (const auto& doc : documents->items)
        if (doc->name == documentName) return doc;
    return {};
}

}  // namespace ru380labels::reference
