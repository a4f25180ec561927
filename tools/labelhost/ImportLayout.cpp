/*
 * Finds room on a sheet for stacks of text rows that have no position yet. Texts, symbols and
 * lines are first added to a SheetOccupancy, which files each by size in a grid level. PlaceStack
 * then tries places around a box, has Measure add up what each row would run into, and keeps the
 * smallest Overlap. It does not record the place it chose: a caller must add those rows as texts
 * before placing the next stack, or the two may share the same spot. Measuring updates the marks
 * in seen_ even though it is const, so one sheet must not be measured from two threads at once.
 */
#include "labelhost/ImportLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ru380labels::labelhost {

namespace {

constexpr double kCell = 4;        // millimetres, the finest cells: about a short word's height
constexpr size_t kLevels = 16;     // 4 mm times 4^15 spans every position a plant may hold
constexpr int kMostShift = 8;      // rows a stack moves out before the least overlap is taken
constexpr double kTouch = 1e-6;    // boxes that only touch do not overlap
constexpr double kWiderFace = 0.15;  // how much longer a text may come out than the metric table says

// How far two spans overlap; spans that only touch give 0.
double Common(double a0, double a1, double b0, double b1) {
    const double d = std::min(a1, b1) - std::max(a0, b0);
    // The spans 0 to 5 and 3 to 9 share 2. A gap gives a negative difference, and rounding noise
    // up to kTouch counts as touching, so both come out as 0.
    return d > kTouch ? d : 0;
}

double CommonArea(const Area& a, const Area& b) {
    return Common(a.x0, a.x1, b.x0, b.x1) * Common(a.y0, a.y1, b.y0, b.y1);
}

// The length of the segment from (ax, ay) to (bx, by) inside `a`.
double LengthInside(const Area& a, double ax, double ay, double bx, double by) {
    // The segment is clipped as a range t0 to t1 of its length, one box edge at a time: edges it
    // enters through raise t0, edges it leaves through lower t1. A line from x = 0 to 1000 across
    // a box from 100 to 110 keeps 0.1 to 0.11, which is 10 mm. The box is shrunk by kTouch, so a
    // line along its edge counts as outside.
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0, t1 = 1;
    const std::array<double, 4> p = {-dx, dx, -dy, dy};
    const std::array<double, 4> q = {ax - (a.x0 + kTouch), (a.x1 - kTouch) - ax, ay - (a.y0 + kTouch),
                                     (a.y1 - kTouch) - ay};
    for (size_t i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so there is no crossing to divide for: it lies
        // wholly outside it or is not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0) return 0;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 >= t1) return 0;
    }
    return (t1 - t0) * std::hypot(dx, dy);
}

// Rounding down, not towards zero, puts -1 mm in cell -1 instead of sharing cell 0 with +1 mm. The
// clamp keeps the number within 32 bits, as Key needs, and makes the cast defined for huge
// positions.
int64_t CellOf(double v, double cell) {
    return static_cast<int64_t>(std::clamp(std::floor(v / cell), -1073741824.0, 1073741823.0));
}

// Going through 32 unsigned bits stops a negative iy from spreading its sign into the half that
// holds ix. ForEachNear takes keys apart again and must match this layout.
uint64_t Key(int64_t ix, int64_t iy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(ix)) << 32) | static_cast<uint32_t>(iy);
}

