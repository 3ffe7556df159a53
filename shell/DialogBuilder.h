// Builds a dialog window from a numbered dialog template of the current
// resource module. Positions in the template are dialog units, turned into
// pixels with the base units of the template's font (a quarter of the
// average character width across, an eighth of the character height down),
// so a template lays out alike in every language and font.
#pragma once

#include <QDialog>
#include <QHash>
#include <QSize>
#include <QSlider>
#include <QWidget>

#include "resources/ResourceTypes.h"

class QButtonGroup;
class QToolButton;

namespace svt {

// Pixels per 4 horizontal and per 8 vertical dialog units.
struct DialogBaseUnits {
    int x = 6;
    int y = 13;
    QRect ToPixels(const QRect& units) const;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);

// The up-down arrow pair of a template's spin control. It holds no value:
// each click (repeating while held) or arrow key reports one step.
class SpinArrows final : public QWidget {
    Q_OBJECT
  public:
    explicit SpinArrows(QWidget* parent);
    QToolButton* Up() const { return up_; }
    QToolButton* Down() const { return down_; }

  signals:
    // +1 for the up arrow, -1 for the down arrow.
    void Stepped(int direction);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* up_;
    QToolButton* down_;
};

// A horizontal slider that can draw its ticks at chosen values.
class TickSlider final : public QSlider {
  public:
    explicit TickSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}
    void SetTicks(QList<int> values);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<int> ticks_;
};

// A modal dialog laid out from a template. Button 1 runs OnOk, button 2
// and the close box reject, other buttons run OnCommand with their id.
class TemplateDialog : public QDialog {
    Q_OBJECT
  public:
    // Builds the template from the current resource module; a missing
    // template leaves an empty dialog (Built() false).
    TemplateDialog(int templateId, QWidget* parent);

    bool Built() const { return built_; }
    int TemplateId() const { return templateId_; }
    // The control with this template id, or null.
    QWidget* Control(int id) const { return controls_.value(id); }
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    const DialogBaseUnits& BaseUnits() const { return units_; }

  protected:
    // OK pressed: validate and accept(); the default accepts.
    virtual void OnOk() { accept(); }
    virtual void OnCommand(int id) {}

  private:
    void Build(const DialogTemplate& t);
    QWidget* MakeControl(const DialogControl& c, QButtonGroup*& radioGroup);

    int templateId_;
    bool built_ = false;
    DialogBaseUnits units_;
    QHash<int, QWidget*> controls_;
};

}  // namespace svt
