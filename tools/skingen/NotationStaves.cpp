// Clefs, the stave images with one note each and the octave-shift marks.
// All are dark ink on white, since the stave is combined with a bitwise AND
// over a white area (white is transparent).
//
// Vertical layout in window rows: staff position p (1 = lowest, 17 = highest,
// a step of half a staff space) lies on row 121 - 4p, so the staff lines
// (positions 5, 7, 9, 11, 13) are on rows 101, 93, 85, 77 and 69. The stave
// image is placed at row 41 and the clef image at row 55.
#include <QPainter>
#include <QPainterPathStroker>
#include <vector>

#include "NotationArt.h"
#include "NotationPalette.h"

namespace skingen::notation {
namespace {

constexpr double kSpace = 8.0;  // one staff space in pixels
constexpr int kStaveW = 36, kStaveH = 88;
constexpr int kClefW = 38, kClefH = 60;
constexpr int kStaveTop = 41, kClefTop = 55;
const QColor kStaffInk(40, 40, 40);
const QColor kInk(0, 0, 0);

// Window row of a staff position.
constexpr int PositionRow(int p) {
    return 121 - 4 * p;
}

void DrawStaffLines(QImage& img, int windowTop) {
    for (int p = 5; p <= 13; p += 2) {
        const int y = PositionRow(p) - windowTop;
        for (int x = 0; x < img.width(); ++x) img.setPixelColor(x, y, kStaffInk);
    }
}

// A stroke of varying width along a smooth curve through `pts` (staff
// spaces, y up, origin at (ox, oy) pixels), `widths` in staff spaces.
struct StrokePoint {
    double x, y, w;
};

QPainterPath VariableStroke(const std::vector<StrokePoint>& pts, double ox, double oy) {
    // Catmull-Rom through the points, drawn as overlapping discs.
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    auto at = [&](int i) { return pts[std::clamp<int>(i, 0, int(pts.size()) - 1)]; };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const StrokePoint p0 = at(int(i) - 1), p1 = at(int(i)), p2 = at(int(i) + 1),
                          p3 = at(int(i) + 2);
        const int steps = 24;
        for (int k = 0; k < steps; ++k) {
            const double t = double(k) / steps, t2 = t * t, t3 = t2 * t;
            auto cr = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (-a + 3 * b - 3 * c + d) * t3);
            };
            const double x = ox + kSpace * cr(p0.x, p1.x, p2.x, p3.x);
            const double y = oy - kSpace * cr(p0.y, p1.y, p2.y, p3.y);
            const double r = kSpace * (p1.w + (p2.w - p1.w) * t) / 2;
            shape.addEllipse(QPointF(x, y), r, r);
        }
    }
    const StrokePoint e = pts.back();
    shape.addEllipse(QPointF(ox + kSpace * e.x, oy - kSpace * e.y), kSpace * e.w / 2,
                     kSpace * e.w / 2);
    return shape;
}

QImage TrebleClef() {
    QImage img = NewImage(kClefW, kClefH, kNotePaper);
    DrawStaffLines(img, kClefTop);
    // Staff spaces, y up from the G line, x from the stem.
    const std::vector<StrokePoint> curl = {
        {0.32, 0.28, 0.10},  {-0.22, 0.45, 0.14},  {-0.68, 0.05, 0.20},  {-0.55, -0.62, 0.26},
        {0.15, -1.02, 0.32}, {0.90, -0.78, 0.36},  {1.28, -0.05, 0.40},  {1.08, 0.72, 0.38},
        {0.48, 1.25, 0.32},  {-0.20, 1.80, 0.28},  {-0.66, 2.50, 0.24},  {-0.68, 3.25, 0.20},
        {-0.32, 3.95, 0.15}, {0.12, 4.38, 0.12},   {0.52, 4.12, 0.14},   {0.62, 3.52, 0.16},
        {0.36, 2.80, 0.18},  {0.12, 1.90, 0.19},   {0.04, 0.60, 0.19},   {0.06, -0.80, 0.19},
        {0.12, -1.90, 0.18}, {-0.02, -2.45, 0.16}, {-0.42, -2.64, 0.14}, {-0.78, -2.42, 0.14},
    };
    const double ox = 19.5, oy = PositionRow(7) - kClefTop + 0.5;
    QPainterPath path = VariableStroke(curl, ox, oy);
    path.addEllipse(QPointF(ox - 0.62 * kSpace, oy + 2.18 * kSpace), 0.33 * kSpace, 0.33 * kSpace);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, kInk);
    return img;
}