double Round(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

bool Area::Overlaps(const Area& o) const { return CommonArea(*this, o) > 0; }

Area TextArea(double x, double y, double w, double h, double angle) {
    const double run = w * kWiderFace;
    if (angle == 0) return {x, y, x + w + run, y + h};
    const double r = angle * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    // The text turns about the middle of its box without the extra run, which is added at the
    // reading end only. A box 20 by 2 at (10, 20) turned by 90 degrees has its middle at (20, 21)
    // and reaches from y = 21 - 10 to 21 + 13.
    const double cx = x + w / 2, cy = y + h / 2;
    Area a{1e300, 1e300, -1e300, -1e300};
    for (const double u : {-w / 2, w / 2 + run})
        for (const double v : {-h / 2, h / 2}) {
            const double px = cx + u * c - v * s, py = cy + u * s + v * c;
            a = {std::min(a.x0, px), std::min(a.y0, py), std::max(a.x1, px), std::max(a.y1, py)};
        }
    return a;
}

// Compared rank by rank, not as a weighted sum: running into 1 of text is worse than into 50 of
// symbol. The small tolerances keep rounding in the sums from settling a rank that is really
// equal.
bool Overlap::operator<(const Overlap& o) const {
    if (beyond != o.beyond) return beyond < o.beyond;
    if (std::abs(text - o.text) > 1e-9) return text < o.text;
    if (std::abs(symbol - o.symbol) > 1e-9) return symbol < o.symbol;
    return line < o.line - 1e-9;
}

Overlap& Overlap::operator+=(const Overlap& o) {
    beyond += o.beyond, text += o.text, symbol += o.symbol, line += o.line;
    return *this;
}

void SheetOccupancy::AddText(const Area& a) { Insert({a, Kind::Text}); }

size_t SheetOccupancy::AddSymbol(const Area& a) {
    // The symbol's item number is the present size of items_, so this must come before Insert.
    // Callers get the place in symbols_ instead.
    symbols_.push_back(items_.size());
    Insert({a, Kind::Symbol});
    return symbols_.size() - 1;
}

void SheetOccupancy::AddLine(double ax, double ay, double bx, double by) {
    if (ax == bx && ay == by) return;
    Insert({{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)}, Kind::Line, ax, ay, bx, by});
}

void SheetOccupancy::Insert(Item item) {
    const auto id = static_cast<uint32_t>(items_.size());
    const Area a = item.area;
    items_.push_back(item);
    // seen_ grows in step with items_, since both are indexed by the same number. 0 means not met
    // yet, as measures count from 1.
    seen_.push_back(0);
    double cell = kCell;
    size_t level = 0;
    // A symbol 900 mm wide spans far too many cells of 4, 16 and 64 mm, but only cells 0 to 3 of
    // 256 mm, so it goes to level 3. The last level takes whatever is left.
    while (level + 1 < kLevels &&
           (CellOf(a.x1, cell) - CellOf(a.x0, cell) > 3 || CellOf(a.y1, cell) - CellOf(a.y0, cell) > 3))
        cell *= 4, ++level;
    if (levels_.size() <= level) levels_.resize(level + 1);
    for (int64_t ix = CellOf(a.x0, cell); ix <= CellOf(a.x1, cell); ++ix)
        for (int64_t iy = CellOf(a.y0, cell); iy <= CellOf(a.y1, cell); ++iy) levels_[level][Key(ix, iy)].push_back(id);
}

template <typename Visit>
void SheetOccupancy::ForEachNear(const Area& a, Visit visit) const {
    // When the counter wraps to 0, old marks could match new numbers, so all are cleared first.
    if (++measure_ == 0) std::fill(seen_.begin(), seen_.end(), 0), measure_ = 1;
    auto meet = [&](const std::vector<uint32_t>& ids) {
        // An item is listed in every cell it touches; without the mark its overlap would be added
        // once for each of them.
        for (const uint32_t id : ids)
            if (seen_[id] != measure_) seen_[id] = measure_, visit(id, items_[id]);
    };
    double cell = kCell;
    for (const Cells& cells : levels_) {
        const int64_t ix0 = CellOf(a.x0, cell), ix1 = CellOf(a.x1, cell);
        const int64_t iy0 = CellOf(a.y0, cell), iy1 = CellOf(a.y1, cell);
        // This has to come before the skips below, or the next level would be searched with the
        // wrong cell size.
        cell *= 4;
        if (cells.empty()) continue;
        // A box longer than the cells are many (a long value's row) looks at the cells there are.
        if (static_cast<double>(ix1 - ix0 + 1) * static_cast<double>(iy1 - iy0 + 1) > static_cast<double>(cells.size())) {
            for (const auto& [key, ids] : cells) {
                const auto ix = static_cast<int32_t>(key >> 32), iy = static_cast<int32_t>(key & 0xFFFFFFFFu);
                if (ix >= ix0 && ix <= ix1 && iy >= iy0 && iy <= iy1) meet(ids);
            }
            continue;
        }
        for (int64_t ix = ix0; ix <= ix1; ++ix)
            for (int64_t iy = iy0; iy <= iy1; ++iy)
                if (const auto it = cells.find(Key(ix, iy)); it != cells.end()) meet(it->second);
    }
}

