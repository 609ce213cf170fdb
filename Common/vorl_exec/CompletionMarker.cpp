/*
 * Appends the marker's name directly to scriptsFolder, which must therefore end in a separator,
 * and rejects links before opening, since QFile would follow them.
 */
#include "CompletionMarker.h"

#include <QFile>
#include <QFileInfo>

#include "recovered_folder/folder_names.h"

bool IsMarkedComplete(const QString& scriptsFolder) {
  const QString path = scriptsFolder + QString::fromLatin1(recovered_folder::kCompletionMarker);
  const QFileInfo info(path);
  if (info.isSymLink() || !info.isFile()) return false;
  QFile marker(path);
  if (!marker.open(QIODevice::ReadOnly)) return false;
  return marker.readLine(256).startsWith("State: ");
}
