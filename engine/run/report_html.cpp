/*
 * Builds the report as one HTML page that needs no other file: style, script, table rows and page
 * data all stand inside it. ReportHtml puts the text together, and the browser draws the page map
 * from two embedded blocks, the Base64 cells with one byte a page and the JSON of who owns which
 * pages. Text from the database file is escaped by where it lands, with HtmlText for markup and
 * ScriptJson for a script element. The script finds elements by id, so the ids, the cell bytes and
 * the JSON's shape must change on both sides together.
 */
#include "run/report_html.h"

#include <string_view>
#include <vector>

#include "run/json_writer.h"

namespace {

// Text from the file goes into markup and attribute values alike: nothing
// of it may open a tag, an entity or end a quoted attribute. Control bytes
// would be no text at all; bytes that are no UTF-8 are shown by the browser
// as U+FFFD, which opens nothing.
std::string HtmlText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // Each input byte is looked at once, so the & of an entity written here is not escaped again.
    switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '"': text += "&quot;"; break;
      case '\'': text += "&#39;"; break;
      default:
        // The cast matters where char is signed: bytes from 0x80 up, the parts of UTF-8 sequences,
        // would count as below 0x20 and be replaced. Tabs and line ends are replaced too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          text += "&#xFFFD;";
        } else {
          text += c;
        }
    }
  }
  return text;
}

