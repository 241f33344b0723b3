// Every operation the graph windows call on the graph basic dialog is a
// member of the dialog, read from its header, and a few are taken by
// address so that a signature change fails the build.

#include "KYR2ViewGraphBasicDlg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

// The dialog's operations by name. The framework's message-map tables have
// no counterpart: Qt hands events to the virtual handlers.
const char* const kMembers[] = {
    "AreaEnlarge", "BackupHoriInfo", "BnClickedMovedown", "BnClickedMoveleft", "BnClickedMoveright",
    "BnClickedMoveup", "BnClickedZoominhori", "BnClickedZoominvert", "BnClickedZoomouthori", "BnClickedZoomoutvert",
    "CalcFFTDefaultAreaNonSyn", "ChangeMeasurePoint", "ChangePoint2UI", "CurveChange", "CurveDeal",
    "DeleteStandardCurveData", "DoDataExchange", "DoDrawing", "DrawAxis", "DrawCurve", "DrawDrawingRectangle",
    "FFTAreaSelect", "GetAreaCount", "GetAreaSelectRect", "GetCurCurve", "GetCurCurveAreaLeft",
    "GetCurCurveAreaRight", "GetCurCurveAreaStringValue", "GetCurCurveAve", "GetCurCurveMax", "GetCurCurveMin",
    "GetCurCurveNo", "GetCurCurvePretriggerDelayInfo", "GetCurCurveRMS", "GetCurve", "GetCurveArea", "GetCurveColor",
    "GetCurveColor2", "GetCurveConvent", "GetCurveCount", "GetCurveInfo", "GetCurveMaxHoriValue", "GetCurveRadius",
    "GetCurveSamplingTime", "GetCurveXInitDiv", "GetCurveYInitDiv", "GetCurveYUnit", "GetDataP_P", "GetDataType",
    "GetFFTConvertInfo", "GetGraphInfoData", "GetGraphType", "GetGridRect", "GetLimitData", "GetMaxMinCurveHoriDiv",
    "GetMaxMinCurveVertDiv", "GetMaxMinCurveVertValue", "GetMeasureFirPoint", "GetMeasureSecPoint",
    "GetMeasureState", "GetPen", "GetPoints", "GetRandomErrZoomData", "GetRoundCircleRadius", "GetRuntimeClass",
    "GetSearchPoint", "GetShowSearchPoint", "GetStartEndValue", "GetStringBySplit", "GetThisClass",
    "GetTimeCompareB_A", "GetTorqueCurveMaxMinHoriDiv", "GetXDivValue", "GetYDivValue", "GraphRefresh",
    "HoldHoriCoordinate", "IsAeraSelected", "IsAeraSelectedState", "IsAllCurveHide", "IsAllCurveInvalid",
    "IsCurCurveShowPreTriggerDelayAera", "IsCurveDrawDataExist", "IsCurveRectTooSmall", "IsCurveRestore",
    "IsMeasurePtOnGridCross", "IsOnAddAuxiliaryLine", "IsOnRadiusMeasure", "IsRadiusMeasureCompleted",
    "IsShowAreaSelect", "IsShowCross", "IsShowFFTArea", "IsShowLoadInertiaData", "IsShowOvershootData", "IsVisible",
    "MoveSearchPoint", "OnAreaEnlarge", "OnCancel", "OnCurveNotify", "OnGetDivRandomErrValue", "OnInitDialog",
    "OnOK", "OnPaint", "OnQuitAreaSelect", "OnReBuildYScale", "OnShowWindow", "OnSize", "ParseDataATS",
    "ParseGraphInfo", "ParseLineDataATS", "PreTranslateMessage", "RemoveAllAuxiliaryLine", "RemoveCurAuxiliaryLine",
    "ResetCurveDrawData", "ResetGraphicOperation", "ResetStandardCurveData", "SetBasePoint", "SetBasicCurveRate",
    "SetBkColorInfo", "SetCurveInfo", "SetCurveName", "SetCurveOffset", "SetCurveReversed", "SetDataFile",
    "SetGraphType", "SetGridColor", "SetHoriMoveTimes", "SetLoadInertiaDataSlect", "SetOvershootData",
    "SetOvershootSelect", "SetPaintCurveFlag", "SetRandomCurveSameScale", "SetRoundDivInfo", "SetSameScale",
    "SetSelCurve", "SetShowScaleTag", "SetShowSearchPoint", "SetSrcData", "SetTitle", "SetXDivValue", "SetYDivValue",
    "SetZoomType", "ShowCurve", "ShowPointTip", "ShowTip", "StartAreaSelect", "UpdateAreaSelectRect",
    "UpdateCurveCtrl", "UpdateSelCurve", "_GetBaseClass",
};

