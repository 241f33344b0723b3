#pragma once
// The check list's logic without widgets: a report list whose column
// headers carry check images (0 the row-title column, 1 unticked, 2
// ticked), the header click that toggles them, and the smallest first-row
// and largest second-row text of the ticked columns. CKYR2CheckListCtrl
// (widgets) shows it.

#include <QList>
#include <QString>
#include <QStringList>

namespace adjustmng {

// Header images of bitmap 13005, 16 pixels wide, mask 0xFF00FF.
inline constexpr int kCheckListBitmap = 13005;
inline constexpr unsigned int kCheckListMask = 0xFF00FF;
inline constexpr int kCheckListImageWidth = 16;
// Grid lines and the regional bit, added by InitCheckHeader.
inline constexpr unsigned int kCheckListStyles = 0x201;

// Orders two texts: as numbers when both read as numbers (so 10 is above
// 9), else as texts character by character. <0, 0 or >0.
int CompareCheckTexts(const QString& a, const QString& b);

class CCheckListModel {
 public:
  struct Column {
    QString title;
    int format = 0;  // 0 left, 1 right, 2 centre
    int width = 0;
    int image = -1;  // -1 none
  };

  // The items and then the columns go.
  void DeleteAll();
  void InsertColumn(int column, const QString& title, int format, int width);
  int InsertItem(int row, const QString& text);
  bool SetItemText(int row, int column, const QString& text);
  QString GetItemText(int row, int column) const;
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  const Column& ColumnAt(int column) const { return m_columns[column]; }

  // The styles added, the header fetched, the image list made once, image
  // 0 on column 0 and image 1 on columns 1..n.
  void InitCheckHeader(int columns);
  unsigned int ExtendedStyles() const { return m_styles; }
  int ImageListsMade() const { return m_imageListsMade; }
  // A click on a header item: column 0 and clicks before InitCheckHeader
  // change nothing; elsewhere 1 becomes 2 and anything else 1. True when
  // an image changed.
  bool OnHeaderItemClick(int column);
  int HeaderImage(int column) const;
  bool IsTicked(int column) const { return HeaderImage(column) == 2; }
  QString GetColumnHeaderText(int column) const;
  // Row 0's smallest and row 1's largest text of the ticked columns; empty
  // when none is ticked.
  QString GetCheckedRowMin() const;
  QString GetCheckedRowMax() const;

 private:
  QString CheckedRowText(int row, bool largest) const;

  QList<Column> m_columns;
  QList<QStringList> m_rows;
  unsigned int m_styles = 0;
  bool m_headerFetched = false;
  int m_imageListsMade = 0;
};

}  // namespace adjustmng
