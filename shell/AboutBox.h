// The about box: the product picture, closed by a click anywhere on it.
#pragma once

#include "shell/DialogBuilder.h"

namespace svt {

class AboutDialog final : public TemplateDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Shows the about box modally over `parent`.
void ShowAboutBox(QWidget* parent);

}  // namespace svt
