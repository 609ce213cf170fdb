/*
 * Lays out the page that follows a run and updates it through the slots the run drives. The
 * progress text and bar share the bottom strip with the closing text and link: OnRunStarted shows
 * the first pair, OnRunCompleted swaps in the second. Messages are appended to one list in
 * batches, and OnScriptFinished scrolls it to the end as each script is done. ShowRowChecks fills
 * a second list, hidden until then, and shortens the first to make room for it.
 */
#include "VorlPageDiagnostics.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTreeWidget>

#include "DialogUnits.h"
#include "LinkLabel.h"
#include "ProgramIcon.h"
#include "RowCounts.h"
#include "WizardTexts.h"
#include "recovered_folder/folder_names.h"
#include "vorl_execDlg.h"

// The widgets are children of the page, so Qt deletes them with it and the raw pointers need no
// cleanup.
CVorlPageDiagnostics::CVorlPageDiagnostics(Cvorl_execDlg* owner, const QString& scriptsFolder)
    : WizardPage(kDialogId, owner) {
  const DialogUnits& units = owner->Units();

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  icon->setGeometry(0, 0, 32, 32);

  auto* title = new QLabel(QString::fromLatin1(WizardTexts::kDiagnostics), this);
  units.Place(title, 30, 6, 40, 8);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("messageList"));
  list_->setColumnCount(1);
  list_->setHeaderLabels({QString::fromLatin1(WizardTexts::kMessageColumn)});
  list_->setRootIsDecorated(false);
  // Lets the view take every row's height from one row instead of measuring each, which keeps a
  // long list of messages quick.
  list_->setUniformRowHeights(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  units.Place(list_, 0, 23, 335, 224);
  // Has to follow Place, which gives the list its width: at 500 pixels with a frame of 1, the
  // column gets 500 - 2 - 18 = 480.
  list_->setColumnWidth(0, list_->width() - 2 * list_->frameWidth() - 18);

  rows_ = new QTreeWidget(this);
  rows_->setObjectName(QStringLiteral("rowsList"));
  rows_->setHeaderLabels({QString(), QString::fromLatin1(WizardTexts::kTableColumn),
                          QString::fromLatin1(WizardTexts::kRecoveredColumn),
                          QString::fromLatin1(WizardTexts::kCountedColumn)});
  rows_->setRootIsDecorated(false);
  rows_->setUniformRowHeights(true);
  // Lies over the lower part of the message list: that one spans 23 to 247 units, this one 150 to
  // 247. It therefore stays hidden until ShowRowChecks has shortened the list.
  units.Place(rows_, 0, 150, 335, 97);
  rows_->hide();

  progressText_ = new QLabel(QString::fromLatin1(WizardTexts::kCommonProgress), this);
  progressText_->setObjectName(QStringLiteral("progressText"));
  units.Place(progressText_, 0, 254, 102, 8);

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName(QStringLiteral("progressBar"));
  progressBar_->setTextVisible(false);
  units.Place(progressBar_, 116, 251, 219, 12);

  generatedText_ = new QLabel(QString::fromLatin1(WizardTexts::kDatabaseGenerated), this);
  generatedText_->setObjectName(QStringLiteral("generatedText"));
  units.Place(generatedText_, 0, 254, 82, 8);
  // Shrinks the label to its text, so that its right edge is where the words end; the link is
  // placed from that edge.
  generatedText_->adjustSize();
  generatedText_->hide();

  link_ = new LinkLabel(QString::fromLatin1(WizardTexts::kHere), this);
  link_->setObjectName(QStringLiteral("logLink"));
  // The log's path is joined without a separator, so scriptsFolder has to end with one.
  link_->SetTargets(scriptsFolder, scriptsFolder + QString::fromLatin1(recovered_folder::kWizardLog));
  units.Place(link_, 83, 254, 16, 8);
  // The link follows the text, whatever width the font gives it.
  link_->move(generatedText_->geometry().right() + units.X(2), link_->y());
  link_->adjustSize();
  link_->hide();

  // One unit wider than the page frame, as the lists are.
  resize(units.Size(335, 266));
}

// The items are made without a parent and handed over in one call, which gives the list ownership
// and spares it an insertion per line.
void CVorlPageDiagnostics::AddMessages(const QStringList& lines) {
  QList<QTreeWidgetItem*> items;
  items.reserve(lines.size());
  for (const QString& line : lines) items << new QTreeWidgetItem(QStringList{line});
  list_->addTopLevelItems(items);
}

void CVorlPageDiagnostics::ScrollToEnd() { list_->scrollToBottom(); }

void CVorlPageDiagnostics::ShowRowChecks(const RowVerification& verification) {
  if (verification.verdict == RowVerdict::kUnverified) return;
  const QIcon tick = style()->standardIcon(QStyle::SP_DialogApplyButton);
  const QIcon cross = style()->standardIcon(QStyle::SP_DialogCancelButton);
  QList<QTreeWidgetItem*> items;
  for (const TableCheck& table : verification.tables) {
    // kRowsNotCounted is a marker and no count, so it is shown as a word and never as a number.
    const QString counted = table.counted == kRowsNotCounted ? QString::fromLatin1(WizardTexts::kNotCounted)
                                                             : QString::number(table.counted);
    auto* item = new QTreeWidgetItem(
        QStringList{table.Holds() ? QStringLiteral("\u2713") : QStringLiteral("\u2717"), table.name,
                    QString::number(table.expected), counted});
    item->setIcon(0, table.Holds() ? tick : cross);
    item->setTextAlignment(2, Qt::AlignRight);
    item->setTextAlignment(3, Qt::AlignRight);
    items << item;
  }
  rows_->addTopLevelItems(items);
  // Comes after the items are in, because their texts decide the widths.
  for (int column = 0; column < rows_->columnCount(); ++column) rows_->resizeColumnToContents(column);
  // The messages make room: the summary stays in view above the table.
  list_->setFixedHeight(rows_->y() - list_->y() - 4);
  rows_->show();
}

void CVorlPageDiagnostics::OnRunStarted(int scriptCount) {
  // With a count of 0 both ends of the range are 0, which Qt draws as a busy bar.
  progressBar_->setRange(0, scriptCount);
  progressBar_->setValue(0);
  progressBar_->show();
  progressText_->show();
  generatedText_->hide();
  link_->hide();
}

void CVorlPageDiagnostics::OnMessagesAdded(const QStringList& lines) { AddMessages(lines); }

void CVorlPageDiagnostics::OnScriptFinished(int finished, int total) {
  ScrollToEnd();
  progressText_->setText(QString::fromLatin1(WizardTexts::kCommonProgressCount).arg(finished).arg(total));
  // The text with the counts is longer than the one the label was placed with, and would be cut
  // off at the old width.
  progressText_->adjustSize();
  progressBar_->setValue(finished);
}

void CVorlPageDiagnostics::OnRunCompleted() {
  progressBar_->setValue(0);
  progressBar_->hide();
  progressText_->hide();
  generatedText_->show();
  link_->show();
}
