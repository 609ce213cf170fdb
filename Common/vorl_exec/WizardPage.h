// A page of the main dialog: a child widget of its owner, placed in the
// dialog's page frame, shown and hidden as the user steps through the wizard.
#pragma once

#include <QWidget>

class Cvorl_execDlg;

class WizardPage : public QWidget {
  Q_OBJECT

 public:
  WizardPage(int dialogId, Cvorl_execDlg* owner);

  virtual void Show();
  virtual void Hide();
  virtual bool CanLeave();

  int DialogId() const { return dialogId_; }

 private:
  int dialogId_;
};
