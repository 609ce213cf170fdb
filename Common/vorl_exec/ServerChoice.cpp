#include "ServerChoice.h"

#include "NewerTypeDeclarations.h"
#include "ServerDirectory.h"
#include "ServerPlatform.h"
#include "WizardTexts.h"
#include "recovered_folder/folder_names.h"

WizardArguments ParseWizardArguments(const QStringList& arguments) {
  WizardArguments parsed;
  const QString option = QStringLiteral("--firebird");
  qsizetype i = 0;
  for (; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--")) {
      ++i;
      break;
    }
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      parsed.help = true;
    } else if (argument == QLatin1String("--insert-scripts")) {
      parsed.insertScripts = true;
    } else if (argument == QLatin1String("--replace-database")) {
      parsed.replaceDatabase = true;
    } else if (argument == QLatin1String("--incomplete")) {
      parsed.incomplete = true;
    } else if (argument == QLatin1String("--password-stdin")) {
      parsed.passwordStdin = true;
    } else if (argument == QLatin1String("--verify-only")) {
      parsed.verifyOnly = true;
    } else if (argument == option) {
      if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
        parsed.error = QStringLiteral("--firebird needs a folder");
        return parsed;
      }
      parsed.firebird = arguments[++i];
    } else if (argument.startsWith(option + QLatin1Char('='))) {
      parsed.firebird = argument.mid(option.size() + 1);
      if (parsed.firebird.isEmpty()) {
        parsed.error = QStringLiteral("--firebird needs a folder");
        return parsed;
      }
    } else {
      break;
    }
  }
  parsed.folder = arguments.mid(i).join(QLatin1Char(' '));
  return parsed;
}

ServerChoice ChooseServer(const QString& firebirdOption, const QProcessEnvironment& environment) {
  const ServerPlatform::SearchPlaces places = ServerPlatform::DefaultSearchPlaces(environment);
  QString named = firebirdOption;
  if (named.isEmpty()) named = environment.value(ServerPlatform::ServerVariable());
  if (!named.isEmpty()) return {ServerInFolder(named, places), named};
  return {FindServerDirectory(places), QString()};
}

namespace {

// The newest structure a downgrade starts from: Firebird 5's, into 4 or 3.
constexpr int kNewestDowngradedOds = 13;
constexpr int kFirebird3Ods = 12;

QString OdsText(const RecoveredOds& ods) { return QStringLiteral("%1.%2").arg(ods.major).arg(ods.minor); }

bool IsNewerThanServer(const ServerInstall& server, const RecoveredOds& ods) {
  if (ods.major != server.odsMajor) return ods.major > server.odsMajor;
  return ods.minor > server.OdsMinor();
}

}  // namespace

bool IsDowngrade(const ServerInstall& server, const RecoveredOds& ods) {
  return server.odsMajor != 0 && ods.major != 0 && IsNewerThanServer(server, ods);
}

QString OdsRefusal(const ServerInstall& server, bool serverNamed, const RecoveredOds& ods,
                   const QString& scriptsFolder) {
  if (!IsDowngrade(server, ods)) return {};
  if (!serverNamed || ods.major > kNewestDowngradedOds || server.odsMajor < kFirebird3Ods) {
    return QString::fromLatin1(WizardTexts::kOdsTooNew)
        .arg(scriptsFolder, OdsText(ods), server.VersionText(), server.ToolPath(), OdsText(ods));
  }
  if (server.odsMajor > kFirebird3Ods) return {};
  const QStringList newer = NewerTypeDeclarations(
      scriptsFolder, LoadScriptList(scriptsFolder + QString::fromLatin1(recovered_folder::kRunScript)));
  if (newer.isEmpty()) return {};
  return QString::fromLatin1(WizardTexts::kNewerTypes)
      .arg(scriptsFolder, OdsText(ods), server.VersionText(), server.ToolPath(),
           QStringLiteral("  ") + newer.join(QStringLiteral("\n  ")));
}
