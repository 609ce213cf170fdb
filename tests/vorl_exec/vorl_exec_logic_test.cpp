// The wizard's rules that need no window: reading the run script, cutting
// the tool's messages into lines, finding the server and installing the
// function library.
#include <QFileInfo>
#include <QProcessEnvironment>

#include "MessageLines.h"
#include "ScriptList.h"
#include "ServerDirectory.h"
#include "TestFolder.h"
#include "UdfInstallation.h"

namespace {

void MakeExecutable(const QString& path) {
  WriteFile(path, "#!/bin/sh\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

TEST(MessageLines, CutsTheToolsErrorOutputIntoListLines) {
  struct Case {
    const char* name;
    QByteArray captured;
    QStringList lines;
  };
  const Case cases[] = {
      {"CR LF pairs lose both characters", "first\r\nsecond\r\n", {"first", "second"}},
      {"a bare line feed keeps the last character", "Statement failed\nAt line 3\n",
       {"Statement failed", "At line 3"}},
      {"the piece after the last line feed is not listed", "listed\nnot listed", {"listed"}},
      {"no line feed at all lists nothing", "only a piece", {}},
      {"a tab becomes three spaces", "a\tb\t\tc\n", {"a   b      c"}},
      {"empty lines are left out", "\n\r\none\n\n\r\ntwo\n", {"one", "two"}},
      {"a lone carriage return inside a line stays", "x\ry\n", {"x\ry"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitMessageLines(c.captured), c.lines) << c.name;
}

TEST(ScriptList, TakesOnlyTheEnginesRunLines) {
  TestFolder folder;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql", "T1.sql", "My Table.sql"},
                                      "%1ISQL.EXE -i upper.sql\n %1isql.exe -i indented.sql\n"
                                      "%1isql.exe -i windows.sql\r\nrem %1isql.exe -i comment.sql\n"));
  EXPECT_EQ(LoadScriptList(folder.File("runme.bat")),
            QStringList({"windows.sql", "database.sql", "T1.sql", "T1.sql", "My Table.sql"}));
  EXPECT_TRUE(LoadScriptList(folder.File("missing.bat")).isEmpty());
}

TEST(ScriptList, RefusesNamesThatLeaveTheFolder) {
  for (const char* name : {"database.sql", "My Table.sql", "A..B.sql", "-x.sql", "T1_0002.sql"})
    EXPECT_TRUE(IsPlainScriptName(name)) << name;
  for (const char* name : {"", ".", "..", "../etc.sql", "/etc/passwd", "sub/x.sql", "..\\x.sql", "c:\\x.sql"})
    EXPECT_FALSE(IsPlainScriptName(name)) << name;
}

TEST(ScriptList, SizesOrNotFound) {
  TestFolder folder;
  folder.Write("ten.sql", "0123456789");
  folder.Write("empty.sql", "");
  folder.Write("outside.sql", "1234");
  EXPECT_EQ(ScriptSizeText(folder.Path(), "ten.sql"), "10 bytes");
  EXPECT_EQ(ScriptSizeText(folder.Path(), "empty.sql"), "Not found");
  EXPECT_EQ(ScriptSizeText(folder.Path(), "missing.sql"), "Not found");
  EXPECT_EQ(ScriptSizeText(folder.Path() + "sub/", "../outside.sql"), "Not found");
}

TEST(ScriptList, FindsTheNewDatabaseWhateverTheCase) {
  TestFolder folder;
  EXPECT_EQ(FindNewDatabase(folder.Path()), QString());
  folder.Write("Recovered_EMPLOYEE.GDB", "x");
  folder.Write("notes.txt", "x");
  EXPECT_EQ(FindNewDatabase(folder.Path()), "Recovered_EMPLOYEE.GDB");
}

TEST(ServerDirectory, FunctionFolderBesideBin) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/firebird/bin/", "/opt/firebird/UDF/"},
      {"/home/dba/tools/", "/home/dba/tools/"},
      {"/bin/", "/bin/"},
      {"/a/bin/b/bin/", "/a/UDF/b/UDF/"},
      {"/opt/Firebird/Bin/", "/opt/Firebird/Bin/"},
  };
  for (const auto& [server, target] : cases) EXPECT_EQ(UdfTargetFolder(server), target) << server;
}

TEST(ServerDirectory, RootsComeFirstThenThePath) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-places-XXXXXX");
  const QString base = places.path() + "/";
  for (const char* folder : {"root/bin", "empty/bin", "path1", "path2", "path3", "pkg"}) QDir(base).mkpath(folder);
  WriteFile(base + "pkg/firebird.conf", "");
  WriteFile(base + "path1/isql", "not executable");
  MakeExecutable(base + "path2/isql");
  MakeExecutable(base + "path3/isql-fb");

