/*
 * Builds the about box in its constructor: icon, version text and a default OK button that closes
 * it with accept. Children belong to the dialog through their parent pointer, so Qt deletes them
 * with it.
 */
#include "AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "DialogUnits.h"
#include "ProgramIcon.h"
#include "WizardTexts.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  QFont dialogFont = font();
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  // Made from the dialog's own font, so the layout grows with the text.
  const DialogUnits units(dialogFont);
  setWindowTitle(QString::fromLatin1(WizardTexts::kAboutTitle));
  setFixedSize(units.Size(235, 55));

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  icon->move(units.X(11), units.Y(17));

  auto* text = new QLabel(QString::fromLatin1(WizardTexts::kAboutVersion), this);
  text->move(units.X(40), units.Y(10));
  text->adjustSize();

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  units.Place(ok, 178, 7, 50, 16);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
