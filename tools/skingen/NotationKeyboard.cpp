// The 88-key keyboard (image 315) and its key overlays. Every overlay is cut
// from a keyboard drawn with that one key marked, so an overlay carries the
// neighbouring key parts exactly as the keyboard shows them at rest.
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <map>

#include "NotationArt.h"
#include "NotationPalette.h"

namespace skingen::notation {
namespace {

constexpr int kWhiteKeys = 52;
constexpr int kPitch = 9;       // white key pitch in pixels
constexpr int kFaceRows = 22;   // rows of the key faces; the rest is the key front
constexpr int kBlackRows = 13;  // rows of a black key
constexpr int kHeight = 25;

struct Mark {
    bool shaded = false;
    bool dot = false;
};

QColor Mix(QColor a, QColor b, double t) {
    return QColor(int(a.red() + (b.red() - a.red()) * t + 0.5),
                  int(a.green() + (b.green() - a.green()) * t + 0.5),
                  int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

QColor Darker(QColor c, double f) {
    return Mix(QColor(0, 0, 0), c, f);
}

// Natural letters from A upwards; black keys follow A, C, D, F and G.
bool HasBlackAfter(int w) {
    const char letter = "ABCDEFG"[w % 7];
    return w < kWhiteKeys - 1 && letter != 'B' && letter != 'E';
}

void DrawDot(QPainter& p, QPointF c, double r) {
    QRadialGradient g(c + QPointF(-0.35 * r, -0.4 * r), r * 1.25);
    g.setColorAt(0.0, QColor(255, 150, 128));
    g.setColorAt(0.45, kKeyDot);
    g.setColorAt(1.0, QColor(128, 16, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

void DrawWhiteKey(QImage& img, int x0, Mark m) {
    const QColor top = m.shaded ? QColor(112, 168, 192) : QColor(222, 222, 218);
    const QColor bottom = m.shaded ? kKeyShade.lighter(108) : QColor(252, 252, 250);
    for (int y = 0; y < kFaceRows; ++y) {
        QColor c = Mix(top, bottom, std::min(1.0, y / 12.0));
        if (y == 0) c = Darker(c, 0.62);  // shadow of the panel edge
        if (y == 1) c = Darker(c, 0.86);
        for (int dx = 0; dx < kPitch - 1; ++dx) {
            QColor k = c;
            if (dx == kPitch - 2) k = Darker(k, 0.9);  // right side in shade
            if (dx == 0 && y > 1) k = Mix(k, QColor(255, 255, 255), 0.35);
            if (y == kFaceRows - 1) k = Darker(k, 0.9);
            img.setPixelColor(x0 + dx, y, k);
        }
    }
    // Rounded lower corners.
    const QColor gap = img.pixelColor(x0 + kPitch - 1, 0);
    for (int dx : {0, kPitch - 2})
        img.setPixelColor(x0 + dx, kFaceRows - 1,
                          Mix(img.pixelColor(x0 + dx, kFaceRows - 1), gap, 0.55));
    // The key front below the face.
    const QColor front[3] = {QColor(206, 206, 202), QColor(172, 172, 168), QColor(120, 120, 118)};
    for (int y = 0; y < 3; ++y) {
        for (int dx = 0; dx < kPitch - 1; ++dx) img.setPixelColor(x0 + dx, kFaceRows + y, front[y]);
        img.setPixelColor(x0 + kPitch - 1, kFaceRows + y,
                          Darker(front[y], 0.6));  // joint between fronts
    }
}

void DrawBlackKey(QImage& img, int x, Mark m) {
    const QColor body = m.shaded ? kKeyShadeBlack : QColor(24, 24, 27);
    const QColor shine = m.shaded ? QColor(110, 164, 190) : QColor(78, 78, 84);
    for (int y = 0; y < kBlackRows; ++y) {
        for (int dx = 0; dx < 7; ++dx) {
            QColor c = body;
            if (y >= kBlackRows - 3)
                c = y == kBlackRows - 1 ? Darker(body, 0.7) : Mix(body, shine, 0.55);
            else if (dx == 1 && y >= 1)
                c = Mix(body, shine, 0.8);
            else if (dx == 2 && y >= 1)
                c = Mix(body, shine, 0.25);
            if (dx == 0 || dx == 6) c = Darker(c, 0.55);
            img.setPixelColor(x + dx, y, c);
        }
    }
    // The black key's shadow on the white keys below and to its right.
    for (int dx = 0; dx < 7; ++dx)
        if ((x + dx) % kPitch != kPitch - 1)
            img.setPixelColor(x + dx, kBlackRows, Darker(img.pixelColor(x + dx, kBlackRows), 0.8));
    for (int y = 1; y < kBlackRows; ++y)
        img.setPixelColor(x + 7, y, Darker(img.pixelColor(x + 7, y), 0.9));
}

// The whole keyboard, one pixel wider than image 315 so that the top key's
// overlay has its gap column; `marks` holds the marked keys by white index
// (black keys by the index of the white key below, offset by 100).
QImage RenderKeyboard(const std::map<int, Mark>& marks) {
    QImage img(kWhiteKeys * kPitch, kHeight, QImage::Format_RGB32);
    img.fill(QColor(30, 30, 34));
    auto markOf = [&marks](int key) {
        auto it = marks.find(key);
        return it == marks.end() ? Mark{} : it->second;
    };
    for (int w = 0; w < kWhiteKeys; ++w) DrawWhiteKey(img, w * kPitch, markOf(w));
    for (int w = 0; w < kWhiteKeys; ++w)
        if (HasBlackAfter(w)) DrawBlackKey(img, w * kPitch + 5, markOf(100 + w));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [key, mark] : marks) {
        if (!mark.dot) continue;
        if (key >= 100)
            DrawDot(p, QPointF((key - 100) * kPitch + 5 + 3.5, 7.0), 2.3);
        else
            DrawDot(p, QPointF(key * kPitch + 4.0, 16.5), 2.7);
    }
    return img;
}

}  // namespace

void DrawKeyboardImages(SkinWriter& out) {
    out.Put(skin::kKeyboard, RenderKeyboard({}).copy(0, 0, kWhiteKeys * kPitch - 1, kHeight));

    // Overlay ids: shaded, dot, shaded with dot, by key shape. Each shape is
    // cut from one representative key: C#1 (black), C1 (black key to the
    // right), D1 (black keys on both sides), E1 (black key to the left), C8.
    struct Shape {
        int firstId;
        int key;  // as in RenderKeyboard's marks
        int x;
        int width;
    };
    const Shape shapes[] = {
        {skin::kKeyOverlayBlack, 100 + 2, 2 * kPitch + 5, 7},
        {skin::kKeyOverlayCF, 2, 2 * kPitch, 9},
        {skin::kKeyOverlayDGA, 3, 3 * kPitch, 9},
        {skin::kKeyOverlayEB, 4, 4 * kPitch, 9},
        {skin::kKeyOverlayTop, 51, 51 * kPitch, 9},
    };
    const Mark kinds[] = {{true, false}, {false, true}, {true, true}};
    for (const Shape& s : shapes)
        for (int k = 0; k < 3; ++k)
            out.Put(s.firstId + k,
                    RenderKeyboard({{s.key, kinds[k]}}).copy(s.x, 0, s.width, kHeight));
}

}  // namespace skingen::notation
