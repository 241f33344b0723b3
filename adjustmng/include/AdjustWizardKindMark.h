#pragma once
// A mark between two kind radios of the adjustment wizard: a small arrow
// down to the kind that Next kind leads to.

#include <QWidget>

class CAdjustWizardKindMark : public QWidget {
  Q_OBJECT
 public:
  explicit CAdjustWizardKindMark(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
