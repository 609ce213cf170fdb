// report.html rendered by headless Chromium: for EMPLOYEE with one user data
// page damaged, and for a map of 300,000 pages. The page's scripts must
// draw in under 2 s, the tables' rows and the summary must show what
// report.json counts, and the damaged pages' cells must be red in the
// screenshot, which stays in the build's test output. Without Chromium the
// tests fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "run/report_html.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::ProcessRequest;
using kestrune::test::ReadWhole;
using kestrune::test::RunProcess;

// Chromium's picture of the page and its document after the scripts ran,
// kept under the test's output folder as NAME.png and NAME.dom.html.
struct Rendered {
  fs::path screenshot;
  fs::path dom;
};

Rendered Render(const fs::path& html, const std::string& name) {
  const fs::path output = fs::path(KESTRUNE_REPORT_HTML_OUTPUT);
  fs::create_directories(output);
  Rendered rendered{output / (name + ".png"), output / (name + ".dom.html")};
  fs::remove(rendered.screenshot);
  const std::vector<std::string> common = {KESTRUNE_CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu",
                                           "--hide-scrollbars", "--force-device-scale-factor=1",
                                           "--window-size=1100,1400",
                                           "--user-data-dir=" + (output / (name + ".profile")).string()};
  ProcessRequest shot;
  shot.argv = common;
  shot.argv.push_back("--screenshot=" + rendered.screenshot.string());
  shot.argv.push_back("file://" + fs::absolute(html).string());
  const auto took = RunProcess(shot);
  EXPECT_TRUE(took.Succeeded()) << "chromium at " << KESTRUNE_CHROMIUM << ": " << took.err;
  ProcessRequest dump;
  dump.argv = common;
  dump.argv.push_back("--dump-dom");
  dump.argv.push_back("file://" + fs::absolute(html).string());
  const auto dumped = RunProcess(dump);
  EXPECT_TRUE(dumped.Succeeded()) << dumped.err;
  std::ofstream(rendered.dom, std::ios::binary) << dumped.out;
  return rendered;
}

// What report_html_check.py found wrong; empty when all holds.
std::string CheckRendered(const Rendered& rendered, const std::string& damaged, const fs::path& reportJson = {}) {
  ProcessRequest check;
  check.argv = {KESTRUNE_PYTHON, KESTRUNE_REPORT_HTML_CHECK, rendered.dom.string(), rendered.screenshot.string(),
                damaged};
  if (!reportJson.empty()) check.argv.push_back(reportJson.string());
  const auto result = RunProcess(check);
  std::cout << result.out;
  return result.Succeeded() ? "" : result.out + result.err;
}

// The pages kestrune-damage says it damaged ("damaged 1 of 300 pages: 17"),
// as "17,18".
std::string DamagedPages(const std::string& out) {
  const size_t colon = out.find(": ");
  if (colon == std::string::npos) return "";
  std::string pages = out.substr(colon + 2);
  pages.erase(pages.find_last_not_of(" \n") + 1);
  for (char& c : pages)
    if (c == ' ') c = ',';
  std::string joined;
  for (char c : pages)
    if (!(c == ',' && (joined.empty() || joined.back() == ','))) joined += c;
  return joined;
}

TEST(ReportHtmlTest, EmployeeWithADamagedDataPageShowsItsCountsAndThePage) {
  kestrune::test::FirebirdRoot root;
  kestrune::test::TempDir work("kestrune-report-html");
  kestrune::test::IsqlOptions options;
  options.workingDirectory = root.WorkFolder();
  const auto made = kestrune::test::RunIsqlScript(root, KESTRUNE_EMPLOYEE_SCRIPT, options);
  ASSERT_TRUE(made.Succeeded()) << made.err;
  const fs::path copy = work.path() / "damaged.fdb";
  ProcessRequest damage;
  damage.argv = {KESTRUNE_DAMAGE_PROGRAM, "--type", "user-data", "--fraction", "0.000001", "--seed", "4",
                 (root.WorkFolder() / "employee.fdb").string(), copy.string()};
  const auto damaged = RunProcess(damage);
  ASSERT_TRUE(damaged.Succeeded()) << damaged.err;
  const std::string pages = DamagedPages(damaged.out);
  ASSERT_FALSE(pages.empty()) << damaged.out;

  const fs::path output = work.path() / "out";
  fs::create_directories(output);
  ProcessRequest recover;
  recover.argv = {KESTRUNE_PROGRAM, "-l", (work.path() / "kestrune.log").string(), copy.string(), output.string()};
  const auto run = RunProcess(recover);
  ASSERT_EQ(run.exitCode, 7) << run.out << run.err;
  fs::path folder;
  for (const auto& entry : fs::directory_iterator(output))
    if (entry.is_directory()) folder = entry.path();
  ASSERT_TRUE(fs::exists(folder / "report.html"));

  const Rendered rendered = Render(folder / "report.html", "employee-damaged");
  EXPECT_EQ(CheckRendered(rendered, pages, folder / "report.json"), "");
}

// A map of 300,000 pages, every tenth a data page of a table whose name
// would end the script if it were not escaped, and a few damaged.
TEST(ReportHtmlTest, AMapOfManyPagesRendersInTimeAndShowsTheDamage) {
  constexpr uint32_t kPages = 300000;
  RunReport report;
  report.file.path = "big.fdb";
  report.file.pageSize = 4096;
  TableAccount table;
  table.name = "</script><script>document.title='taken'</script>";
  table.relationId = 200;
  table.written = true;
  table.rating = "Average";
  table.losses.rows = 12345;
  report.tables.push_back(table);
  PageMap map;
  map.cells.assign(kPages, PageMap::Cell(7, PageState::kRead));
  map.relations.assign(kPages, 0);
  for (uint32_t page = 0; page < kPages; page += 10) {
    map.cells[page] = PageMap::Cell(5, PageState::kRead);
    map.relations[page] = 200;
  }
  const std::vector<uint32_t> damaged = {3, 150001, kPages - 1};
  for (uint32_t page : damaged) map.MarkDamaged(page);
  kestrune::test::TempDir work("kestrune-report-html-big");
  const fs::path html = work.path() / "report.html";
  std::ofstream(html, std::ios::binary) << ReportHtml(report, map, "partial");

  const Rendered rendered = Render(html, "many-pages");
  EXPECT_EQ(CheckRendered(rendered, "3,150001,299999"), "");
  const std::string dom = ReadWhole(rendered.dom);
  // The name's script never ran: the title is the report's own.
  EXPECT_NE(dom.find("<title>Kestrune report: big.fdb</title>"), std::string::npos) << dom.substr(0, 400);
  EXPECT_NE(dom.find("data-rows=\"12345\""), std::string::npos);
}

}  // namespace
