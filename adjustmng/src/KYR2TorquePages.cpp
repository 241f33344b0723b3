/*
 * Builds two torque pages whose edits come from tables of control ids and default texts. Both
 * constructors place one labelled edit per table entry, and SetDefaultValues later finds the same
 * edits by id and writes the table's texts into them. The program page also has a direction list,
 * filled in OnInitDialog, and a button.
 */
#include "KYR2TorquePages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "TorquePagesModel.h"
#include "TravelAllPagesModel.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// A label and its edit on one line of a page.
QLineEdit* AddEdit(CBaseDialog& page, const char* label, int top, int width) {
  auto* text = new QLabel(QString::fromLatin1(label), &page);
  text->setGeometry(20, top, 180, 22);
  auto* edit = new QLineEdit(&page);
  edit->setGeometry(206, top, width, 22);
  return edit;
}

template <std::size_t N>
void WriteDefaults(CBaseDialog& page, const std::array<TorqueDefaultText, N>& defaults) {
  for (const TorqueDefaultText& row : defaults) {
    // An id without a control, or with one that is not an edit, is passed over.
    if (auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(static_cast<unsigned int>(row.control))))
      edit->setText(QString::fromLatin1(row.text));
  }
}

// The template's labels of the pages' edits, in table order.
const char* const kProgramLabels[4] = {"Feed", "Travel distance", "Program title", "Program"};
// Paired with kTorqueConfirmDefaults by index, so both have to keep the same order and length.
const char* const kConfirmLabels[4] = {"Largest torque [%]", "Smallest torque [%]", "Mean torque [%]",
                                       "Torque offset [%]"};

}  // namespace


CKYR2TorqueAdjustCreatPRGDlg::CKYR2TorqueAdjustCreatPRGDlg(QWidget* parent) : CBaseDialog(16480, parent) {
  setWindowFlags(Qt::Widget);
  for (std::size_t i = 0; i < kTorqueProgramDefaults.size(); ++i) {
    // These two edits get 250 pixels, the others 100.
    const int width = kTorqueProgramDefaults[i].control == 13447 || kTorqueProgramDefaults[i].control == 13450 ? 250 : 100;
    // Each line is 32 pixels below the last: entry 3 sits at 20 + 96 = 116, and the direction row
    // follows at 148.
    SetDlgItem(static_cast<unsigned int>(kTorqueProgramDefaults[i].control),
               AddEdit(*this, kProgramLabels[i], 20 + 32 * static_cast<int>(i), width));
  }
  auto* direction = new QLabel(QStringLiteral("Direction"), this);
  direction->setGeometry(20, 148, 180, 22);
  auto* combo = new QComboBox(this);
  combo->setGeometry(206, 148, 220, 24);
  SetDlgItem(kTorqueDirectionCombo, combo);
  auto* button = new QPushButton(QStringLiteral("Create program"), this);
  button->setGeometry(206, 184, 220, 26);
  // Keeps a Qt dialog from pressing this button when Enter is typed in an edit.
  button->setAutoDefault(false);
  SetDlgItem(kTorqueInertButton, button);
  connect(button, &QPushButton::clicked, this, [this] { OnBnClickedInert(); });
}

bool CKYR2TorqueAdjustCreatPRGDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  auto* combo = static_cast<QComboBox*>(GetDlgItem(kTorqueDirectionCombo));
  // Emptied first, so that a repeated initialisation does not list the directions twice.
  combo->clear();
  for (const int number : kDirectionItemStrings) combo->addItem(Text(number));
  combo->setCurrentIndex(0);
  return true;
}

// Replaces whatever the edits hold, typed input included.
void CKYR2TorqueAdjustCreatPRGDlg::SetDefaultValues() { WriteDefaults(*this, kTorqueProgramDefaults); }

CKYR2TorqueConfirmDlg::CKYR2TorqueConfirmDlg(QWidget* parent) : CBaseDialog(16479, parent) {
  setWindowFlags(Qt::Widget);
  // The table index picks both the label and the line, as on the program page.
  for (std::size_t i = 0; i < kTorqueConfirmDefaults.size(); ++i)
    SetDlgItem(static_cast<unsigned int>(kTorqueConfirmDefaults[i].control),
               AddEdit(*this, kConfirmLabels[i], 20 + 32 * static_cast<int>(i), 100));
}

void CKYR2TorqueConfirmDlg::SetDefaultValues() { WriteDefaults(*this, kTorqueConfirmDefaults); }
