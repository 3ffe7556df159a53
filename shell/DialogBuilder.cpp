/*
 * Lays out a dialog from a resource template. The template font gives the base units. Each control
 * is made from its kind and style bits, and its rectangle is converted to pixels. Some boxes are
 * then adjusted: pictures take their image size, drop-down lists shrink to their closed height,
 * and single-line texts widen to fit. The dialog's fixed size is the union of the template's own
 * size and every control's box. The file also holds two helper widgets. One is an arrow pair that
 * reports steps and holds no value. The other is a slider that draws ticks at chosen values.
 */
#include "shell/DialogBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <algorithm>

#include "resources/ResourceModule.h"

namespace svt {

QRect DialogBaseUnits::ToPixels(const QRect& u) const {
    // Rounds to nearest. With x = 6, 10 units give (60 + 2) / 4 = 15 pixels. With y = 13, 14 units
    // give (182 + 4) / 8 = 23.
    const auto px = [](int units, int base, int per) { return (units * base + per / 2) / per; };
    // Both edges are converted and then subtracted, so controls that touch in units also touch in
    // pixels and are not left gaps by rounding the widths.
    const int left = px(u.x(), x, 4), top = px(u.y(), y, 8);
    const int right = px(u.x() + u.width(), x, 4), bottom = px(u.y() + u.height(), y, 8);
    return QRect(left, top, right - left, bottom - top);
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    // The average width of the 52 Latin letters, rounded, and the line height.
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average width is rounded: 312 pixels for 52 letters gives (312 + 26) / 52 = 6. The lower
    // bound of 1 keeps the divisors of ToPixels from producing zero-sized layouts.
    return DialogBaseUnits{std::max(1, (letters + 26) / 52), std::max(1, fm.height())};
}

// ---- SpinArrows ------------------------------------------------------------------

SpinArrows::SpinArrows(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // Holding a button repeats the step after 500 ms, then every 100 ms.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(500);
        b->setAutoRepeatInterval(100);
        // The buttons take no focus, so keyboard focus stays on this widget and its arrow keys
        // keep working.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { emit Stepped(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

void SpinArrows::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        emit Stepped(+1);
    } else if (event->key() == Qt::Key_Down) {
        emit Stepped(-1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SpinArrows::resizeEvent(QResizeEvent*) {
    // On an odd height the down arrow gets the extra pixel: a height of 21 gives 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

// ---- TickSlider ---------------------------------------------------------------------

void TickSlider::SetTicks(QList<int> values) {
    ticks_ = std::move(values);
    update();
}

void TickSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (ticks_.isEmpty()) return;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    // The handle centre travels over the groove minus one handle width. Ticks are offset by half a
    // handle so they line up with the handle centre at that value.
    const int span = groove.width() - handle.width();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int value : ticks_) {
        const int x = groove.x() + handle.width() / 2 +
                      QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
        // Each tick is a short line at the widget's bottom edge, drawn over the base slider.
        painter.drawLine(x, height() - 4, x, height() - 1);
    }
}

namespace {

// A one-line text that the font makes wider than its template box grows to
// show whole: centred texts on both sides, others to the right, never past
// the dialog's edge.
QRect WidenToFit(QWidget* w, QRect r, const DialogControl& c, int dialogWidth) {
    // Only non-wrapping labels, check boxes and radio buttons are measured. Every other control
    // keeps its box.
    int needed = 0;
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap()) {
        needed = label->fontMetrics().horizontalAdvance(label->text());
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        needed = w->sizeHint().width();
    }
    const int extra = needed - r.width();
    if (extra <= 0) return r;
    if (c.style & DialogControl::AlignCenter) {
        // An excess of 5 grows the box by 3 on the left and 2 on the right.
        r.adjust(-(extra + 1) / 2, 0, extra / 2, 0);
        if (r.left() < 0) r.moveLeft(0);
    } else {
        r.setWidth(needed);
    }
    // right() is left + width - 1, so this puts the box's last pixel on the dialog's last column.
    if (r.right() >= dialogWidth) r.moveRight(dialogWidth - 1);
    return r;
}

}  // namespace

// ---- TemplateDialog ------------------------------------------------------------------

TemplateDialog::TemplateDialog(int templateId, QWidget* parent)
    : QDialog(parent), templateId_(templateId) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // A missing template skips Build, leaving built_ false and no controls.
    if (const std::optional<DialogTemplate> t = ResourceModule::Instance().Dialog(templateId))
        Build(*t);
}