  ServerPlatform::SearchPlaces search;
  search.roots = {base + "empty/", base + "root/"};
  search.pathFolders = {base + "path1", base + "path2/", base + "path3/"};
  search.packageRoots = {base + "nowhere/", base + "pkg/"};

  // Only the PATH has a tool: the Debian name wins over plain "isql".
  ServerInstall found = FindServerDirectory(search);
  EXPECT_EQ(found.serverFolder, base + "path3/");
  EXPECT_EQ(found.toolName, "isql-fb");
  EXPECT_EQ(found.rootFolder, base + "pkg/");

  // A root of the server's own layout comes first, and is its own root.
  MakeExecutable(base + "root/bin/isql");
  WriteFile(base + "root/firebird.conf", "");
  found = FindServerDirectory(search);
  EXPECT_EQ(found.serverFolder, base + "root/bin/");
  EXPECT_EQ(found.toolName, "isql");
  EXPECT_EQ(found.rootFolder, base + "root/");

  search.roots.clear();
  search.pathFolders = {base + "path1/"};
  EXPECT_FALSE(FindServerDirectory(search).IsFound());

  const ServerInstall picked = ServerInFolder(base + "empty/bin", search);
  EXPECT_EQ(picked.serverFolder, base + "empty/bin/");
  EXPECT_FALSE(picked.HasTool());
}

TEST(UdfInstallation, ConfigurationAllowsOnlyThePrivateFunctionFolder) {
  const QByteArray server = "# comment\nUdfAccess = None\nDefaultDbCachePages = 2048\n  udfaccess=Full\n";
  const QByteArray own = PrivateRootConfiguration(server, "/tmp/root-1/UDF");
  EXPECT_FALSE(own.contains("UdfAccess = None"));
  EXPECT_FALSE(own.contains("udfaccess=Full"));
  EXPECT_TRUE(own.contains("DefaultDbCachePages = 2048\n"));
  EXPECT_TRUE(own.endsWith("\nUdfAccess = Restrict /tmp/root-1/UDF\n"));
}

TEST(UdfInstallation, PrivateRootLinksTheServerAndHoldsTheLibrary) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-install-XXXXXX");
  const QString server = places.path() + "/server/";
  const QString program = places.path() + "/program/";
  for (const QString& folder : {server + "bin", server + "plugins", server + "UDF", server + "lock", program})
    QDir().mkpath(folder);
  WriteFile(server + "firebird.conf", "UdfAccess = None\nRemoteBindAddress = localhost\n");
  WriteFile(server + "firebird.msg", "messages");
  WriteFile(program + "libvorl_udf.so", "library bytes");

  UdfInstallation installation;
  ASSERT_TRUE(installation.Install({server + "bin/", "isql", server}, program));
  const QString root = installation.PrivateRoot() + "/";
  ASSERT_FALSE(installation.PrivateRoot().isEmpty());
  EXPECT_EQ(QFileInfo(root + "plugins").symLinkTarget(), server + "plugins");
  EXPECT_EQ(QFileInfo(root + "firebird.msg").symLinkTarget(), server + "firebird.msg");
  EXPECT_FALSE(QFileInfo(root + "UDF").isSymLink());
  EXPECT_FALSE(QFileInfo::exists(root + "lock"));
  EXPECT_EQ(ReadAll(root + "UDF/vorl_udf.dll"), "library bytes");
  EXPECT_TRUE(ReadAll(root + "firebird.conf").contains("RemoteBindAddress = localhost\n"));
  EXPECT_TRUE(ReadAll(root + "firebird.conf").endsWith("UdfAccess = Restrict " + root.toLocal8Bit() + "UDF\n"));
  EXPECT_EQ(installation.ChildEnvironment().value("FIREBIRD"), installation.PrivateRoot());
  // The server's own function folder gets it too, for a server process that reads its own configuration.
  EXPECT_EQ(ReadAll(server + "UDF/vorl_udf.dll"), "library bytes");
  EXPECT_EQ(ReadAll(server + "firebird.conf"), "UdfAccess = None\nRemoteBindAddress = localhost\n");
}

