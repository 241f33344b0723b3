#pragma once
// The MDI child window of the main frame (CChildFrame), the form view it
// holds (CKYR2MainView) and the document whose title is the window's
// caption (CKYR2MainDoc). The node's own window (graph container or NC
// basic-information dialog) lives in the view.

#include <QMdiSubWindow>
#include <QObject>
#include <QString>
#include <QWidget>

class CKYR2MainDoc : public QObject {
 public:
  void SetTitle(const QString& title) { m_title = title; }
  const QString& GetTitle() const { return m_title; }

 private:
  QString m_title;
};

class CKYR2MainView : public QWidget {
 public:
  explicit CKYR2MainView(QWidget* parent = nullptr);
  // The node's window, resized with the view.
  void SetContent(QWidget* content);
  QWidget* Content() const { return m_content; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* m_content = nullptr;
};

class CChildFrame : public QMdiSubWindow {
 public:
  CChildFrame(CKYR2MainDoc* document, QWidget* parent = nullptr);
  CKYR2MainView* View() const { return m_view; }
  CKYR2MainDoc* Document() const { return m_document; }
  // Closes the window itself, past the frame's records (the frame calls it);
  // its node window is deleted at once.
  void CloseFromFrame();

 protected:
  // A close asks the frame (WM_CLOSE_GRAPH_WINDOW), which drops the record
  // and closes the window; the window never closes behind the frame's back.
  void closeEvent(QCloseEvent* event) override;
  // Maximising or a double click on the caption turns the tabs back on.
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  CKYR2MainDoc* m_document;
  CKYR2MainView* m_view;
  bool m_closing = false;
};
