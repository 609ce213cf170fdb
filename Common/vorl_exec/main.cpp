#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "ServerPlatform.h"
#include "vorl_execApp.h"

namespace {

QStringList ArgumentsFrom(int argc, char** argv, int first) {
  QStringList arguments;
  for (int i = first; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

bool AsksForHelp(int argc, char** argv, int first) {
  for (int i = first; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    // Options come before the folder; "--firebird DIR" is the only one with a value.
    if (std::strcmp(argv[i], "--firebird") == 0) ++i;
    else if (std::strncmp(argv[i], "--firebird=", 11) != 0) return false;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, and with no window system: a script may ask.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vorl_exec %s\n", KESTRUNE_VERSION);
    return 0;
  }
  ServerPlatform::KeepNewFilesPrivate();
  // A server without a display runs the scripts from the terminal: no
  // window system is touched in that mode, nor for the help text.
  const bool batch = argc >= 2 && std::strcmp(argv[1], "--batch") == 0;
  if (batch || AsksForHelp(argc, argv, 1)) {
    QCoreApplication application(argc, argv);
    Cvorl_execApp wizard(ArgumentsFrom(argc, argv, batch ? 2 : 1),
                         QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    return wizard.RunBatch();
  }
  QApplication application(argc, argv);
  Cvorl_execApp wizard(ArgumentsFrom(argc, argv, 1), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  return wizard.InitInstance();
}