// A JSON value inside a <script> element: no '<' may stand in it, so no
// "</script>" or "<!--" can end or bend the element.
std::string ScriptJson(std::string_view json) {
  std::string text;
  text.reserve(json.size());
  for (const char c : json) {
    if (c == '<') {
      text += "\\u003c";
    } else if (c == '>') {
      text += "\\u003e";
    } else if (c == '&') {
      text += "\\u0026";
    } else {
      text += c;
    }
  }
  return text;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Four characters for each three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = bytes[i];
    // Bytes past the end count as zero bits, and the = signs below say how many there were.
    const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    text += kDigits[(triple >> 18) & 63];
    text += kDigits[(triple >> 12) & 63];
    // The single byte 0x4D gives T and Q from its eight bits and four zero bits, then two = signs:
    // TQ==.
    text += i + 1 < bytes.size() ? kDigits[(triple >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[triple & 63] : '=';
  }
  return text;
}

uint64_t TotalRows(const RunReport& report) {
  uint64_t rows = 0;
  for (const TableAccount& table : report.tables) rows += table.losses.rows;
  return rows;
}

// What came back and what was lost, in one sentence.
std::string Summary(const RunReport& report) {
  size_t written = 0;
  for (const TableAccount& table : report.tables) written += table.written ? 1 : 0;
  // The losses come from the run's own account; the table and row counts are added up from the
  // tables.
  const LossAccount& lost = report.losses;
  std::string text = std::to_string(written) + " of " + std::to_string(report.tables.size()) +
                     " tables came back with " + std::to_string(TotalRows(report)) + " rows; ";
  if (!lost.Any()) return text + "nothing was lost or guessed.";
  return text + "lost: " + std::to_string(lost.lostPages) + " data pages, " + std::to_string(lost.lostRecords) +
         " records, " + std::to_string(lost.lostBlobs) + " blobs and " + std::to_string(lost.lostObjects) +
         " objects; " + std::to_string(lost.guesses) + " guesses and " + std::to_string(lost.suspectValues) +
         " suspect values.";
}

std::string Cell(uint64_t value) { return "<td>" + std::to_string(value) + "</td>"; }

std::string TableRows(const RunReport& report) {
  std::string rows;
  for (const TableAccount& table : report.tables) {
    const TableLosses& losses = table.losses;
    // The cells stand in the order of the heading row in ReportHtml, so a new column goes into
    // both. The pages lost are data pages and pointer pages together.
    rows += "<tr data-table=\"" + HtmlText(table.name) + "\" data-rows=\"" + std::to_string(losses.rows) + "\"><td>" +
            HtmlText(table.name) + "</td><td>" + (table.written ? "yes" : "no") + "</td><td>" + HtmlText(table.rating) +
            "</td>" + Cell(losses.rows) + Cell(losses.pages) + Cell(losses.lostPages + losses.lostPointerPages) +
            Cell(losses.unreadRecords) + Cell(losses.lostBlobs) + "</tr>\n";
  }
  return rows;
}

// The tables' names by relation id, and the runs of pages that name a
// relation: [first page, pages, relation id], so the map can say whose a
// page is without a number for each page.
std::string OwnersJson(const RunReport& report, const PageMap& pages) {
  JsonWriter json;
  json.BeginObject().Key("names").BeginObject();
  // JSON keys are strings, so the id becomes text here; the script's lookup by number turns it
  // into the same text.
  for (const TableAccount& table : report.tables) json.Key(std::to_string(table.relationId)).String(table.name);
  json.EndObject().Key("runs").BeginArray();
  // Neighbouring pages of one relation become one run: relations 0, 128, 128, 0, 130 give [1, 2,
  // 128] and [4, 1, 130]. The runs come out in page order without overlap, which the script's
  // binary search relies on.
  for (size_t page = 0; page < pages.relations.size();) {
    const uint16_t relation = pages.relations[page];
    size_t end = page + 1;
    while (end < pages.relations.size() && pages.relations[end] == relation) ++end;
    // Relation 0 names no owner, so its pages get no run and the map shows them without a table.
    if (relation != 0) {
      json.BeginArray().Number(uint64_t{page}).Number(uint64_t{end - page}).Number(uint64_t{relation}).EndArray();
    }
    page = end;
  }
  json.EndArray().EndObject();
  return ScriptJson(json.Text());
}

// The style and the script are raw strings, which end at the first closing parenthesis followed by
// a double quote, so neither text may hold that pair; the script keeps to single quotes for its
// strings.
constexpr const char* kStyle = R"(body{font-family:sans-serif;margin:16px;color:#222}
table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #bbb;padding:2px 6px;text-align:right}
td:first-child,th:first-child{text-align:left}#summary{font-size:1.2em}
#legend span{display:inline-block;margin-right:12px}#legend i{display:inline-block;width:12px;height:12px;margin-right:4px;vertical-align:middle}
#tip{min-height:1.2em;font-family:monospace}canvas{border:1px solid #888;image-rendering:pixelated})";

// Draws one cell a page, left to right, a row of the canvas after another;
// the canvas says where it stands and how big a cell is, for whoever reads
// the picture back.
constexpr const char* kScript = R"(
(function () {
  var types = ['none', 'header', 'page inventory', 'transaction inventory', 'pointer', 'data', 'index root',
               'index B-tree', 'blob', 'generator', 'SCN inventory', '', '', '', '', 'unknown'];
  var typeColours = ['#eeeeee', '#1f77b4', '#9467bd', '#8c564b', '#ff7f0e', '#2ca02c', '#17becf', '#bcbd22',
                     '#e377c2', '#7f7f7f', '#aec7e8', '#000000', '#000000', '#000000', '#000000', '#000000'];
  var stateNames = ['read', 'damaged', 'unreadable', 'unused'];
  var stateColours = [null, '#ff0000', '#000000', '#eeeeee'];
  var raw = atob(document.getElementById('page-data').textContent.trim());
  var owners = JSON.parse(document.getElementById('page-owners').textContent);
  var canvas = document.getElementById('map');
  var pages = raw.length;
  var cell = pages <= 20000 ? 6 : pages <= 80000 ? 3 : 1;
  var columns = Math.max(1, Math.floor(960 / cell));
  canvas.width = columns * cell;
  canvas.height = Math.max(1, Math.ceil(pages / columns)) * cell;
  var context = canvas.getContext('2d');
  var image = context.createImageData(canvas.width, canvas.height);
  function rgb(hex) { return [parseInt(hex.substr(1, 2), 16), parseInt(hex.substr(3, 2), 16), parseInt(hex.substr(5, 2), 16)]; }
  var palette = [];
  for (var c = 0; c < 64; ++c) palette.push(rgb(stateColours[c >> 4] || typeColours[c & 15]));
  for (var p = 0; p < pages; ++p) {
    var colour = palette[raw.charCodeAt(p) & 63];
    var x0 = (p % columns) * cell, y0 = Math.floor(p / columns) * cell;
    for (var y = y0; y < y0 + cell; ++y) {
      for (var x = x0; x < x0 + cell; ++x) {
        var at = (y * canvas.width + x) * 4;
        image.data[at] = colour[0]; image.data[at + 1] = colour[1]; image.data[at + 2] = colour[2]; image.data[at + 3] = 255;
      }
    }
  }
  context.putImageData(image, 0, 0);
  // A damaged or unreadable page of one pixel is lost among 300,000: where
  // cells are that small its mark spreads over its neighbours, so that a
  // user sees where the damage lies.
  if (cell < 5) {
    for (var m = 0; m < pages; ++m) {
      var state = (raw.charCodeAt(m) >> 4) & 3;
      if (state !== 1 && state !== 2) continue;
      var mx = (m % columns) * cell + (cell >> 1), my = Math.floor(m / columns) * cell + (cell >> 1);
      context.fillStyle = stateColours[state];
      context.fillRect(mx - 2, my - 2, 5, 5);
    }
  }
  var damaged = [];
  for (var d = 0; d < pages && damaged.length < 1000; ++d) if ((raw.charCodeAt(d) >> 4) === 1) damaged.push(d);
  canvas.dataset.damaged = damaged.join(',');
  function ownerOf(page) {
    var runs = owners.runs, low = 0, high = runs.length - 1;
    while (low <= high) {
      var middle = (low + high) >> 1, run = runs[middle];
      if (page < run[0]) high = middle - 1; else if (page >= run[0] + run[1]) low = middle + 1;
      else return owners.names[run[2]] || ('relation ' + run[2]);
    }
    return '';
  }
  var tip = document.getElementById('tip');
  canvas.addEventListener('mousemove', function (event) {
    var r = canvas.getBoundingClientRect();
    var page = Math.floor((event.clientY - r.top) / cell) * columns + Math.floor((event.clientX - r.left) / cell);
    if (page < 0 || page >= pages) { tip.textContent = ''; return; }
    var value = raw.charCodeAt(page), owner = ownerOf(page);
    tip.textContent = 'page ' + page + ': ' + types[value & 15] + ', ' + stateNames[(value >> 4) & 3] +
                      (owner ? ', table ' + owner : '');
  });
  var legend = document.getElementById('legend');
  function key(colour, name) {
    var span = document.createElement('span'), mark = document.createElement('i');
    mark.style.background = colour; span.appendChild(mark); span.appendChild(document.createTextNode(name));
    legend.appendChild(span);
  }
  for (var t = 1; t <= 10; ++t) key(typeColours[t], types[t]);
  key(stateColours[1], 'damaged'); key(stateColours[2], 'unreadable'); key(stateColours[3], 'unused');
  // Where the cells stand once the legend above has taken its room.
  var box = canvas.getBoundingClientRect();
  canvas.dataset.cell = cell;
  canvas.dataset.columns = columns;
  canvas.dataset.left = Math.round(box.left + window.scrollX + canvas.clientLeft);
  canvas.dataset.top = Math.round(box.top + window.scrollY + canvas.clientTop);
  document.body.dataset.renderMs = Math.round(performance.now());
})();
)";

}  // namespace

