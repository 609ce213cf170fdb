/*
 * Builds the wizard's window, runs the scripts on a worker thread and turns the result into an
 * exit code. Leaving the first page starts the run; the runner's signals then reach the
 * diagnostics page as queued calls, so widgets are touched on the dialog's own thread alone. When
 * the thread has finished, OnWorkerEnded adds the closing lines and hands the user the Finish
 * button. The stop flag is shared with the runner and belongs to the caller, so it must outlive
 * the dialog. The destructor waits for the thread before any member goes away.
 */
#include "vorl_execDlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "AboutDlg.h"
#include "LinkLabel.h"
#include "ProgramIcon.h"
#include "RunSummary.h"
#include "ScriptList.h"
#include "VorlPageDiagnostics.h"
#include "VorlPagePropreties.h"
#include "WizardTexts.h"

namespace {

QPushButton* MakeButton(QWidget* parent, const char* text, const char* name, const DialogUnits& units, int x, int y,
                        int width, int height) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  units.Place(button, x, y, width, height);
  return button;
}

// The dialogs were laid out for an 8 point font.
QFont DialogFont(QFont font) {
  font.setPointSize(8);
  return font;
}

}  // namespace

// The units are measured with the same 8 point font that the body then sets on the dialog; with
// two different fonts the positions would no longer fit the texts.
Cvorl_execDlg::Cvorl_execDlg(ScriptRun run, std::atomic<int>& stopFlag, QWidget* parent)
    : QDialog(parent), run_(std::move(run)), stopFlag_(stopFlag), units_(DialogFont(font())) {
  setFont(DialogFont(font()));
  setWindowTitle(QStringLiteral("vorl_exec"));
  setFixedSize(units_.Size(348, 303));

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  units_.Place(line, 7, 276, 334, 1);

  backButton_ = MakeButton(this, WizardTexts::kBack, "backButton", units_, 122, 282, 50, 14);
  nextButton_ = MakeButton(this, WizardTexts::kNext, "nextButton", units_, 177, 281, 50, 14);
  // Finish lies on the same spot as Next, so the two must not be visible together; UpdateButtons
  // sees to that.
  finishButton_ = MakeButton(this, WizardTexts::kFinish, "finishButton", units_, 177, 281, 49, 14);
  cancelButton_ = MakeButton(this, WizardTexts::kCancel, "cancelButton", units_, 234, 282, 50, 14);
  helpButton_ = MakeButton(this, WizardTexts::kHelp, "helpButton", units_, 292, 282, 50, 14);
  finishButton_->setDefault(true);

  connect(backButton_, &QPushButton::clicked, this, &Cvorl_execDlg::OnBack);
  connect(nextButton_, &QPushButton::clicked, this, &Cvorl_execDlg::OnNext);
  connect(finishButton_, &QPushButton::clicked, this, &Cvorl_execDlg::OnFinish);
  connect(cancelButton_, &QPushButton::clicked, this, &Cvorl_execDlg::OnCancel);
  connect(helpButton_, &QPushButton::clicked, this, &Cvorl_execDlg::OnHelp);

  OnInitDialog();
}

// The flag is set before the wait, otherwise the wait could last for all the remaining scripts.
// Both happen in the body because the thread still uses runner_, run_'s copy of the work and the
// pages as receivers, which are destroyed only afterwards.
Cvorl_execDlg::~Cvorl_execDlg() {
  stopFlag_ = 1;
  WaitForWorker();
}

void Cvorl_execDlg::OnInitDialog() {
  setWindowIcon(ProgramIcon());

  // The pages sit at the top-left corner of the page frame (7,7).
  scriptsPage_ = new CVorlPagePropreties(this);
  diagnosticsPage_ = new CVorlPageDiagnostics(this, run_.scriptsFolder);
  pages_[0] = scriptsPage_;
  pages_[1] = diagnosticsPage_;
  // Both pages share one place, so each starts hidden and exactly one is shown after this loop.
  for (WizardPage* page : pages_) {
    page->move(units_.X(7), units_.Y(7));
    page->Hide();
  }
  scriptsPage_->FillScripts(run_.scriptsFolder, run_.scripts);
  pages_[0]->Show();
  current_ = 0;

  UpdateButtons();
  setWindowTitle(QString::fromLatin1(WizardTexts::kWindowTitle));
}

// Page 0 offers Next, page 1 offers Back and Finish. StartRun hides Back again, so it has to be
// called after this.
void Cvorl_execDlg::UpdateButtons() {
  backButton_->setVisible(current_ > 0);
  nextButton_->setVisible(current_ == 0);
  finishButton_->setVisible(current_ == 1);
}

void Cvorl_execDlg::OnNext() {
  // worker_ stays set after the thread has finished, until the destructor clears it, so a dialog
  // starts one run at most.
  if (current_ != 0 || worker_) return;
  pages_[current_]->Hide();
  if (pages_[current_]->CanLeave()) ++current_;
  pages_[current_]->Show();
  UpdateButtons();
  // Paints the new page at once instead of waiting for the event loop, before the run is set up.
  repaint();
  StartRun();
}

