// One curve: values, scale state, screen points and division labels.

#include "Curve.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <stdexcept>

using namespace curve;

// Grows or shrinks while keeping the leading values. Slots between the size and the capacity are
// held at T{}, so a later growth inside the capacity exposes zeros rather than old values. Size 0
// gives the buffer back, and a negative size throws.
template <typename T>
void CKYR2Array<T>::SetSize(int n) {
  if (n < 0) throw std::invalid_argument("negative array size");
  if (n == 0) {
    m_pData.reset();
    m_nSize = m_nCapacity = 0;
    return;
  }
  if (!m_pData) {
    m_pData = std::make_unique<T[]>(n);  // value-initialised: zeroed
    m_nSize = m_nCapacity = n;
    return;
  }
  if (n <= m_nCapacity) {
    // Shrinking from 10 to 4 clears slots 4 to 9 here, which is what lets a later SetSize(10) skip
    // any clearing of its own.
    std::fill(m_pData.get() + n, m_pData.get() + m_nCapacity, T{});
    m_nSize = n;
    return;
  }
  // The new buffer is allocated before any member changes, so a failed allocation leaves the array
  // as it was. The capacity becomes exactly n, without spare room.
  auto bigger = std::make_unique<T[]>(n);
  std::copy(m_pData.get(), m_pData.get() + m_nSize, bigger.get());
  m_pData = std::move(bigger);
  m_nSize = m_nCapacity = n;
}

// Appends in amortised constant time: a full buffer is replaced by one of twice the capacity, at
// least 16, so it goes 0, 16, 32, 64. The new buffer is zeroed, which keeps the spare slots at
// T{}.
template <typename T>
void CKYR2Array<T>::Add(const T& value) {
  if (m_nSize == m_nCapacity) {
    const int size = m_nSize;
    const int capacity = std::max(16, m_nCapacity * 2);
    auto bigger = std::make_unique<T[]>(capacity);
    if (m_pData) std::copy(m_pData.get(), m_pData.get() + m_nSize, bigger.get());
    m_pData = std::move(bigger);
    m_nCapacity = capacity;
    m_nSize = size;
  }
  m_pData[m_nSize++] = value;
}

// Replaces the contents and reuses the buffer when n fits its capacity, so the data pointer can
// stay the same although the values differ. With n equal to 0, values may be null.
template <typename T>
void CKYR2Array<T>::Assign(const T* values, int n) {
  if (n < 0) throw std::invalid_argument("negative array size");
  if (n > m_nCapacity || !m_pData) {
    if (n == 0) {
      SetSize(0);
      return;
    }
    // The elements may start uninitialised because the copy below writes all n of them and no
    // spare slots remain behind them.
    m_pData = std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(n));
    m_nCapacity = n;
  } else {
    std::fill(m_pData.get() + n, m_pData.get() + m_nCapacity, T{});
  }
  if (n > 0) std::copy(values, values + n, m_pData.get());
  m_nSize = n;
}

// Takes ownership without copying; data must hold at least n elements. With n equal to 0 a buffer
// passed in is freed on return and the array ends up empty.
template <typename T>
void CKYR2Array<T>::Adopt(std::unique_ptr<T[]> data, int n) {
  if (n < 0) throw std::invalid_argument("negative array size");
  if (!data || n == 0) {
    SetSize(0);
    return;
  }
  m_pData = std::move(data);
  m_nSize = m_nCapacity = n;
}

// Hands the buffer to the caller and leaves the array empty. What is reported is the capacity,
// which can exceed the number of values, so a caller that needs the size must read it beforehand.
template <typename T>
std::unique_ptr<T[]> CKYR2Array<T>::Release(int* capacity) {
  if (capacity) *capacity = m_pData ? m_nCapacity : 0;
  m_nSize = m_nCapacity = 0;
  return std::move(m_pData);
}

// The member bodies are in this source file, so an element type used elsewhere needs its own
// instantiation here.
template class CKYR2Array<double>;
template class CKYR2Array<KYRPOINT>;

namespace {

double TextValue(const QString& text) { return platform::AtofC(text.toLatin1().constData()); }

double RoundHalfAway(double v) { return std::round(v); }

// Truncation toward zero into the 32-bit range (NaN gives 0).
std::int32_t TruncToInt(double v) {
  // NaN and the limits are tested before the cast, because converting a double outside the target
  // range is undefined behaviour.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<std::int32_t>(v);
}

double Pow10(int e) { return std::pow(10.0, e); }

}  // namespace

// ---------------------------------------------------------------- free functions

double RoundUpTwoDigits(double v) {
  // Zero, negative values and NaN come back unchanged, since the logarithm below needs a positive
  // number.
  if (!(v > 0)) return v;
  // The factor moves the first two significant digits in front of the point. For 0.0234 the
  // logarithm's floor is -2, f is 1000, 23.4 goes up to 24 and the result is 0.024; 123 gives 130.
  const double f = std::pow(10.0, 1 - std::floor(std::log10(v)));
  return std::ceil(v * f) / f;
}

// Rounds v to a multiple of 10 to the power p, so p = -7 keeps seven decimals. A unit of 1e-16 or
// less gives 0 instead of a division by almost nothing.
double RoundToMultiple(int p, double v) {
  const double m = Pow10(p);
  if (m <= 1e-16) return 0;
  return RoundHalfAway(v / m) * m;
}

std::int32_t RoundToPixel(double v) {
  // NaN must be caught first: clamp would pass it through to the integer cast.
  if (std::isnan(v)) return 0;
  constexpr double kLimit = 67108864.0;
  return static_cast<std::int32_t>(std::clamp(RoundHalfAway(v), -kLimit, kLimit));
}