Overlap SheetOccupancy::Measure(const Area& a, size_t leaveOutSymbol) const {
    Overlap o;
    // The part of the box beyond the sheet counts as text: a box of 10 by 10 hanging half over the
    // edge adds 50.
    if (a.x0 < sheet_.x0 || a.y0 < sheet_.y0 || a.x1 > sheet_.x1 || a.y1 > sheet_.y1)
        o.text += (a.x1 - a.x0) * (a.y1 - a.y0) - CommonArea(a, sheet_);
    const size_t leftOut = leaveOutSymbol == kNone ? kNone : symbols_.at(leaveOutSymbol);
    ForEachNear(a, [&](uint32_t id, const Item& item) {
        if (item.kind == Kind::Text) o.text += CommonArea(a, item.area);
        else if (item.kind == Kind::Symbol) o.symbol += id == leftOut ? 0 : CommonArea(a, item.area);
        else o.line += LengthInside(a, item.ax, item.ay, item.bx, item.by);
    });
    return o;
}

StackPlace PlaceStack(const SheetOccupancy& sheet, const StackRequest& r) {
    StackPlace best;
    const size_t n = r.rowWidths.size();
    if (n == 0) return best;
    const double height = static_cast<double>(n - 1) * r.pitch + r.rowHeight;
    const double cx = (r.by.x0 + r.by.x1) / 2, cy = (r.by.y0 + r.by.y1) / 2;
    // The own symbol is ignored only when the box lies on it, since a stack beside such a box
    // could hardly avoid it. A tag drawn clear of its symbol keeps its stack off the symbol too.
    const size_t leaveOut =
        r.ownSymbol != SheetOccupancy::kNone && sheet.SymbolArea(r.ownSymbol).Overlaps(r.by) ? r.ownSymbol : SheetOccupancy::kNone;

    // Under or over a text that runs across, beside one that stands upright; the side away from
    // the symbol first, the side towards it last.
    enum Side { kBelow, kAbove, kRight, kLeft };
    const Side awayV = r.upFirst ? kAbove : kBelow, towardV = r.upFirst ? kBelow : kAbove;
    const Side awayH = cx >= r.leanX ? kRight : kLeft, otherH = cx >= r.leanX ? kLeft : kRight;
    const std::array<Side, 4> sides = r.by.y1 - r.by.y0 > r.by.x1 - r.by.x0 ? std::array{awayH, awayV, towardV, otherH}
                                                                           : std::array{awayV, awayH, otherH, towardV};
    std::vector<std::pair<double, double>> rows(n);
    bool found = false;
    // Rows from the top: `left` is where the block starts, or its right edge on the left side.
    auto tryAt = [&](Side side, double left, double top) {
        Overlap o;
        for (size_t i = 0; i < n; ++i) {
            const double w = r.rowWidths[i];
            double x = left;
            if (side == kLeft) x = left - w;
            else if (r.centred && (side == kBelow || side == kAbove)) x = cx - w / 2;
            // Positions are rounded before they are measured, so the overlap belongs to exactly
            // the rows returned. With a tag top at 103, a gap of 0.4 and two rows 2 high at a
            // pitch of 2.4, the block's top is 107.8 and the rows sit at 105.8 and 103.4.
            rows[i] = {Round(x), Round(top - r.rowHeight - static_cast<double>(i) * r.pitch)};
            o += sheet.Measure(TextArea(rows[i].first, rows[i].second, w, r.rowHeight, 0), leaveOut);
            // Written as a negation so that a position that is not a number also counts as beyond.
            o.beyond += !(std::abs(rows[i].first) <= r.reach && std::abs(rows[i].second) <= r.reach);
            // A tie gives up here as well, so among equal places the one tried first stays.
            if (found && !(o < best.overlap)) return false;  // more rows only add to it
        }
        if (!found || o < best.overlap) best.rows = rows, best.overlap = o, found = true;
        return o.Clear();
    };
    for (int k = 0; k <= kMostShift; ++k) {
        const double shift = k * r.pitch;
        for (const Side side : sides) {
            if (side == kBelow && tryAt(side, r.by.x0, r.by.y0 - r.gapY - shift)) return best;
            if (side == kAbove && tryAt(side, r.by.x0, r.by.y1 + r.gapY + shift + height)) return best;
            if (side == kRight || side == kLeft) {
                const double x = side == kRight ? r.by.x1 + r.gapX : r.by.x0 - r.gapX;
                const double top = r.centred ? cy + height / 2 : r.by.y1;
                if (tryAt(side, x, top - shift)) return best;
                // In the first round the shift is 0 and this would repeat the place just tried.
                if (k > 0 && tryAt(side, x, top + shift)) return best;
            }
        }
    }
    return best;
}

}  // namespace ru380labels::labelhost