void TemplateDialog::Build(const DialogTemplate& t) {
    setWindowTitle(t.caption);
    QFont font(t.fontFace.isEmpty() ? QStringLiteral("Arial") : t.fontFace);
    // Without a face or a positive size in the template, the font falls back to Arial 8 pt.
    font.setPointSize(t.fontPointSize > 0 ? t.fontPointSize : 8);
    setFont(font);
    // The base units must be set before any rectangle is converted, including the starting extent
    // below.
    units_ = BaseUnitsOf(font);

    QButtonGroup* radioGroup = nullptr;
    // The dialog starts at the template's own size and only grows to take in controls that reach
    // past it.
    QRect extent = units_.ToPixels(QRect(QPoint(0, 0), t.rect.size()));
    for (const DialogControl& c : t.controls) {
        QWidget* w = MakeControl(c, radioGroup);
        if (w == nullptr) continue;
        QRect r = units_.ToPixels(c.rect);
        if (c.kind == DialogControl::Kind::Picture) {
            // A picture control takes its image's size.
            r.setSize(w->sizeHint());
        } else if (c.kind == DialogControl::Kind::DropDownList) {
            // The template's height includes the dropped list.
            r.setHeight(std::min(r.height(), w->sizeHint().height()));
        } else {
            r = WidenToFit(w, r, c, units_.ToPixels(QRect(QPoint(0, 0), t.rect.size())).width());
        }
        w->setGeometry(r);
        extent = extent.united(r);
        // Controls with a negative id are laid out but cannot be looked up with Control.
        if (c.id >= 0) controls_.insert(c.id, w);
    }
    setFixedSize(extent.size());
    built_ = true;
}

QWidget* TemplateDialog::MakeControl(const DialogControl& c, QButtonGroup*& radioGroup) {
    using Kind = DialogControl::Kind;
    const auto has = [&](quint32 style) { return (c.style & style) != 0; };
    switch (c.kind) {
        case Kind::GroupBox: {
            auto* box = new QGroupBox(c.text, this);
            // lower() puts the group box at the bottom of the sibling stack, so the controls it
            // frames paint over it.
            box->lower();
            return box;
        }
        case Kind::Static: {
            auto* label = new QLabel(c.text, this);
            // Boxes taller than two lines wrap their text.
            label->setWordWrap(units_.ToPixels(c.rect).height() >=
                               2 * label->fontMetrics().height());
            label->setAlignment((has(DialogControl::AlignCenter)  ? Qt::AlignHCenter
                                 : has(DialogControl::AlignRight) ? Qt::AlignRight
                                                                  : Qt::AlignLeft) |
                                Qt::AlignTop);
            return label;
        }
        case Kind::Frame: {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Panel |
                                 (has(DialogControl::Sunken) ? QFrame::Sunken : QFrame::Plain));
            frame->lower();
            return frame;
        }
        case Kind::Picture: {
            auto* label = new QLabel(this);
            label->setPixmap(QPixmap::fromImage(ResourceModule::Instance().Bitmap(c.bitmap)));
            return label;
        }
        case Kind::Edit: {
            auto* edit = new QLineEdit(this);
            if (has(DialogControl::AlignRight)) edit->setAlignment(Qt::AlignRight);
            if (has(DialogControl::Number)) {
                // Only digits are accepted, and the empty text is allowed.
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), edit));
            }
            if (!has(DialogControl::Border)) edit->setFrame(false);
            return edit;
        }
        case Kind::SpinButton:
            return new SpinArrows(this);
        case Kind::PushButton:
        case Kind::DefaultButton: {
            auto* button = new QPushButton(c.text, this);
            // With auto-default off, Enter goes only to the button the template marks as default.
            button->setAutoDefault(false);
            button->setDefault(c.kind == Kind::DefaultButton);
            const int id = c.id;
            // The id is captured by value, so each button keeps its own. OnCommand is virtual, so
            // subclasses receive every id other than 1 and 2.
            connect(button, &QPushButton::clicked, this, [this, id] {
                if (id == 1) {
                    OnOk();
                } else if (id == 2) {
                    reject();
                } else {
                    OnCommand(id);
                }
            });
            return button;
        }
        case Kind::Slider: {
            auto* slider = new TickSlider(this);
            if (has(DialogControl::AutoTicks)) slider->setTickPosition(QSlider::TicksBelow);
            return slider;
        }
        case Kind::RadioButton: {
            // The group pointer lives across calls. Radios after a Group-flagged one join its
            // exclusive group until the next Group flag, and the first radio in a template always
            // opens a group.
            if (has(DialogControl::Group) || radioGroup == nullptr) {
                radioGroup = new QButtonGroup(this);
                radioGroup->setExclusive(true);
            }
            auto* radio = new QRadioButton(c.text, this);
            radioGroup->addButton(radio);
            return radio;
        }
        case Kind::CheckBox:
            return new QCheckBox(c.text, this);
        case Kind::DropDownList: {
            auto* list = new QComboBox(this);
            QStringList items = c.items;
            // Sorting works on a copy, so the template's item order is left unchanged.
            if (has(DialogControl::Sorted)) items.sort();
            list->addItems(items);
            return list;
        }
    }
    // Reached only for a kind not handled above; Build skips such controls.
    return nullptr;
}

}  // namespace svt