// With wide equal to 1 the full 32-bit range is allowed, otherwise the result stays within
// 67108850 either way. RoundTimePixel repeats the narrow case, so the two limits have to change
// together.
std::int32_t RoundToPixelWide(int wide, double v) {
  if (std::isnan(v)) return 0;
  const double r = RoundHalfAway(v);
  if (wide == 1) return static_cast<std::int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
  return static_cast<std::int32_t>(std::clamp(r, -67108850.0, 67108850.0));
}

// A non-positive value has no logarithm: it fails like a value near zero
// instead of giving NaN positions.
bool Log10Ratio(double a, double b, double& result) {
  result = 0;
  if (a < kEps15 || b < kEps15) return false;
  result = std::log10(a) - std::log10(b);
  return true;
}

QString FormatFixed(double v, int decimals) {
  return QString::fromLatin1(platform::FormatC("%.*f", decimals, v).c_str());
}

// Replaces a text whose value is practically zero, so that no "-0.00" is shown. Flag 1 only drops
// the minus sign and keeps the decimals ("0.00"); other flags give a plain "0".
QString FormatZeroValueText(const QString& text, int flag) {
  if (std::fabs(TextValue(text)) >= 1.1920929e-7) return text;
  if (flag == 1) {
    QString out = text;
    out.remove(QLatin1Char('-'));
    return out;
  }
  return QStringLiteral("0");
}

QString RoundToDecimals(int e, const QString& text) {
  double v = TextValue(text);
  // Half a unit of the last kept digit is added away from zero, and the text is then cut. For
  // "1.236" with e = 2 that is 1.241, "1.2410000" and finally "1.24".
  const double half = 0.5 / Pow10(e);
  v += v < 0 ? -half : half;
  QString s = FormatFixed(v, 7);
  const int point = s.indexOf(QLatin1Char('.'));
  if (point >= 0) {
    // The text has seven decimals, so a request for more than seven is treated like 0 and leaves
    // only the integer part.
    if (e == 0 || e > 7)
      s.truncate(point);
    else if (point + 1 + e <= s.size())
      s.truncate(point + 1 + e);
  }
  // Cutting can leave a signed zero: "-0.004" with e = 2 becomes "-0.00" and then "0".
  return FormatZeroValueText(s, 0);
}

void ReformatScaleTexts(QStringList& texts, int e) {
  for (auto& text : texts) text = RoundToDecimals(e, text);
}

// Finds how many decimals show the first significant digit, with one more in mode 1: 0.0025 gives
// 3 or 4. A one-digit integer part other than 0 gives 1 in both modes; 10 and above, and negative
// values, give 0. If all eight decimals are zero the count starts from 8.
int GetDecimalCount(int mode, double v) {
  const std::string s = platform::FormatC("%.8f", v);
  const auto point = s.find('.');
  if (point == 1 && s[0] != '0') return 1;
  if (s.rfind("0.", 0) == 0) {
    int count = 8;
    for (std::size_t i = 2; i < s.size(); ++i) {
      if (s[i] != '0') {
        count = static_cast<int>(i - 1);
        break;
      }
    }
    return mode == 1 ? count + 1 : count;
  }
  return 0;
}

double RoundTwoDigits(int mode, double v) {
  if (v < kEps15) return v;
  const double f = std::pow(10.0, 1 - std::floor(std::log10(std::fabs(v))));
  return mode == 1 ? std::ceil(v * f) / f : std::floor(v * f) / f;
}

double RoundToPowerOf(double v, double base, int mode) {
  if (mode < 0 || v < 1.1920929e-7) return 0;
  const double d = std::log10(v) / std::log10(base);
  const double lower = std::pow(base, std::floor(d));
  const double upper = std::pow(base, std::ceil(d));
  switch (mode) {
    case 0: return lower;
    case 1: return upper;
    // Nearness is measured on the values, not on their logarithms: 40 with base 10 gives 10,
    // because 30 is less than 60. A tie goes to the upper power.
    case 2: return v - lower < upper - v ? lower : upper;
    default: return 0;
  }
}

double RoundToMicro(double v) {
  double q = v / 1e-6;
  if (std::fabs(q) > kEps16) q = RoundHalfAway(q);
  return q * 1e-6;
}

int FormatTrimmed(double v, QString& text) {
  text = RoundToDecimals(6, FormatFixed(v, 7));
  // The test for a point ends the loop as soon as the point itself is removed, so "100.000000"
  // stops at "100" and keeps its integer zeros, while "2.500000" becomes "2.5".
  while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
    text.chop(1);
  return text.isEmpty() ? -1 : 0;
}

QString TrimTrailingZeros(const QString& text) {
  // Without this exit the zeros of an integer such as "100" would be cut.
  if (!text.contains(QLatin1Char('.'))) return text;
  QString out = text;
  while (out.endsWith(QLatin1Char('0'))) out.chop(1);
  if (out.endsWith(QLatin1Char('.'))) out.chop(1);
  return out;
}

QString BracketedUnit(QString unit) {
  if (unit.isEmpty()) return unit;
  // Each bracket is added only where it is missing, so "mm" and "[mm" both become "[mm]".
  if (!unit.contains(u'[')) unit.prepend(u'[');
  if (!unit.contains(u']')) unit.append(u']');
  return unit;
}

// GetTextWidthUnits is the value-type library's (kyrvaluetype).

int PadLeftToWidth(int n, QString& text) {
  // The width returned is the one before padding, so a caller can tell whether the text already
  // filled n units.
  const int width = GetTextWidthUnits(text);
  if (width < n) text.prepend(QString(n - width, QLatin1Char(' ')));
  return width;
}

// ---------------------------------------------------------------- CCurve

CCurve::CCurve() = default;
CCurve::~CCurve() = default;

