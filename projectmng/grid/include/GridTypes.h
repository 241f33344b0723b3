#pragma once
// The records of the grid control without widgets: cell identifiers and
// ranges, Win32-style rectangles (right and bottom exclusive), the cell and
// the item record passed to SetItem/GetItem, and the numbers the grid and
// its owners share (state bits, item mask bits, DrawText formats, window
// messages and notification codes).

#include <QString>

#include <cstdint>

using COLORREF = std::uint32_t;

inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// Cell state bits.
inline constexpr unsigned GVIS_FOCUSED = 0x0001;
inline constexpr unsigned GVIS_SELECTED = 0x0002;
inline constexpr unsigned GVIS_DROPHILITED = 0x0004;
inline constexpr unsigned GVIS_READONLY = 0x0008;
inline constexpr unsigned GVIS_MODIFIED = 0x0020;

// Item mask bits of _GV_ITEM.
inline constexpr unsigned GVIF_TEXT = 0x01;
inline constexpr unsigned GVIF_IMAGE = 0x02;
inline constexpr unsigned GVIF_PARAM = 0x04;
inline constexpr unsigned GVIF_STATE = 0x08;
inline constexpr unsigned GVIF_BKCLR = 0x10;
inline constexpr unsigned GVIF_FGCLR = 0x20;
inline constexpr unsigned GVIF_FORMAT = 0x40;
inline constexpr unsigned GVIF_FONT = 0x80;

// DrawText formats the cells keep.
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_NOPREFIX = 0x0800;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;
// The format of a merged header block that ends within the fixed rows.
inline constexpr unsigned kMergedHeaderFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;

// Grid lines.
inline constexpr int GVL_NONE = 0;
inline constexpr int GVL_HORZ = 1;
inline constexpr int GVL_VERT = 2;
inline constexpr int GVL_BOTH = 3;

// Notification codes (WM_NOTIFY of the original; signals here).
inline constexpr int GVN_SELCHANGING = -100;
inline constexpr int GVN_SELCHANGED = -101;
inline constexpr int GVN_BEGINDRAG = -109;
inline constexpr int GVN_BEGINLABELEDIT = -175;
inline constexpr int GVN_ENDLABELEDIT = -176;

// Messages the grids send to their parent's router receiver.
inline constexpr std::uint32_t WM_CHECK_BOX_CLICKED = 0xBD1;
inline constexpr std::uint32_t WM_IS_ALL_CURVE_HIDE = 0x51E;
inline constexpr std::uint32_t WM_CURVE_NOTIFY = 0x53F;
inline constexpr std::uint32_t WM_GRID_CHECK_CHANGED = 0x13A0;

// Check-box images: indexes into the 16-pixel strip of bitmap 462.
inline constexpr int kCheckBoxNone = -1;
inline constexpr int kCheckBoxUnchecked = 1;
inline constexpr int kCheckBoxChecked = 2;
inline constexpr int kCheckBoxFixed = 4;
inline constexpr unsigned kCheckBoxBitmap = 462;
inline constexpr COLORREF kCheckBoxMask = 0xFF00FF;
inline constexpr int kCheckBoxImageWidth = 16;
// The hit and drawing width of a check box.
inline constexpr int kCheckBoxBoxWidth = 13;

class CCellID {
 public:
  constexpr CCellID(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}
  constexpr bool IsValid() const { return row >= 0 && col >= 0; }
  friend constexpr bool operator==(const CCellID&, const CCellID&) = default;

  int row;
  int col;
};

class CCellRange {
 public:
  constexpr CCellRange(int minRow = -1, int minCol = -1, int maxRow = -1, int maxCol = -1)
      : m_nMinRow(minRow), m_nMinCol(minCol), m_nMaxRow(maxRow), m_nMaxCol(maxCol) {}
  constexpr bool IsValid() const {
    return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0 && m_nMinRow <= m_nMaxRow &&
           m_nMinCol <= m_nMaxCol;
  }
  constexpr bool InRange(int row, int col) const {
    return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
  }
  friend constexpr bool operator==(const CCellRange&, const CCellRange&) = default;

  int m_nMinRow;
  int m_nMinCol;
  int m_nMaxRow;
  int m_nMaxCol;
};

// A Win32 RECT: right and bottom lie just outside.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool PtInRect(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

// The font description a cell keeps (the cell font of the grid draws).
struct LOGFONT {
  int lfHeight = 0;
  int lfWeight = 400;
  bool lfItalic = false;
  QString lfFaceName;
  friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

class CGridCell {
 public:
  // The system's fields.
  int m_bMergeRight = 0;
  int m_bMergeDown = 0;
  int m_bCovered = 0;
  int m_nRowSpan = 0;
  int m_nColSpan = 0;
  int m_nMasterRow = 0;
  int m_nMasterCol = 0;
  int m_nCheckBoxImage = kCheckBoxNone;
  CRect m_rcCheckBox;
  int m_bNoRightEdge = 0;
  int m_bNoBottomEdge = 0;
  int m_bHighlight = 0;
  int m_nHighlightFirst = -1;
  int m_nHighlightLast = -1;
  COLORREF m_crHighlightBk = CLR_DEFAULT;
  COLORREF m_crHighlightFg = CLR_DEFAULT;
  // The general fields.
  unsigned state = 0;
  unsigned nFormat = 0;
  QString szText;
  int iImage = -1;
  COLORREF crBkClr = CLR_DEFAULT;
  COLORREF crFgClr = CLR_DEFAULT;
  LOGFONT lfFont;
  std::intptr_t lParam = 0;
};

struct _GV_ITEM {
  int row = 0;
  int col = 0;
  unsigned mask = 0;
  unsigned state = 0;
  unsigned nFormat = 0;
  QString szText;
  int iImage = -1;
  COLORREF crBkClr = CLR_DEFAULT;
  COLORREF crFgClr = CLR_DEFAULT;
  std::intptr_t lParam = 0;
  LOGFONT lfFont;
  // Copied both ways whatever the mask.
  int m_bHighlight = 0;
  int m_nHighlightFirst = -1;
  int m_nHighlightLast = -1;
  COLORREF m_crHighlightBk = CLR_DEFAULT;
  COLORREF m_crHighlightFg = CLR_DEFAULT;
};
using GV_ITEM = _GV_ITEM;
