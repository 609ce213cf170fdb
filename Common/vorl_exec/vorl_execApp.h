// The wizard program: start-up checks, the server and its function library,
// then either the dialog or, on a machine without a display, the same run
// reported on the terminal.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <atomic>

#include "RunPreparation.h"
#include "ServerChoice.h"
#include "UdfInstallation.h"

class Cvorl_execApp {
 public:
  // The arguments after the program's name (and after --batch): options,
  // then the folder.
  Cvorl_execApp(const QStringList& arguments, const QString& programFolder);

  // Dialog mode; returns the program's exit code, as RunBatch's once the
  // run ended, 1 when it did not.
  int InitInstance();
  // Terminal mode: 0 when every script went to the tool and no statement
  // failed, 3 when a table holds fewer rows than were recovered, 1 otherwise.
  int RunBatch();

 private:
  // --verify-only: 0 when every table holds its rows, 3 when one is short,
  // 1 when the rows could not be verified.
  int VerifyOnly(const PreparedRun& run, QTextStream& out, QTextStream& err);
  // The environment the server's tools run in: the function library's, with
  // the user and password.
  QProcessEnvironment ToolEnvironment() const;

  WizardArguments arguments_;
  QString programFolder_;
  UdfInstallation udf_;
  // From --password-stdin; empty: the environment's ISC_PASSWORD, if any.
  QString password_;
  std::atomic<int> stopFlag_{0};
};