// Copies the values; a null pointer empties that axis only. The minimum and maximum fields are not
// recomputed here, unlike in AddValue.
void CCurve::SetValues(const double* x, const double* y, int count) {
  count = std::max(count, 0);
  m_XArray.Assign(x, x ? count : 0);
  m_YArray.Assign(y, y ? count : 0);
  ValuesReplaced();
}

// Takes over both buffers without copying, so each one that is not null must hold at least count
// elements.
void CCurve::TakeValues(std::unique_ptr<double[]> x, std::unique_ptr<double[]> y, int count) {
  count = std::max(count, 0);
  m_XArray.Adopt(std::move(x), count);
  m_YArray.Adopt(std::move(y), count);
  ValuesReplaced();
}

void CCurve::ValuesReplaced() {
  // The statistics have to be invalidated explicitly: Assign may reuse the buffer, and then the
  // pointer and count that Statistics compares still match although the values changed.
  m_bStatsValid = false;
  m_nPointCount = 0;
  m_nPointFirst = 0;
  m_PointArray.SetSize(0);
  m_DrawPolyline.clear();
  // -1 means the order of X is not known yet; XMapsAscending finds it out at its next need.
  m_nXOrder = -1;
}

void CCurve::AddValue(double x, double y) {
  const bool first = m_XArray.GetSize() == 0;
  // An appended value can break an ascending order but not restore one, so only 1 changes to 0.
  // This must run before Add, while the last element is still the previous value.
  if (m_nXOrder == 1 && !first && x < m_XArray[m_XArray.GetSize() - 1]) m_nXOrder = 0;
  m_XArray.Add(x);
  m_YArray.Add(y);
  m_bStatsValid = false;
  if (first) {
    m_dXMax = m_dXMin = x;
    m_dYMax = m_dYMin = y;
  } else {
    m_dXMax = std::max(m_dXMax, x);
    m_dXMin = std::min(m_dXMin, x);
    m_dYMax = std::max(m_dYMax, y);
    m_dYMin = std::min(m_dYMin, y);
  }
  // The point array follows the values: an unset point (-1, -1) per value.
  if (m_nPointFirst != 0 || m_PointArray.GetSize() != m_nPointCount) {
    // After CalcVisiblePoints only a slice of the points is stored. All points are gathered first,
    // because GetScreenPoint reads the slice that is cleared afterwards; only then can the new
    // point be appended at its own index.
    const int count = m_nPointCount;
    std::vector<KYRPOINT> all(count);
    for (int i = 0; i < count; ++i) all[i] = GetScreenPoint(i);
    m_PointArray.SetSize(0);
    for (const auto& p : all) m_PointArray.Add(p);
    m_nPointFirst = 0;
  }
  m_PointArray.Add(KYRPOINT{-1, -1});
  ++m_nPointCount;
}

// In a time graph X comes from the first value and the first spacing, not from the stored value at
// index. The offset is rounded to whole steps: spacing 0.5 and offset 1.2 give k = 2, so index 3
// lies 2.5 after the first value. If the first two values do not ascend, the stored value plus the
// offset is used.
double CCurve::GetXValue(int index) const {
  const int n = m_XArray.GetSize();
  if (n == 0) return -1;
  index = std::clamp(index, 0, n - 1);
  if (m_nGraphType == GRAPH_TIME) {
    const double s = n >= 2 ? m_XArray[1] - m_XArray[0] : 1.0;
    if (s > kEps16) {
      const double k = RoundToPixel(m_dXOffset / s);
      return m_XArray[0] + s * (k + index);
    }
  }
  return m_XArray[index] + m_dXOffset;
}

// Caches the result of one range, with both ends included; start and end must be valid Y indices.
// The returned reference is to the shared cache, so a call with another range overwrites it. The Y
// sums leave out m_dYOffset, while the X sum includes the offset through GetXValue.
const CCurve::RangeStatistics& CCurve::Statistics(int start, int end) const {
  RangeStatistics& k = m_stats;
  if (m_bStatsValid && k.start == start && k.end == end && k.values == m_YArray.GetData() &&
      k.count == m_YArray.GetSize() && k.xOffset == m_dXOffset && k.graphType == m_nGraphType)
    return k;
  k = RangeStatistics{start, end, m_YArray.GetData(), m_YArray.GetSize(), m_dXOffset, m_nGraphType};
  k.maxIndex = k.minIndex = start;
  for (int i = start; i <= end; ++i) {
    const double y = m_YArray[i];
    // The strict comparisons keep the first index among equal extremes.
    if (y > m_YArray[k.maxIndex]) k.maxIndex = i;
    if (y < m_YArray[k.minIndex]) k.minIndex = i;
    k.sumY += y;
    k.sumSquares += y * y;
    k.sumX += GetXValue(i);
  }
  m_bStatsValid = true;
  return k;
}

double CCurve::GetYValue(int index) const {
  const int n = m_YArray.GetSize();
  if (n == 0) return -1;
  return m_YArray[std::clamp(index, 0, n - 1)] + m_dYOffset;
}

// The range of one axis, widened about its centre to the other axis's span
// when the same scale is kept and that span is larger.
double CCurve::DivFromRange(double xMax, double xMin, double yMax, double yMin, int axis) const {
  double lo = axis == 0 ? xMin : yMin;
  double hi = axis == 0 ? xMax : yMax;
  const double span = hi - lo;
  const double other = axis == 0 ? yMax - yMin : xMax - xMin;
  // A span of zero gives ratio 0 and is therefore not widened, even when the same scale is kept.
  const double ratio = span == 0 ? 0 : other / span;
  if (m_bSameScale == 1 && ratio > 1) {
    const double c = (lo + hi) / 2;
    lo = c - other / 2;
    hi = c + other / 2;
  }
  // An eighth of the range is used for one of ten divisions, which leaves a margin. With the same
  // scale, X 0 to 40 beside Y 0 to 100 widens to -30 to 70, an eighth is 12.5 and the division 13,
  // so the axis covers 130.
  const double m = std::fabs((hi - lo) / 8);
  return m < kTiny ? 1 : RoundUpTwoDigits(m);
}