// Reads the dialog's header as text and returns it from the class definition to the end of the
// file. The member test looks for every name of kMembers in that text, so it depends on how the
// header is written and not on what the compiler sees. The path comes from a macro that must be
// defined when this is compiled. A header that cannot be opened and one without the class both
// give an empty string, which the caller has to check.
QString ClassBody() {
  QFile file(QStringLiteral(KYR_GRAPH_BASIC_DLG_HEADER));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  // The space after the name belongs to the search: it passes over a forward declaration, where a
  // semicolon follows, and over classes whose longer names begin the same way.
  const qsizetype start = text.indexOf(QStringLiteral("class CKYR2ViewGraphBasicDlg "));
  return start < 0 ? QString() : text.mid(start);
}

}  // namespace

TEST(GraphBasicDlgMembers, EveryOperationIsAMemberOfTheDialog) {
  const QString body = ClassBody();
  // Stops here with the header's path; going on with an empty text would report every name as
  // missing and hide the real cause.
  ASSERT_FALSE(body.isEmpty()) << KYR_GRAPH_BASIC_DLG_HEADER;
  for (const char* name : kMembers) {
    // The name must follow a space, a star, an ampersand or a colon, and the bracket must come
    // directly after it. So GetCurve is not found in GetCurveArea( or in OnGetCurve(, but it is in
    // CCurve* GetCurve(. A declaration with a space before its bracket would not match.
    const QRegularExpression declared(QStringLiteral("[\\s*&:]%1\\(").arg(QRegularExpression::escape(name)));
    // An expectation and not an assertion, so one run lists all the missing names.
    EXPECT_TRUE(declared.match(body).hasMatch()) << name;
  }
}

TEST(GraphBasicDlgMembers, ForwardersAnswerTheFailureValueWithoutAControl) {
  // These checks run in the compiler, so a changed signature stops the build even if the test is
  // never started. Const belongs to the compared type, as the next two getters show. Taking the
  // address also requires that the name has a single overload; adding a second one makes it
  // ambiguous and fails here.
  static_assert(std::is_same_v<decltype(&CKYR2ViewGraphBasicDlg::AreaEnlarge), int (CKYR2ViewGraphBasicDlg::*)(_DBRECT, int)>);
  static_assert(std::is_same_v<decltype(&CKYR2ViewGraphBasicDlg::GetMeasureFirPoint),
                               int (CKYR2ViewGraphBasicDlg::*)(_MEASUREPOINT&) const>);
  static_assert(std::is_same_v<decltype(&CKYR2ViewGraphBasicDlg::GetFFTConvertInfo),
                               int (CKYR2ViewGraphBasicDlg::*)(QList<_stFFTConvertInfo>&) const>);
  static_assert(std::is_same_v<decltype(&CKYR2ViewGraphBasicDlg::ResetStandardCurveData),
                               int (CKYR2ViewGraphBasicDlg::*)(const QList<_stCurveDrawData*>&)>);
  CKYR2ViewGraphBasicDlg dialog;  // no OnInitDialog: no control
  _MEASUREPOINT point{};
  QList<_stFFTConvertInfo> infos;
  // The failure value follows the return type: 0 for the int operations, a null pointer for the
  // delay info, -1.0 for the division value and an empty text for the radius.
  EXPECT_EQ(dialog.AreaEnlarge(_DBRECT{}, 0), 0);
  EXPECT_EQ(dialog.GetMeasureFirPoint(point), 0);
  EXPECT_EQ(dialog.GetFFTConvertInfo(infos), 0);
  EXPECT_EQ(dialog.ResetStandardCurveData({}), 0);
  EXPECT_EQ(dialog.GetCurCurvePretriggerDelayInfo(), nullptr);
  EXPECT_EQ(dialog.GetCurveXInitDiv(0), -1.0);
  // Qt treats a null and an empty string as equal, so this accepts either.
  EXPECT_EQ(dialog.GetCurveRadius(0, 0, 3), QString());
}

TEST(GraphBasicDlgMembers, ForwardersReachTheControl) {
  CKYR2ViewGraphBasicDlg dialog;
  dialog.resize(400, 300);
  // Makes the control; GetCurveCtrl is followed without a check below.
  dialog.OnInitDialog();
  // Two different operations write the same model field. Setting 0 and then 1 means that a field
  // left at its initial value cannot pass both checks.
  dialog.SetRandomCurveSameScale(0);
  EXPECT_EQ(dialog.GetCurveCtrl()->Model().m_bSameScale, 0);
  dialog.SetSameScale(1);
  EXPECT_EQ(dialog.GetCurveCtrl()->Model().m_bSameScale, 1);
  // Compares the characters of the names, not their addresses. The first is asked of an object,
  // the second of the class alone.
  EXPECT_STREQ(dialog.GetRuntimeClass(), "CKYR2ViewGraphBasicDlg");
  EXPECT_STREQ(CKYR2ViewGraphBasicDlg::_GetBaseClass(), "CBaseDialog");
}
