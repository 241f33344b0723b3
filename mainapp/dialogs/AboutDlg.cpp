// The About box.

#include "AboutDlg.h"

#include "AboutTexts.h"
#include "lang/language_resource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr unsigned int kStringProduct = 14130;
constexpr unsigned int kStringConfigVersion = 14131;
constexpr unsigned int kStringUser = 14132;
constexpr unsigned int kStringCompany = 14133;

// The loaded string is read as UTF-8, which is what fromStdString expects.
QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

// The format is forced to plain text because a QLabel guesses by default: a user or company name
// with markup-like characters in it would otherwise be rendered as rich text.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// Only builds the controls and registers the value labels under their IDs. The labels start empty;
// OnInitDialog looks them up by those IDs and fills them from m_config, which must therefore stay
// valid until then.
CAboutDlg::CAboutDlg(CKYR2IniDataFile* config, QWidget* parent) : CBaseDialog(kTemplate, parent), m_config(config) {
  setWindowTitle(Text(kTemplate));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(20, 16, 20, 12);
  QLabel* product = PlainLabel(Text(kStringProduct), this);
  product->setObjectName(QStringLiteral("product"));
  grid->addWidget(product, 0, 0, 1, 2);
  // One entry per line of the grid, in display order. The product name has row 0, so these take
  // rows 1 to 4: the configuration version gets a caption in column 0 and its value in column 1,
  // while the installed version spans both columns.
  const struct {
    unsigned int caption;  // 0: a line of its own
    unsigned int control;
  } rows[] = {{kStringConfigVersion, kConfigVersion}, {0, kInstalledVersion}, {kStringUser, kUserName},
              {kStringCompany, kCompanyName}};
  int row = 1;
  for (const auto& r : rows) {
    QLabel* value = PlainLabel(QString(), this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetDlgItem(r.control, value);
    if (r.caption != 0) {
      grid->addWidget(PlainLabel(Text(r.caption), this), row, 0);
      grid->addWidget(value, row, 1);
    } else {
      grid->addWidget(value, row, 0, 1, 2);
    }
    ++row;
  }
  grid->setColumnStretch(1, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  SetDlgItem(IDOK, ok);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  // After the four entries above, row is 5, the first free line below them.
  grid->addLayout(buttons, row, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);  // as large as its texts, no larger
}

bool CAboutDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // The product label has no dialog ID, so it is found by the object name set in the constructor;
  // the two names must match.
  if (auto* product = findChild<QLabel*>(QStringLiteral("product"))) {
    QFont heading = product->font();
    heading.setBold(true);
    product->setFont(heading);
  }
  const mainapp::AboutTexts texts = mainapp::ReadAboutTexts(m_config);
  // The unchecked casts rely on the constructor having registered a QLabel under each of these
  // IDs. Changing a control's type there means changing it here.
  static_cast<QLabel*>(GetDlgItem(kConfigVersion))->setText(texts.configVersion);
  static_cast<QLabel*>(GetDlgItem(kInstalledVersion))->setText(texts.installedVersion);
  // The two versions are set even when empty, but an empty name leaves its label untouched.
  if (!texts.userName.isEmpty()) static_cast<QLabel*>(GetDlgItem(kUserName))->setText(texts.userName);
  if (!texts.companyName.isEmpty()) static_cast<QLabel*>(GetDlgItem(kCompanyName))->setText(texts.companyName);
  return true;
}