namespace {
double DivOrOne(double a) {
  a = std::fabs(a);
  return a < kTiny ? 1 : RoundUpTwoDigits(a);
}
}  // namespace

// Sets the X value of one division at zoom 1, which CalcPixPerUnit divides by, so this has to run
// first. A time range of 3.25 gives 0.325, rounded up to 0.33. The logarithmic graphs compute no
// division here and merely get a usable value below.
int CCurve::CalcInitXDiv() {
  switch (m_nGraphType) {
    case GRAPH_TIME: m_dXInitDiv = DivOrOne((m_dAllXMax - m_dAllXMin) / 10); break;
    case GRAPH_FREQUENCY:
    case GRAPH_FFT: break;
    case GRAPH_RANDOM:
    case GRAPH_RANDOM2:
      m_dXInitDiv = m_bCommonRange == 1 ? DivFromRange(m_dAllXMax, m_dAllXMin, m_dAllYMax, m_dAllYMin, 0)
                                        : DivFromRange(m_dXMax, m_dXMin, m_dYMax, m_dYMin, 0);
      break;
    case GRAPH_TORQUE: m_dXInitDiv = DivOrOne(m_dAllXMax / 10); break;
    case GRAPH_CIRCLE:
    case GRAPH_TEXT3:
    case GRAPH_TEXT3B: m_dXInitDiv = DivOrOne((m_dXMax - m_dXMin) / 10); break;
    default: break;
  }
  if (m_dXInitDiv < kEps15) m_dXInitDiv = 1;
  return 1;
}

int CCurve::CalcInitYDiv() {
  switch (m_nGraphType) {
    // One division holds the largest absolute value, so at zoom 1 a curve swings at most a tenth
    // of the plot height to either side of its zero line. That leaves room for several curves
    // below one another.
    case GRAPH_TIME: m_dYInitDiv = DivOrOne(std::max(std::fabs(m_dYMax), std::fabs(m_dYMin))); break;
    case GRAPH_FREQUENCY:
      if (m_nFreqKind == 0) m_dYInitDiv = 10;
      else if (m_nFreqKind == 1) m_dYInitDiv = 45;
      break;
    case GRAPH_RANDOM:
    case GRAPH_RANDOM2:
      m_dYInitDiv = m_bCommonRange == 1 ? DivFromRange(m_dAllXMax, m_dAllXMin, m_dAllYMax, m_dAllYMin, 1)
                                        : DivFromRange(m_dXMax, m_dXMin, m_dYMax, m_dYMin, 1);
      break;
    case GRAPH_FFT: m_dYInitDiv = (m_dYMax - m_dYMin) / 10; break;
    // A ninth of the maximum leaves about one of the ten divisions free above the curve.
    case GRAPH_TORQUE: m_dYInitDiv = DivOrOne(m_dAllYMax / 9); break;
    default: break;
  }
  if (m_dYInitDiv < kEps15) m_dYInitDiv = 1;
  return 1;
}

// On the logarithmic axes the X scale is pixels per decade: 1 to 1000 over 600 pixels gives 200.
// On the linear ones ten initial divisions fill the width. Zoom is not included; DataToScreen
// applies it.
int CCurve::CalcPixPerUnit(const KYRRECT& rect) {
  const double width = rect.Width();
  const double height = rect.Height();
  if (m_nGraphType == GRAPH_FREQUENCY || m_nGraphType == GRAPH_FFT) {
    double d = 0;
    const bool ok = m_nGraphType == GRAPH_FREQUENCY ? Log10Ratio(m_dXMax, m_dXMin, d)
                                                    : Log10Ratio(m_dAllXMax, m_dAllXMin, d);
    if (!ok || d < kEps15) d = 1;
    m_dXPixPerUnit = width / d;
  } else if (m_nGraphType != GRAPH_TEXT3 && m_nGraphType != GRAPH_TEXT3B) {
    if (std::fabs(m_dXInitDiv) < kTiny) m_dXInitDiv = 1;
    m_dXPixPerUnit = width / (m_dXInitDiv * 10);
  }
  if (std::fabs(m_dYInitDiv) < kTiny) m_dYInitDiv = 1;
  m_dYPixPerUnit = height / (m_dYInitDiv * 10);
  return 1;
}

// The result is a fraction of the plot height measured from the top, which BuildYScaleTexts turns
// into label values; n is the number of curves.
double CCurve::GetYZeroPos(int n) const {
  switch (m_nGraphType) {
    case GRAPH_TIME: {
      // The spacing of the zero lines is cut to a multiple of 1/320 and then chosen by range. Five
      // curves give 51/320, about 0.159, so the lines are 0.1 apart starting at 0.2; ten give
      // 25/320 = 0.078125, used directly from 0.125.
      if (n == 0) return 0;
      const double b = std::trunc(0.8 / n * 320) / 320;
      const int i = m_nIndex;
      if (b >= 0.2) return 0.2 + 0.2 * i;
      if (b >= 0.1 && b < 0.20000001) return 0.2 + 0.1 * i;
      if (b >= 0.025 && b < 0.10000001) return 0.125 + b * i;
      return 0.125 + 0.025 * i;
    }
    case GRAPH_FREQUENCY: return m_nFreqKind == 0 ? 0.5 : m_nFreqKind == 1 ? 0.2 : 0;
    case GRAPH_RANDOM:
    case GRAPH_RANDOM2: {
      if (std::fabs(m_dYInitDiv) < kTiny) return 0;
      const double c = m_bCommonRange == 1 ? (m_dAllYMin + m_dAllYMax) / 2 : (m_dYMax + m_dYMin) / 2;
      // Puts the middle of the data range at the middle of the plot: for centre 20 and division 10
      // zero lies at 0.7 from the top, so 20, two divisions higher, is at 0.5.
      return (c / m_dYInitDiv / 10 + 0.5) * m_dYZoom;
    }
    case GRAPH_FFT:
      if (std::fabs(m_dYInitDiv) < kTiny) return -1;
      return (m_dYMax + m_dYMin) / 2 / m_dYInitDiv / 10 + 0.5;
    case GRAPH_TORQUE: return 1;
    default: return 0;
  }
}

