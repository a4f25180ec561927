#pragma once
// Where the import puts the texts a drawing gives no place: clear of the texts already on the
// sheet and, where it can, of its symbols and pipes. What is on a sheet is kept in a grid of
// cells of several sizes, so that placing the texts of a sheet takes about linear time in its
// labels, however large the sheet.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace ru380labels::labelhost {

// A box on the sheet in millimetres, the y axis pointing up.
struct Area {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Area Of(double x, double y, double w, double h) { return {x, y, x + w, y + h}; }
    bool Overlaps(const Area& o) const;
};

// What a text set in the box (x, y, w, h) covers on the sheet: turned by `angle` degrees about the
// box's middle, and running on past the box's end as far as a face wider than the metric table
// (the pictures' sans-serif is up to a sixth wider) takes it.
Area TextArea(double x, double y, double w, double h, double angle);

// How much a box runs into what is on the sheet, by what it runs into: texts (and the space beyond
// the sheet's edge) weigh most, then symbols, then pipes.
struct Overlap {
    double text = 0, symbol = 0, line = 0;  // square millimetres, square millimetres, millimetres
    size_t beyond = 0;  // rows that would start beyond the positions a plant may hold: worst of all
    bool Clear() const { return beyond == 0 && text == 0 && symbol == 0 && line == 0; }
    bool operator<(const Overlap& o) const;
    Overlap& operator+=(const Overlap& o);
};

class SheetOccupancy {
public:
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();

    explicit SheetOccupancy(Area sheet) : sheet_(sheet) {}

    void AddText(const Area& a);
    size_t AddSymbol(const Area& a);  // its number, to leave it out of a measure
    void AddLine(double ax, double ay, double bx, double by);

    const Area& SymbolArea(size_t symbol) const { return items_[symbols_.at(symbol)].area; }
    Overlap Measure(const Area& a, size_t leaveOutSymbol = kNone) const;

private:
    enum class Kind : uint8_t { Text, Symbol, Line };
    struct Item {
        Area area;
        Kind kind;
        double ax = 0, ay = 0, bx = 0, by = 0;  // a line's ends
    };
    using Cells = std::unordered_map<uint64_t, std::vector<uint32_t>>;
    void Insert(Item item);
    template <typename Visit>
    void ForEachNear(const Area& a, Visit visit) const;

    Area sheet_;
    std::vector<Item> items_;
    std::vector<size_t> symbols_;  // which item each symbol is
    // Cells of 4 mm, 16 mm, 64 mm and so on: an item goes to the finest size at which it spans at
    // most four cells each way, so that a pipe across the sheet is no more work than a word.
    std::vector<Cells> levels_;
    mutable std::vector<uint32_t> seen_;  // the measure that last met each item
    mutable uint32_t measure_ = 0;
};

// A stack of rows beside the box `by` (the label's tag, or the symbol a tag goes on).
struct StackRequest {
    Area by;
    double leanX = 0;              // the stack leans away from this: its symbol's middle
    bool upFirst = false;          // of the two sides above and below, which is away from the symbol
    bool centred = false;          // rows centred on `by` above and below it, else aligned to its left
    double gapY = 0, gapX = 0;     // between `by` and the stack
    std::vector<double> rowWidths;  // as the metric table gives them
    double rowHeight = 0, pitch = 0;
    size_t ownSymbol = SheetOccupancy::kNone;  // not in the way when `by` is on it
    double reach = 1e9;                        // a row starts within this of the origin, where it can
};

struct StackPlace {
    std::vector<std::pair<double, double>> rows;  // each row's bottom left, the first row on top
    Overlap overlap;                              // what the chosen place runs into: none, where it could
};

// Tries the sides of `by`, the one away from the symbol first, and then the same sides a row
// further out each time; the first place clear of everything wins, else the one that runs least
// into texts, then symbols, then pipes.
StackPlace PlaceStack(const SheetOccupancy& sheet, const StackRequest& request);

}  // namespace ru380labels::labelhost
