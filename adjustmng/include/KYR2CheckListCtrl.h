#pragma once
// A report list whose column headers carry check images (bitmap 13005:
// row-title mark, unticked, ticked); a click on a header toggles its
// column. The logic is CCheckListModel's; the control paints it.

#include <QImage>
#include <QList>
#include <QWidget>

#include "CheckListModel.h"

class CKYR2CheckListCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CKYR2CheckListCtrl(QWidget* parent = nullptr);
  ~CKYR2CheckListCtrl() override;
  static const char* GetThisClass() { return "CKYR2CheckListCtrl"; }

  // The header images made once, then the model's header set up.
  void InitCheckHeader(int columns);
  QString GetColumnHeaderText(int column) const { return m_model->GetColumnHeaderText(column); }
  QString GetCheckedRowMin() const { return m_model->GetCheckedRowMin(); }
  QString GetCheckedRowMax() const { return m_model->GetCheckedRowMax(); }
  // The header item at x (control coordinates); -1 for none.
  int HeaderItemAt(int x) const;
  // The header item click, as the header's notification gives it.
  void OnHeaderItemClick(int column);

  // The model shown (the control's own until another is bound).
  void Bind(adjustmng::CCheckListModel* model) {
    m_model = model ? model : &m_own;
    update();
  }
  adjustmng::CCheckListModel& Model() { return *m_model; }
  // The image list (one per control's life).
  const QList<QImage>& HeaderImages() const { return m_images; }
  static constexpr int kHeaderHeight = 22;
  static constexpr int kRowHeight = 18;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  adjustmng::CCheckListModel m_own;
  adjustmng::CCheckListModel* m_model = &m_own;
  QList<QImage> m_images;
};