double CCurve::GetXZeroPos() const {
  if (m_nGraphType != GRAPH_RANDOM && m_nGraphType != GRAPH_RANDOM2) return 0;
  if (std::fabs(m_dXInitDiv) < kTiny) return 0;
  const double c = m_bCommonRange == 1 ? (m_dAllXMin + m_dAllXMax) / 2 : (m_dXMax + m_dXMin) / 2;
  // Measured from the left edge, hence the opposite sign to Y: centre 20 and division 10 put zero
  // at 0.3 and 20 at 0.5.
  return (0.5 - c / m_dXInitDiv / 10) * m_dXZoom;
}

// Mode 1 writes only X and mode 2 only Y for the linear graphs; the other coordinate of point
// stays as the caller left it. Y is subtracted from the origin because screen coordinates grow
// downward.
int CCurve::DataToScreen(int mode, double x, double y, KYRPOINT& point) {
  // The logarithm of m_dXMin is taken below, so a minimum of zero or less is raised, and the field
  // stays raised after the call.
  if ((m_nGraphType == GRAPH_FREQUENCY || m_nGraphType == GRAPH_FFT) && m_dXMin < kEps15) m_dXMin = kEps15;
  const double width = m_rcPlot.Width();
  const double height = m_rcPlot.Height();
  switch (m_nGraphType) {
    case GRAPH_TIME:
    case GRAPH_RANDOM:
    case GRAPH_RANDOM2:
    case GRAPH_TORQUE: {
      const int wide = m_nGraphType == GRAPH_TIME ? 0 : 1;
      if (mode != 2) point.x = RoundToPixelWide(wide, width * m_dXMove + m_dXOrigin + x * m_dXPixPerUnit * m_dXZoom);
      if (mode != 1)
        point.y = RoundToPixelWide(wide, m_dYOrigin - height * m_dYMove - y * m_dYPixPerUnit * m_dYZoom);
      break;
    }
    case GRAPH_FREQUENCY:
    case GRAPH_FFT:
      point.x = TruncToInt((std::log10(std::max(x, kEps15)) - std::log10(m_dXMin)) * m_dXPixPerUnit + m_dXOrigin);
      point.y = RoundToPixel(m_dYOrigin - height * m_dYMove - y * m_dYPixPerUnit * m_dYZoom);
      break;
    case GRAPH_CIRCLE: {
      // One unit is 1/35 of the smaller side, which keeps the circle round: in a 700 by 350 plot a
      // unit is 10 pixels, and x = 5 lies 50 pixels right of the centre.
      const double r = std::min(width, height) / 35;
      point.x = m_rcPlot.left + RoundToPixel(width / 2 + x * r);
      point.y = m_rcPlot.top + RoundToPixel(height / 2 - y * r);
      break;
    }
    default: break;
  }
  return 1;
}

// Pixels between neighbouring values when even spacing is assumed; the first two X values stand
// for all. With fewer than two values the sampling time supplies the spacing.
double CCurve::UniformXStep() const {
  if (m_XArray.GetSize() < 2) return m_dSamplingTime * m_dXPixPerUnit * m_dXZoom;
  return m_dXZoom * m_dXPixPerUnit * std::fabs(m_XArray[1] - m_XArray[0]);
}

// Maps a single value the way CalcPoints does in the current mode, so a point outside the stored
// slice agrees with one inside it. The formulas here, in MapTimeRange and in CalcPointsUniformX
// must stay alike.
KYRPOINT CCurve::MapPoint(int i) const {
  KYRPOINT p{};
  if (m_nGraphType == GRAPH_TIME && m_nPointMode == 2) {
    MapTimeRange(i, 1, &p);
    return p;
  }
  auto* self = const_cast<CCurve*>(this);  // DataToScreen only raises m_dXMin, already done
  const double y = m_YArray.GetSize() ? m_YArray[std::min(i, m_YArray.GetSize() - 1)] + m_dYOffset : -1;
  self->DataToScreen(m_nPointMode, m_nPointMode == 2 ? 0 : GetXValue(i), y, p);
  if (m_nPointMode == 2) {
    const double step = UniformXStep();
    if (step >= kEps16) {
      // On a linear axis m_dXPixPerUnit is the width over ten divisions, so this is minus the
      // width times m_dXMove, and subtracting it moves the curve right. The 0.5 added before
      // truncation rounds positive positions to the nearest pixel.
      const double shift = -10 * m_dXMove * m_dXInitDiv * m_dXPixPerUnit;
      p.x = TruncToInt(m_dXOffset * m_dXPixPerUnit * m_dXZoom + m_dXOrigin - shift + 0.5 + step * i);
    }
  }
  return p;
}