void Cvorl_execDlg::StartRun() {
  backButton_->hide();
  // Finish stays disabled until OnWorkerEnded; up to then the dialog can be left only through
  // reject, which stops the run.
  finishButton_->setEnabled(false);

  runner_ = std::make_unique<ScriptRunner>(run_, stopFlag_);
  // The worker never touches a widget: everything it reports arrives here queued.
  connect(runner_.get(), &ScriptRunner::runStarted, diagnosticsPage_, &CVorlPageDiagnostics::OnRunStarted,
          Qt::QueuedConnection);
  connect(runner_.get(), &ScriptRunner::messagesAdded, diagnosticsPage_, &CVorlPageDiagnostics::OnMessagesAdded,
          Qt::QueuedConnection);
  connect(runner_.get(), &ScriptRunner::scriptFinished, diagnosticsPage_, &CVorlPageDiagnostics::OnScriptFinished,
          Qt::QueuedConnection);
  connect(runner_.get(), &ScriptRunner::runCompleted, diagnosticsPage_, &CVorlPageDiagnostics::OnRunCompleted,
          Qt::QueuedConnection);
  connect(runner_.get(), &ScriptRunner::logFileFailed, this, &Cvorl_execDlg::OnLogFileFailed, Qt::QueuedConnection);

  ScriptRunner* runner = runner_.get();
  // The lambda holds a plain pointer: runner_ must not be reset or replaced before WaitForWorker
  // has returned.
  worker_ = QThread::create([runner] { runner->RunScripts(); });
  connect(worker_, &QThread::finished, this, &Cvorl_execDlg::OnWorkerEnded, Qt::QueuedConnection);
  worker_->start(QThread::NormalPriority);
}

// Queued calls to one thread arrive in the order they were posted, so the runner's messages are
// already on the page when the closing lines are added.
void Cvorl_execDlg::OnWorkerEnded() {
  if (!runner_) return;
  runEnded_ = true;
  auto* link = findChild<LinkLabel*>(QStringLiteral("logLink"));
  link->setToolTip(QString::fromLatin1(WizardTexts::kDatabaseTip));

  QStringList closing{QString::fromLatin1(WizardTexts::kSeparatorLine)};
  const QString database = FindNewDatabase(run_.scriptsFolder);
  // An empty name means that no new database was found, and the line is left out.
  if (!database.isEmpty()) closing << QString::fromLatin1(WizardTexts::kDatabaseSavedAs) + run_.scriptsFolder + database;
  if (runner_->LogFileCreated())
    closing << QString::fromLatin1(WizardTexts::kLogSavedAs).arg(run_.scriptsFolder);
  // RunScripts has returned by now, so the summary is read without the worker changing it.
  const RunSummary summary = runner_->Summary();
  closing << SummaryLines(summary);
  diagnosticsPage_->AddMessages(closing);
  diagnosticsPage_->ShowRowChecks(summary.rows);
  diagnosticsPage_->ScrollToEnd();

  backButton_->hide();
  cancelButton_->setEnabled(false);
  finishButton_->setEnabled(true);
  // Emitted last, so that a receiver finds the buttons in their final state and can already ask
  // for ExitCode.
  emit runEnded();
}

// A log failure counts even if the thread's end was reported as well. The runEnded_ test comes
// first because runner_ is null until a run has started.
int Cvorl_execDlg::ExitCode() const {
  if (!runEnded_ || logFailed_) return 1;
  return runner_->Summary().ExitCode();
}

void Cvorl_execDlg::OnLogFileFailed(const QString& scriptsFolder) {
  logFailed_ = true;
  QMessageBox::critical(this, windowTitle(), QString::fromLatin1(WizardTexts::kCannotCreateLog).arg(scriptsFolder));
  reject();
}

void Cvorl_execDlg::OnBack() {
  if (current_ == 0) return;
  pages_[current_]->Hide();
  --current_;
  pages_[current_]->Show();
  UpdateButtons();
}

void Cvorl_execDlg::OnFinish() { accept(); }

void Cvorl_execDlg::OnCancel() { reject(); }

// QDialog also comes here for the Escape key, so that way out sets the flag like Cancel does.
void Cvorl_execDlg::reject() {
  stopFlag_ = 1;
  QDialog::reject();
}

void Cvorl_execDlg::OnHelp() {
  QMessageBox::information(this, windowTitle(), QString::fromLatin1(WizardTexts::kNoHelp));
}

void Cvorl_execDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void Cvorl_execDlg::closeEvent(QCloseEvent* event) {
  stopFlag_ = 1;
  QDialog::closeEvent(event);
}

// Desktops give a dialog no system menu of its own to extend: the about
// item lives in the dialog's context menu instead.
void Cvorl_execDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QString::fromLatin1(WizardTexts::kAboutMenuItem), this, &Cvorl_execDlg::OnAbout);
  menu.exec(event->globalPos());
}

// Does nothing if no run was started. The thread object has no parent, so it is deleted here, and
// only after wait, since a QThread must not be destroyed while it runs.
void Cvorl_execDlg::WaitForWorker() {
  if (!worker_) return;
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
}
