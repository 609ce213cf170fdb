#include <QApplication>
#include <QCoreApplication>

#include <cstring>

#include "vorl_execApp.h"

namespace {

QStringList ArgumentsFrom(int argc, char** argv, int first) {
  QStringList arguments;
  for (int i = first; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  // A server without a display runs the scripts from the terminal: no
  // window system is touched in that mode.
  if (argc >= 2 && std::strcmp(argv[1], "--batch") == 0) {
    QCoreApplication application(argc, argv);
    Cvorl_execApp wizard(ArgumentsFrom(argc, argv, 2), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    return wizard.RunBatch();
  }
  QApplication application(argc, argv);
  Cvorl_execApp wizard(ArgumentsFrom(argc, argv, 1), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  return wizard.InitInstance();
}