QImage BassClef() {
    QImage img = NewImage(kClefW, kClefH, kNotePaper);
    DrawStaffLines(img, kClefTop);
    // Staff spaces, y up from the F line, x from the head of the clef.
    const std::vector<StrokePoint> hook = {
        {0.05, 0.30, 0.16},  {0.40, 0.82, 0.22},  {1.10, 1.02, 0.28},  {1.72, 0.62, 0.36},
        {1.92, -0.20, 0.38}, {1.62, -1.15, 0.32}, {0.95, -1.95, 0.20}, {-0.05, -2.55, 0.08},
    };
    const double ox = 8.5, oy = PositionRow(11) - kClefTop + 0.5;
    QPainterPath path = VariableStroke(hook, ox, oy);
    path.addEllipse(QPointF(ox + 0.2 * kSpace, oy + 0.02 * kSpace), 0.42 * kSpace, 0.42 * kSpace);
    for (double dy : {-0.5, 0.5})
        path.addEllipse(QPointF(ox + 2.55 * kSpace, oy + dy * kSpace), 0.2 * kSpace, 0.2 * kSpace);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, kInk);
    return img;
}

// A whole-note head centred at (cx, cy): an oval with a tilted hollow.
QPainterPath NoteHead(double cx, double cy) {
    QPainterPath outer;
    outer.addEllipse(QPointF(cx, cy), 0.85 * kSpace, 0.55 * kSpace);
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 0.27 * kSpace, 0.40 * kSpace);
    QTransform t;
    t.translate(cx, cy);
    t.rotate(-35);
    return outer.subtracted(t.map(hole));
}

enum class Accidental { None, Flat, Sharp };

constexpr double kHeadX = 24.5;  // head centre in the stave image

QImage Stave(int position, Accidental acc) {
    QImage img = NewImage(kStaveW, kStaveH, kNotePaper);
    DrawStaffLines(img, kStaveTop);
    if (position == 0) return img;
    QPainter p(&img);
    // Ledger lines at 1 and 3 below the staff, 15 and 17 above it.
    for (int q : {1, 3, 15, 17}) {
        const bool needed = q < 5 ? position <= q : position >= q;
        if (needed)
            p.fillRect(QRect(int(kHeadX) - 9, PositionRow(q) - kStaveTop, 19, 1), kStaffInk);
    }
    p.setRenderHint(QPainter::Antialiasing);
    const double cy = PositionRow(position) - kStaveTop + 0.5;
    QPainterPath shape = NoteHead(kHeadX, cy);
    if (acc == Accidental::Sharp) shape = shape.united(SharpPath(5.0, cy, kSpace));
    if (acc == Accidental::Flat) shape = shape.united(FlatPath(6.0, cy, kSpace));
    p.fillPath(shape, kInk);
    return img;
}

// "8va", "15va" and their bassa forms, then a dashed line to the right end
// with a hook towards the staff.
QImage OctaveMark(const QString& number, bool bassa) {
    QImage img = NewImage(70, 14, kNotePaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont digits("DejaVu Serif");
    digits.setPixelSize(12);
    digits.setBold(true);
    digits.setItalic(true);
    digits.setStyleStrategy(QFont::PreferAntialias);
    QFont small(bassa ? "DejaVu Serif Condensed" : "DejaVu Serif");
    small.setPixelSize(bassa ? 9 : 10);
    small.setItalic(true);
    small.setStyleStrategy(QFont::PreferAntialias);
    const double baseline = bassa ? 12 : 10;
    QPainterPath text;
    text.addText(1, baseline, digits, number);
    double x = text.boundingRect().right() + 0.5;
    text.addText(x, baseline, small, "va");
    if (bassa) {
        x = text.boundingRect().right() + 2.0;
        text.addText(x, baseline, small, "bassa");
    }
    p.fillPath(text, kInk);
    // Dashes at mid text height; the hook points down above the staff and
    // up below it.
    const int lineY = bassa ? 8 : 5;
    int dx = int(text.boundingRect().right()) + 3;
    for (; dx + 3 <= 66; dx += 5) p.fillRect(QRect(dx, lineY, 3, 1), kInk);
    p.fillRect(QRect(67, bassa ? 3 : lineY, 1, 6), kInk);
    p.fillRect(QRect(dx, lineY, 68 - dx, 1), kInk);
    return img;
}

}  // namespace

void DrawStaveImages(SkinWriter& out) {
    out.Put(skin::kTrebleClef, TrebleClef());
    out.Put(skin::kBassClef, BassClef());
    out.Put(skin::kStaveEmpty, Stave(0, Accidental::None));
    for (int p = 1; p <= skin::kStavePositions; ++p) {
        out.Put(skin::kStaveNatural1 - 1 + p, Stave(p, Accidental::None));
        out.Put(skin::kStaveFlat1 - 1 + p, Stave(p, Accidental::Flat));
        out.Put(skin::kStaveSharp1 - 1 + p, Stave(p, Accidental::Sharp));
    }
    out.Put(skin::kMark15va, OctaveMark("15", false));
    out.Put(skin::kMark15vaBassa, OctaveMark("15", true));
    out.Put(skin::kMark8va, OctaveMark("8", false));
    out.Put(skin::kMark8vaBassa, OctaveMark("8", true));
    out.Put(skin::kMarkBlank, NewImage(70, 14, kNotePaper));
}

}  // namespace skingen::notation