bool CCurve::IsSegmentTooLong(const KYRPOINT& p, const KYRPOINT& q) const {
  auto inside = [this](const KYRPOINT& a) {
    return a.x >= m_rcPlot.left && a.x <= m_rcPlot.right && a.y >= m_rcPlot.top && a.y <= m_rcPlot.bottom;
  };
  if (inside(p) && inside(q)) return false;
  // The differences are taken as doubles, because the difference of two far-apart 32-bit
  // coordinates, or its square, can overflow an integer.
  const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
  return std::sqrt(dx * dx + dy * dy) > 134217701.0;
}

// Maps all values and rebuilds the polyline. It returns 0 for an empty curve, and also when
// stopOnLongSegment meets an overlong segment; then the polyline is empty and the points after
// that one are still unset.
int CCurve::CalcPoints(const KYRRECT& rect, int stopOnLongSegment, int mode) {
  const int n = m_XArray.GetSize();
  if (n == 0) return 0;
  ++m_nPointMaps;
  m_rcPlot = rect;
  if ((m_nGraphType == GRAPH_FREQUENCY || m_nGraphType == GRAPH_FFT) && m_dXMin < kEps15) m_dXMin = kEps15;
  // The old points are discarded: every element is written below, so a
  // buffer of the right size is refilled instead of zeroed again.
  if (m_PointArray.GetSize() != n || m_nPointFirst != 0) {
    // Emptying first avoids copying the old points into the new buffer, since SetSize keeps
    // contents when it grows.
    m_PointArray.SetSize(0);
    m_PointArray.SetSize(n);
  } else if (!(m_nGraphType == GRAPH_TIME && mode == 2)) {
    // DataToScreen can leave one or both coordinates untouched, depending on mode and graph type,
    // so old coordinates would otherwise survive in the reused buffer.
    std::fill(m_PointArray.GetData(), m_PointArray.GetData() + n, KYRPOINT{});
  }
  m_nPointCount = n;
  m_nPointFirst = 0;
  m_nPointMode = mode;
  KYRPOINT* points = m_PointArray.GetData();
  const int ny = m_YArray.GetSize();
  const double* ys = m_YArray.GetData();
  if (m_nGraphType == GRAPH_TIME && mode == 2) {
    MapTimeRange(0, n, points);
    BuildDrawPolyline();
    return 1;
  }
  for (int i = 0; i < n; ++i) {
    const double y = ny ? ys[std::min(i, ny - 1)] + m_dYOffset : -1;
    DataToScreen(mode, GetXValue(i), y, points[i]);
    if (stopOnLongSegment && i > 0 && IsSegmentTooLong(points[i], points[i - 1])) {
      m_DrawPolyline.clear();
      return 0;
    }
  }
  if (mode == 2) CalcPointsUniformX();
  BuildDrawPolyline();
  return 1;
}

namespace {
// RoundToPixelWide (0, v) without the library call: half away from zero,
// clamped to +-67108850.
inline std::int32_t RoundTimePixel(double v) {
  // The negated comparison is true for NaN as well, so one test covers both NaN and the lower
  // limit.
  if (!(v > -67108850.0)) return v != v ? 0 : -67108850;  // NaN gives 0
  if (v >= 67108850.0) return 67108850;
  // The cast truncates toward zero and the fraction keeps the sign of v: 2.5 gives 2 and 0.5,
  // hence 3; -2.5 gives -2 and -0.5, hence -3.
  const std::int32_t i = static_cast<std::int32_t>(v);
  const double frac = v - i;
  // Without branches: the fraction of curve data is random, a branch on it
  // is mispredicted every other value.
  return i + static_cast<std::int32_t>(frac >= 0.5) - static_cast<std::int32_t>(frac <= -0.5);
}
}  // namespace

// Time graph, mode 2: Y mapped per value, X from the first value and the
// step (CalcPointsUniformX), in one pass over the values first .. first+count.
void CCurve::MapTimeRange(int first, int count, KYRPOINT* out) const {
  const int ny = m_YArray.GetSize();
  const double* ys = m_YArray.GetData();
  const double base = m_dYOrigin - m_rcPlot.Height() * m_dYMove;
  const double ppu = m_dYPixPerUnit, zoom = m_dYZoom;
  const double step = UniformXStep();
  const bool uniform = step >= kEps16;
  const double shift = -10 * m_dXMove * m_dXInitDiv * m_dXPixPerUnit;
  const double start = m_dXOffset * m_dXPixPerUnit * m_dXZoom + m_dXOrigin - shift + 0.5;
  const int lastY = ny - 1;
  for (int k = 0; k < count; ++k) {
    // Positions use the index in the whole curve, not in the output, so a slice lands on the same
    // pixels as a full mapping.
    const int i = first + k;
    const double y = ny ? ys[i < lastY ? i : lastY] + m_dYOffset : -1;
    out[k].y = RoundTimePixel(base - y * ppu * zoom);  // the order DataToScreen computes in
    out[k].x = uniform ? TruncToInt(start + step * i) : 0;
  }
}

int CCurve::CalcPointsUniformX() {
  const double step = UniformXStep();
  const int n = m_PointArray.GetSize();
  if (step < kEps16 || n == 0) return 0;
  const double shift = -10 * m_dXMove * m_dXInitDiv * m_dXPixPerUnit;
  const double start = m_dXOffset * m_dXPixPerUnit * m_dXZoom + m_dXOrigin - shift + 0.5;
  KYRPOINT* points = m_PointArray.GetData();
  // Adding m_nPointFirst turns the slice index back into the index of the value.
  for (int i = 0; i < n; ++i) points[i].x = TruncToInt(start + step * (i + m_nPointFirst));
  return 1;
}

