#pragma once
// CKYR2ViewLogicGraphDlg: one graph window of the graph container, a graph
// basic dialog that ties itself to its container: a right click asks the
// container for its context menu, a left click gives the container the
// focus, and every key pressed in it reaches the container once.

#include "KYR2ViewGraphBasicDlg.h"

class CKYR2ViewLogicGraphDlg : public CKYR2ViewGraphBasicDlg {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17107;

  explicit CKYR2ViewLogicGraphDlg(QWidget* parent = nullptr);
  CKYR2ViewLogicGraphDlg(unsigned int templateId, QWidget* parent);
  ~CKYR2ViewLogicGraphDlg() override;

  const char* GetRuntimeClass() const override { return "CKYR2ViewLogicGraphDlg"; }
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  // The container shows its own menu: a context-menu event at the screen point.
  void OnContextMenu(const QPoint& screenPoint);
  // The base paints the whole client area.
  int OnEraseBkgnd() const { return 1; }

 protected:
  // The base has sent the key to the container already.
  void keyPressEvent(QKeyEvent* event) override;
};

// The help information list and the log information list: plain list boxes.
#include <QListWidget>

class CKYR2ViewLogicHelpInfoListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit CKYR2ViewLogicHelpInfoListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
  const char* GetRuntimeClass() const { return "CKYR2ViewLogicHelpInfoListBox"; }
};

class CKYR2ViewLogicLogInfoListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit CKYR2ViewLogicLogInfoListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
  const char* GetRuntimeClass() const { return "CKYR2ViewLogicLogInfoListBox"; }
};