std::string ReportHtml(const RunReport& report, const PageMap& pages, const char* endState) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Kestrune report: " +
                     HtmlText(report.file.path) + "</title>\n<style>" + kStyle + "</style></head><body>\n";
  html += "<h1>Recovery report</h1>\n<p id=\"summary\" data-state=\"" + HtmlText(endState) + "\">" +
          HtmlText(Summary(report)) + "</p>\n";
  html += "<p>File " + HtmlText(report.file.path) + ", " + std::to_string(report.file.size) + " bytes, pages of " +
          std::to_string(report.file.pageSize) + " bytes; run " + HtmlText(endState) + ".</p>\n";
  html += "<h2>Tables</h2>\n<table id=\"tables\"><tr><th>table</th><th>written</th><th>rating</th><th>rows</th>"
          "<th>data pages</th><th>pages lost</th><th>records unread</th><th>blobs lost</th></tr>\n" +
          TableRows(report) + "</table>\n";
  // The script sizes the canvas from the number of pages: 6 pixels a cell up to 20,000 pages, 3 up
  // to 80,000, then 1, with 960 / 6 = 160 columns at the widest cell. Page 165 then stands in row
  // 1, column 5, counted from 0. The legend is left empty for the script to fill.
  html += "<h2>Pages</h2>\n<div id=\"legend\"></div>\n<canvas id=\"map\" data-pages=\"" +
          std::to_string(pages.cells.size()) + "\"></canvas>\n<div id=\"tip\"></div>\n";
  // Each byte holds the page type in its low four bits and its state in the two above: 0x15 is a
  // damaged data page and is drawn red, 0x05 a data page that was read, drawn in the type's own
  // green. Base64 has no character that could end the element, so it needs no escaping.
  html += "<script id=\"page-data\" type=\"application/octet-stream\">" + Base64(pages.cells) + "</script>\n";
  html += "<script id=\"page-owners\" type=\"application/json\">" + OwnersJson(report, pages) + "</script>\n";
  // The script comes last because it runs as soon as the browser has parsed it, and the elements
  // it looks up must stand before it. Its text goes in unescaped, so it must never contain a
  // closing script tag.
  html += "<script>" + std::string(kScript) + "</script>\n</body></html>\n";
  return html;
}
