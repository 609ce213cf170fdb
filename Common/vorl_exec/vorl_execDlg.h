// The wizard's main dialog: the scripts page, then the diagnostics page
// while the worker runs the scripts.
#pragma once

#include <QDialog>

#include <atomic>
#include <memory>

#include "DialogUnits.h"
#include "ScriptRunner.h"

class CVorlPageDiagnostics;
class CVorlPagePropreties;
class QPushButton;
class QThread;
class WizardPage;

class Cvorl_execDlg : public QDialog {
  Q_OBJECT

 public:
  // The stop flag is the application's; Cancel, closing the window and a
  // log file that cannot be made set it.
  Cvorl_execDlg(ScriptRun run, std::atomic<int>& stopFlag, QWidget* parent = nullptr);
  // Waits for the script that runs at this moment: it is never cut off.
  ~Cvorl_execDlg() override;

  const DialogUnits& Units() const { return units_; }
  int CurrentPage() const { return current_; }
  // The program's exit code once the dialog closed, as --batch's: the run's
  // summary says 0, 3 or 1; a run that never ended (cancelled, or its log
  // could not be made) rebuilt nothing for sure: 1.
  int ExitCode() const;

 public slots:
  void OnNext();
  void OnBack();
  void OnFinish();
  void OnCancel();
  void OnHelp();
  void OnAbout();
  // Every way out but Finish stops the run before its next script.
  void reject() override;

 signals:
  void runEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnInitDialog();
  void UpdateButtons();
  void StartRun();
  void OnWorkerEnded();
  void OnLogFileFailed(const QString& scriptsFolder);
  void WaitForWorker();

  ScriptRun run_;
  std::atomic<int>& stopFlag_;
  DialogUnits units_;
  CVorlPagePropreties* scriptsPage_ = nullptr;
  CVorlPageDiagnostics* diagnosticsPage_ = nullptr;
  WizardPage* pages_[2] = {nullptr, nullptr};
  int current_ = 0;
  QPushButton* backButton_;
  QPushButton* nextButton_;
  QPushButton* finishButton_;
  QPushButton* cancelButton_;
  QPushButton* helpButton_;
  std::unique_ptr<ScriptRunner> runner_;
  QThread* worker_ = nullptr;
  bool runEnded_ = false;
  bool logFailed_ = false;
};
