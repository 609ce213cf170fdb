// A recovered folder is complete only when kestrune's run ended normally: it
// then writes its completion marker last, by a rename, so a cancelled,
// failed or killed run (a full disk among them) leaves a folder without it.
// Such a folder rebuilds as a database that silently lacks what the run
// never wrote, so the wizard takes it only when told to, and then says the
// rebuild is partial.
#pragma once

#include <QString>

// True when the folder holds the marker: a regular file, no link, whose first
// line names the run's end state.
bool IsMarkedComplete(const QString& scriptsFolder);
