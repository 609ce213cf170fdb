/*
 * Gives a page its default behaviour: plain show and hide, leaving allowed, and an object name
 * such as "page104".
 */
#include "WizardPage.h"

#include "vorl_execDlg.h"

WizardPage::WizardPage(int dialogId, Cvorl_execDlg* owner)
    : QWidget(owner), dialogId_(dialogId) {
  setObjectName(QStringLiteral("page%1").arg(dialogId));
}

void WizardPage::Show() { setVisible(true); }
void WizardPage::Hide() { setVisible(false); }
bool WizardPage::CanLeave() { return true; }
