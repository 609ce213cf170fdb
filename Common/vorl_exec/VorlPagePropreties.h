// Page 0: the scripts that will run, with their sizes.
#pragma once

#include "WizardPage.h"

class QTableWidget;

class CVorlPagePropreties : public WizardPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 103;
  explicit CVorlPagePropreties(Cvorl_execDlg* owner);

  // One row per script in run order: its name and size.
  void FillScripts(const QString& scriptsFolder, const QStringList& scripts);

 private:
  QTableWidget* list_;
};