TEST(UdfInstallation, PluginsConfigurationPointsTheUdrEngineAtTheModuleFolder) {
  struct Case {
    const char* name;
    QByteArray server;
    QByteArray kept;
  };
  const Case cases[] = {
      {"the packaged configuration",
       "Plugin = UDR {\n\tModule = $(dir_plugins)/udr_engine\n\tConfig = UDR_config\n}\n"
       "Config = UDR_config {\n\tpath = $(dir_plugins)/udr\n}\n",
       "\tModule = $(dir_plugins)/udr_engine\n"},
      {"a brace on its own line and other plugins kept",
       "Plugin = Other { Module = x }\nconfig=udr_config\n{\n  PATH = /opt/udr\n  other = 1\n}\n",
       "Plugin = Other { Module = x }\n"},
      {"no configuration at all", "", "Config = UDR_config {\n"},
  };
  for (const Case& c : cases) {
    const QByteArray own = PrivatePluginsConfiguration(c.server, "/tmp/root-1/udr");
    EXPECT_TRUE(own.contains(c.kept)) << c.name << "\n" << own.toStdString();
    EXPECT_EQ(own.count("path = "), 1) << c.name << "\n" << own.toStdString();
    EXPECT_TRUE(own.contains("\tpath = /tmp/root-1/udr\n")) << c.name << "\n" << own.toStdString();
    EXPECT_FALSE(own.contains("$(dir_plugins)/udr\n")) << c.name;
    EXPECT_FALSE(own.contains("/opt/udr")) << c.name;
  }
}

TEST(UdfInstallation, PrivateRootHoldsTheModuleAndCopiesOfTheCharacterSets) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-install-XXXXXX");
  const QString server = places.path() + "/server/";
  const QString program = places.path() + "/program/";
  const QString etc = places.path() + "/etc/";
  for (const QString& folder : {server + "bin", server + "plugins", server + "intl", etc, program})
    QDir().mkpath(folder);
  WriteFile(server + "firebird.conf", "UdfAccess = None\n");
  WriteFile(etc + "plugins.conf", "Config = UDR_config {\n\tpath = $(dir_plugins)/udr\n}\n");
  QFile::link(etc + "plugins.conf", server + "plugins.conf");
  WriteFile(server + "intl/libfbintl.so", "character sets");
  WriteFile(etc + "fbintl.conf", "intl configuration");
  QFile::link(etc + "fbintl.conf", server + "intl/fbintl.conf");
  WriteFile(program + "libvorl_udf.so", "library bytes");

  UdfInstallation installation;
  ASSERT_TRUE(installation.Install({server + "bin/", "isql", server}, program));
  const QString root = installation.PrivateRoot() + "/";
  // Reached through links the server would not find the character sets.
  EXPECT_FALSE(QFileInfo(root + "intl").isSymLink());
  EXPECT_FALSE(QFileInfo(root + "intl/libfbintl.so").isSymLink());
  EXPECT_FALSE(QFileInfo(root + "intl/fbintl.conf").isSymLink());
  EXPECT_EQ(ReadAll(root + "intl/libfbintl.so"), "character sets");
  EXPECT_EQ(ReadAll(root + "intl/fbintl.conf"), "intl configuration");
  EXPECT_EQ(ReadAll(root + "udr/vorl_udf.dll"), "library bytes");
  EXPECT_FALSE(QFileInfo(root + "plugins.conf").isSymLink());
  EXPECT_TRUE(ReadAll(root + "plugins.conf").contains("\tpath = " + root.toLocal8Bit() + "udr\n"));
  EXPECT_EQ(ReadAll(etc + "plugins.conf"), "Config = UDR_config {\n\tpath = $(dir_plugins)/udr\n}\n");
}

TEST(UdfInstallation, FailsWithoutTheLibraryOrAPlaceForIt) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-install-XXXXXX");
  const QString program = places.path() + "/program/";
  const QString tools = places.path() + "/tools/";
  QDir().mkpath(program);
  QDir().mkpath(tools);

  UdfInstallation installation;
  EXPECT_FALSE(installation.Install({tools, "isql", ""}, program));

  // Without a known root the server folder itself is the function folder.
  WriteFile(program + "libvorl_udf.so", "library bytes");
  EXPECT_TRUE(installation.Install({tools, "isql", ""}, program));
  EXPECT_EQ(ReadAll(tools + "vorl_udf.dll"), "library bytes");
  EXPECT_TRUE(installation.PrivateRoot().isEmpty());
  EXPECT_EQ(installation.ChildEnvironment().value("FIREBIRD"), qEnvironmentVariable("FIREBIRD"));

  EXPECT_FALSE(installation.Install({places.path() + "/absent/", "isql", ""}, program));
}
