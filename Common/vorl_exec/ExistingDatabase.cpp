#include "ExistingDatabase.h"

#include <QFileInfo>

#include "ForcedWrites.h"

QString ExistingDatabase(const QString& scriptsFolder) {
  const QString path = NewDatabasePath(scriptsFolder);
  if (path.isEmpty()) return {};
  // A link counts whatever it points at, even nothing: the server would
  // create or open the database through it.
  const QFileInfo file(path);
  return file.exists() || file.isSymLink() ? path : QString();
}