// Tells whether the mapped X rises with the index, which the binary searches in CalcVisiblePoints
// depend on. When it cannot be assured the answer is false and all points are mapped.
bool CCurve::XMapsAscending() const {
  if (m_nPointMode == 2 && m_nGraphType == GRAPH_TIME) return UniformXStep() >= kEps16;
  if (m_nPointMode == 1) return false;
  if (m_nGraphType == GRAPH_CIRCLE || m_nGraphType == GRAPH_TEXT3 || m_nGraphType == GRAPH_TEXT3B) return false;
  const int n = m_XArray.GetSize();
  if (m_nXOrder < 0) {  // once per data: cheap next to mapping every value
    m_nXOrder = 1;
    for (int i = 1; i < n; ++i)
      if (m_XArray[i] < m_XArray[i - 1]) {
        m_nXOrder = 0;
        break;
      }
  }
  // Ascending values can still map to descending pixels, for example with a negative zoom, so the
  // two end points are compared as well.
  return m_nXOrder == 1 && MappedX(0) <= MappedX(n - 1);
}

// Maps only the values in view plus a neighbour on each side. The rectangle and the mode must be
// stored before the searches, as the mapping reads them; m_nPointCount is the total, not the size
// of the slice.
int CCurve::CalcVisiblePoints(const KYRRECT& rect, int mode) {
  const int n = m_XArray.GetSize();
  if (n == 0) return 0;
  m_rcPlot = rect;
  if ((m_nGraphType == GRAPH_FREQUENCY || m_nGraphType == GRAPH_FFT) && m_dXMin < kEps15) m_dXMin = kEps15;
  m_nPointMode = mode;
  m_nPointCount = n;
  if (!XMapsAscending()) return CalcPoints(rect, 0, mode);
  ++m_nPointMaps;
  // First index at or right of the left edge, first index right of the right edge.
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (MappedX(mid) < rect.left) lo = mid + 1;
    else hi = mid;
  }
  // One value beyond each edge is kept so that the lines crossing the edges are drawn. With pixels
  // 0, 10, 20, 30, 40 and a plot from 15 to 25, lo is 2 and lo2 is 3, so indices 1 to 3 are
  // stored.
  const int first = std::max(0, lo - 1);
  int lo2 = lo, hi2 = n;
  while (lo2 < hi2) {
    const int mid = lo2 + (hi2 - lo2) / 2;
    if (MappedX(mid) <= rect.right) lo2 = mid + 1;
    else hi2 = mid;
  }
  const int last = std::min(n - 1, lo2);
  const int count = last - first + 1;
  m_PointArray.SetSize(0);
  m_PointArray.SetSize(count);
  m_nPointFirst = first;
  KYRPOINT* points = m_PointArray.GetData();
  if (m_nGraphType == GRAPH_TIME && mode == 2) MapTimeRange(first, count, points);
  else
    for (int i = 0; i < count; ++i) points[i] = MapPoint(first + i);
  BuildDrawPolyline();
  return 1;
}

void CCurve::ClearPoints() {
  m_nPointCount = 0;
  m_nPointFirst = 0;
  m_PointArray.SetSize(0);
  m_DrawPolyline.clear();
}

// Stored points keep the zoom and move of the last calculation, while one outside the slice is
// mapped with the present ones. After a change of either, the points have to be calculated again
// for the two to agree.
KYRPOINT CCurve::GetScreenPoint(int index) const {
  if (m_nPointCount == 0) return KYRPOINT{};
  index = std::clamp(index, 0, m_nPointCount - 1);
  const int slice = index - m_nPointFirst;
  if (slice >= 0 && slice < m_PointArray.GetSize()) return m_PointArray[slice];
  return MapPoint(index);
}

// Works on the stored points alone, with indices relative to the slice, so it has to run again
// after m_PointArray is refilled.
void CCurve::BuildDrawPolyline() {
  m_DrawPolyline.clear();
  const KYRPOINT* p = m_PointArray.GetData();
  PickColumnPoints(
      m_PointArray.GetSize(), [p](int i, int j) { return p[i].x == p[j].x; }, [p](int i) { return p[i].y; },
      [this, p](int k) { m_DrawPolyline.push_back(p[k]); });
}

double CCurve::GetYDivValue() const {
  double d = std::fabs(m_dYZoom) < kTiny ? 0 : m_dYInitDiv / m_dYZoom;
  if (m_nGraphType == GRAPH_TIME) {
    // A time graph keeps its division between 1e-6 and 1024 times the initial one; the 0 that
    // stands for a vanishing zoom becomes 1e-6 here.
    if (d < 1e-6 - kEps16) d = 1e-6;
    if (d > 1024 * m_dYInitDiv + kEps16) d = 1024 * m_dYInitDiv;
  }
  return d;
}

double CCurve::GetXDivValue() const {
  return std::fabs(m_dXZoom) < kTiny ? DBL_MAX : m_dXInitDiv / m_dXZoom;
}

int CCurve::SetXDivText(const QString& text) {
  if (text.isEmpty()) return 0;
  const double v = std::fabs(TextValue(text));
  if (v < kTiny) return 0;
  const double z = m_dXZoom;
  double zoom = m_dXInitDiv / v;
  if (m_nGraphType != GRAPH_TIME && m_nGraphType != GRAPH_RANDOM && m_nGraphType != GRAPH_RANDOM2 &&
      m_nGraphType != GRAPH_TORQUE) {
    if (zoom > 1024) zoom = 1024;
    else if (zoom < 1.0 / 1024) zoom = 1;
  }
  m_dXZoom = zoom;
  if (std::fabs(z) < kTiny) return 0;
  // Keeps the value at the middle of the X scale in place: going from zoom 1 to 2 with move 0
  // gives -0.5. When the old zoom is practically zero the new one is still set, but the move stays
  // and 0 is returned.
  m_dXMove = (m_dXMove - 0.5) * zoom / z + 0.5;
  return 1;
}

