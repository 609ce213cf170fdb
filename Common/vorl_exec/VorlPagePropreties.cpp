/*
 * Lists the scripts in a read-only table before the run starts. The constructor builds an empty
 * table with fixed column widths, and FillScripts sets its rows afterwards from the script names
 * and the folder they lie in.
 */
#include "VorlPagePropreties.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "DialogUnits.h"
#include "ProgramIcon.h"
#include "ScriptList.h"
#include "WizardTexts.h"
#include "vorl_execDlg.h"

CVorlPagePropreties::CVorlPagePropreties(Cvorl_execDlg* owner) : WizardPage(kDialogId, owner) {
  const DialogUnits& units = owner->Units();

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  icon->setGeometry(0, 0, 32, 32);

  // The intro's "&Next" names the button's access key: show it underlined.
  QString intro = QString::fromLatin1(WizardTexts::kScriptsIntro).toHtmlEscaped();
  // Escaping has already turned "&Next" into "&amp;Next", so that is the form to look for, and the
  // result is "<u>N</u>ext". Escaping after this step would show the tags as text.
  intro.replace(QStringLiteral("&amp;N"), QStringLiteral("<u>N</u>"));
  auto* text = new QLabel(intro, this);
  text->setTextFormat(Qt::RichText);
  // Fonts wider than the one the page was drawn for wrap onto a second line.
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  units.Place(text, 30, 6, 305, 16);

  list_ = new QTableWidget(0, 2, this);
  list_->setObjectName(QStringLiteral("scriptList"));
  list_->setHorizontalHeaderLabels({QString::fromLatin1(WizardTexts::kScriptColumn),
                                    QString::fromLatin1(WizardTexts::kSizeColumn)});
  list_->verticalHeader()->hide();
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Row height follows the font: a font 16 pixels high gives rows of 20.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  units.Place(list_, 0, 23, 335, 224);
  // The 118 pixels are the size column's 100 and 18 left free. A table 500 wide with a frame of 1
  // gives 380 here.
  list_->setColumnWidth(0, list_->width() - 2 * list_->frameWidth() - 118);
  list_->setColumnWidth(1, 100);

  // One unit wider than the page frame, as the lists are.
  resize(units.Size(335, 266));
}

void CVorlPagePropreties::FillScripts(const QString& scriptsFolder, const QStringList& scripts) {
  // A shorter list drops the surplus rows, and setItem replaces the cells of the others, so the
  // page can be filled again. The table owns the items.
  list_->setRowCount(static_cast<int>(scripts.size()));
  for (int row = 0; row < scripts.size(); ++row) {
    list_->setItem(row, 0, new QTableWidgetItem(scripts[row]));
    list_->setItem(row, 1, new QTableWidgetItem(ScriptSizeText(scriptsFolder, scripts[row])));
  }
}
