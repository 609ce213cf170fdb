// Page 1: the server's messages, the progress of the run and, at its end,
// each table's rows checked and the link to the scripts folder with the new
// database and the log.
#pragma once

#include "RowVerification.h"
#include "WizardPage.h"

class LinkLabel;
class QLabel;
class QProgressBar;
class QTreeWidget;

class CVorlPageDiagnostics : public WizardPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 104;
  CVorlPageDiagnostics(Cvorl_execDlg* owner, const QString& scriptsFolder);

  void AddMessages(const QStringList& lines);
  void ScrollToEnd();
  // The table of rows recovered and counted, a tick or a cross per table,
  // below the messages; nothing when the rows were not verified.
  void ShowRowChecks(const RowVerification& verification);

 public slots:
  void OnRunStarted(int scriptCount);
  void OnMessagesAdded(const QStringList& lines);
  void OnScriptFinished(int finished, int total);
  void OnRunCompleted();

 private:
  QTreeWidget* list_;
  QTreeWidget* rows_;
  QLabel* progressText_;
  QProgressBar* progressBar_;
  QLabel* generatedText_;
  LinkLabel* link_;
};
