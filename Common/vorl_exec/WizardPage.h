// A page of the main dialog: a child widget placed in the dialog's page
// frame, shown and hidden as the user steps through the wizard.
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
  Cvorl_execDlg* Owner() const { return owner_; }

 private:
  int dialogId_;
  Cvorl_execDlg* owner_;
};
