// vorl_exec.json beside the rebuild's log: what a rebuild (or a check of a
// rebuilt database) came to, for a program to read. Its form is the JSON
// Schema docs/vorl_exec.schema.json.
#pragma once

#include <QByteArray>
#include <QString>

#include "RunSummary.h"

// The report's text for a summary; verifyOnly: no script ran, the database
// was only counted.
QByteArray RebuildReportText(const RunSummary& summary, bool verifyOnly);

// Written whole under another name and renamed into place, so that a link or
// a file of that name is replaced, never written through. False when it
// could not be written.
bool WriteRebuildReport(const QString& scriptsFolder, const RunSummary& summary, bool verifyOnly);