// Applies the same centring as SetXDivText to a zoom given directly, without limits, and remembers
// the former zoom.
int CCurve::SetXZoom(double zoom) {
  const double old = m_dXZoom;
  m_dPrevXZoom = old;
  m_dXZoom = zoom;
  if (std::fabs(old) < kTiny) return 0;
  m_dXMove = zoom * (m_dXMove - 0.5) / old + 0.5;
  return 1;
}

int CCurve::SetYDivText(const QString& text) {
  if (text.isEmpty()) return 0;
  const double v = std::fabs(TextValue(text));
  if (v < kTiny) return 0;
  const double old = m_dYZoom;
  const double zoom = m_dYInitDiv / v;
  m_dYZoom = zoom;
  if ((m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2 || m_nGraphType == GRAPH_TORQUE) &&
      std::fabs(old) > kTiny) {
    // For the random graphs, whose zero position grows with the zoom, this keeps the value at the
    // middle of the Y scale. The signs differ from X because m_dYMove counts upward.
    m_dYMove = zoom * (m_dYMove + 0.5) / old - 0.5;
  } else if (m_dYZoom < 1.0 / 1024) {
    m_dYZoom = 1.0 / 1024;
  }
  return 1;
}

// The moves are stored as fractions of the plot, so 50 pixels in a plot 500 wide add 0.1. Points
// already calculated are not shifted.
void CCurve::ShiftByPixels(double dx, double dy) {
  if (m_rcPlot.Width() != 0) m_dXMove += dx / m_rcPlot.Width();
  if (m_rcPlot.Height() != 0) {
    m_dYMove -= dy / m_rcPlot.Height();
    m_dYMoveBase -= dy / m_rcPlot.Height();
  }
}

namespace {
int SettledCount(double d) {
  int e = 0;
  double g = d;
  for (int round = 0; round < 3; ++round) {
    const int c = GetDecimalCount(1, g);
    if (c == e) break;
    e = c;
    // Adding half a unit of the last digit can carry into a higher digit and lower the count:
    // 0.0998 first needs 3 decimals, but 0.1003 needs 2, and 0.1048 confirms 2. The rounds are
    // limited to three.
    g = d + 0.5 / Pow10(e);
  }
  return e;
}

QString GridText(double v) { return FormatZeroValueText(FormatFixed(RoundToMultiple(-7, v), 7), 0); }
}  // namespace

int CCurve::BuildYScaleTexts(int curveCount) {
  m_YScaleTexts.clear();
  double d = GetYDivValue();
  if (d < kEps15) d = 1;
  // This is the value at the top edge; the loop counts down to it, so the lowest label comes
  // first. With zero at 0.2, no move and a division of 2 it is 4, and the eleven labels run from
  // -16 to 4.
  const double t = (GetYZeroPos(curveCount) - m_dYMove) * 10 * d;
  for (int k = 10; k >= 0; --k) m_YScaleTexts.append(GridText(t - k * d));
  int e;
  switch (m_nGraphType) {
    case GRAPH_TIME:
    case GRAPH_FFT: e = GetDecimalCount(1, d); break;
    case GRAPH_RANDOM:
    case GRAPH_RANDOM2:
    case GRAPH_TORQUE: e = SettledCount(d); break;
    default: e = GetDecimalCount(0, d); break;
  }
  ReformatScaleTexts(m_YScaleTexts, e);
  return 1;
}

namespace {
QString IntText(double v) {
  // Going through float first lifts a power of ten that came out a hair too small: 999.99999
  // becomes 1000 before truncation instead of 999.
  return QString::fromLatin1(platform::FormatC("%d", TruncToInt(static_cast<float>(v))).c_str());
}
}  // namespace

int CCurve::BuildXScaleTexts() {
  m_XScaleTexts.clear();
  switch (m_nGraphType) {
    case GRAPH_TIME:
      if (std::fabs(m_dXZoom) >= kTiny) {
        for (int p = 0; p <= 10; ++p) {
          const double v = (p - 10 * m_dXMove) * m_dXInitDiv / m_dXZoom + m_dAllXMin;
          m_XScaleTexts.append(FormatZeroValueText(FormatFixed(v, 3), 0));
        }
      }
      break;
    case GRAPH_FREQUENCY:
      if (m_dXMax > kEps15) {
        const double t = std::log10(m_dXMax);
        // Only decades strictly below the maximum are listed, as the maximum is appended
        // afterwards: 2000 gives 10, 100, 1000, 2000, and 1000 appears once when it is itself the
        // maximum.
        for (int p = 1; p < t; ++p) m_XScaleTexts.append(IntText(Pow10(p)));
        m_XScaleTexts.append(IntText(m_dXMax));
      }
      break;
    case GRAPH_FFT:
      // The decades run up to the common largest X, which must be positive too.
      if (m_dXMax > kEps15 && m_dAllXMax > kEps15) {
        const double t = std::log10(m_dAllXMax);
        for (int p = 0; p < t; ++p) m_XScaleTexts.append(IntText(Pow10(p)));
        m_XScaleTexts.append(IntText(m_dAllXMax));
      }
      break;
    case GRAPH_RANDOM:
    case GRAPH_RANDOM2:
    case GRAPH_TORQUE: {
      const double d = std::fabs(m_dXZoom) < kTiny ? DBL_MAX : m_dXInitDiv / m_dXZoom;
      const double h = m_nGraphType == GRAPH_TORQUE ? 0 : GetXZeroPos();
      // The value at the right edge; counting p down from 10 puts the left label first.
      const double t = (1 - h - m_dXMove) * 10 * d;
      for (int p = 10; p >= 0; --p) m_XScaleTexts.append(GridText(t - p * d));
      ReformatScaleTexts(m_XScaleTexts, SettledCount(d));
      break;
    }
    default: break;
  }
  return 1;
}
