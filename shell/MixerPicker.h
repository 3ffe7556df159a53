// The sound-mixer picker: a small always-on-top window with a drop-down list
// of the mixers' product names (the first selected) and an OK button. It
// appears only when there are several mixers and no sound server. UI thread.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace svt {

class MixerPicker final : public QDialog {
    Q_OBJECT
  public:
    MixerPicker(const QStringList& names, QWidget* parent = nullptr);

    // The highlighted entry: what OK and the close box both choose.
    int Choice() const;
    QComboBox* List() const { return list_; }

    // Shows the picker modally and returns the chosen index.
    static int Pick(const QStringList& names, QWidget* parent = nullptr);

  private:
    QComboBox* list_;
};

}  // namespace svt
