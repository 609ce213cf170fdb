#!/usr/bin/env python3
"""Rows brought back after every single-page damage of one database file.

Called by page_damage_sweep.sh, which builds the programs and makes the
files. For each page of ORIGINAL and each fill (zero, random) a copy with
that page damaged is recovered by kestrune, and the recovered rows are
compared with the rows recovered from the undamaged file (the baseline),
value by value, without rebuilding a database: blob values are compared by
the bytes in their data files, so a rebuild would add nothing but time.

  ceiling  rows of the baseline minus the rows one of whose record pieces
           (primary record or a fragment) lies on the damaged page, counted
           from the original's data pages;
  back     recovered rows equal to a baseline row;
  partial  recovered rows equal to a baseline row except for blob values
           that are NULL where the baseline has a blob (the blob was on the
           damaged page);
  altered  recovered rows that equal no baseline row in any such way;
  short    ceiling - back - partial, when positive: rows that should have
           come back and did not;
  tables short
           tables the baseline's scripts define and the damaged copy's do
           not (a table that never stored a row counts for nothing above);
  inferred tables whose layout the log says was taken from the record
           format (or a lost format laid out from the columns) instead of
           their columns and domains.
Rows are matched across tables by their values alone, so a table that comes
back under a made-up name still counts its rows as back.

usage: page_damage_sweep.py KESTRUNE DAMAGE ORIGINAL WORKDIR LABEL [FILLS] [PAGES]
"""
import collections
import glob
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys

CATALOGUE_NAMES = {
    0: "RDB$PAGES", 1: "RDB$DATABASE", 2: "RDB$FIELDS", 3: "RDB$INDEX_SEGMENTS", 4: "RDB$INDICES",
    5: "RDB$RELATION_FIELDS", 6: "RDB$RELATIONS", 7: "RDB$VIEW_RELATIONS", 8: "RDB$FORMATS",
    9: "RDB$SECURITY_CLASSES", 10: "RDB$FILES", 11: "RDB$TYPES", 12: "RDB$TRIGGERS",
    13: "RDB$DEPENDENCIES", 14: "RDB$FUNCTIONS", 15: "RDB$FUNCTION_ARGUMENTS", 16: "RDB$FILTERS",
    17: "RDB$TRIGGER_MESSAGES", 18: "RDB$USER_PRIVILEGES", 19: "RDB$TRANSACTIONS",
    20: "RDB$GENERATORS", 21: "RDB$FIELD_DIMENSIONS", 22: "RDB$RELATION_CONSTRAINTS",
    23: "RDB$REF_CONSTRAINTS", 24: "RDB$CHECK_CONSTRAINTS", 25: "RDB$LOG_FILES",
    26: "RDB$PROCEDURES", 27: "RDB$PROCEDURE_PARAMETERS", 28: "RDB$CHARACTER_SETS",
    29: "RDB$COLLATIONS", 30: "RDB$EXCEPTIONS", 31: "RDB$ROLES",
}
PAGE_TYPES = {0: "free", 1: "header", 2: "pip", 3: "tip", 4: "pointer", 5: "data", 6: "index-root",
              7: "index", 8: "blob", 9: "generator", 10: "scn"}
# Log lines of a table whose layout came from elsewhere than its columns
# and their domains: typed from its record format, or a lost format laid
# out from the columns.
INFERRED_LINE = re.compile(r"Table (\S+): .*typed from its record format|\((\S+)\): format \d+ is lost; laid out")


def page_kinds_and_pieces(path):
    """The kind of every page, and for each page the user rows with a piece on it."""
    data = open(path, "rb").read()
    page_size = struct.unpack_from("<H", data, 16)[0]
    count = len(data) // page_size
    kinds, pieces = [], collections.Counter()
    pages = [data[i * page_size:(i + 1) * page_size] for i in range(count)]

    def slot(page, number):
        p = pages[page] if page < count else b""
        if len(p) < 24 or p[0] != 5:
            return None
        slots = struct.unpack_from("<H", p, 22)[0]
        if number >= slots:
            return None
        offset, length = struct.unpack_from("<HH", p, 24 + 4 * number)
        if offset == 0 or length < 13 or offset + length > page_size:
            return None
        return p[offset:offset + length]

    for number, p in enumerate(pages):
        kind = PAGE_TYPES.get(p[0], "type%d" % p[0])
        if p[0] in (4, 5):
            relation = struct.unpack_from("<H", p, 26 if p[0] == 4 else 20)[0]
            owner = CATALOGUE_NAMES.get(relation, "user" if relation >= 128 else "system%d" % relation)
            kind += " " + owner
        kinds.append(kind)
        if p[0] != 5 or struct.unpack_from("<H", p, 20)[0] < 128:
            continue
        for s in range(struct.unpack_from("<H", p, 22)[0]):
            record = slot(number, s)
            if record is None:
                continue
            flags = struct.unpack_from("<H", record, 10)[0]
            if flags & (0x01 | 0x02 | 0x04 | 0x10):
                continue
            on = {number}
            while flags & 0x08 and len(record) >= 22 and len(on) < 1000:
                next_page, next_slot = struct.unpack_from("<IH", record, 16)
                on.add(next_page)
                record = slot(next_page, next_slot)
                if record is None:
                    break
                flags = struct.unpack_from("<H", record, 10)[0]
            for page in on:
                pieces[page] += 1
    return kinds, pieces


def names_of(head):
    """The column names of an INSERT's column list."""
    return [n.strip().strip('"') for n in head[head.rfind("(") + 1:].split(",")]


# The load of one array of the row inserted just before: the column, and the
# loader call that gives the array's saved bytes.
ARRAY_LOAD = re.compile(r"^EXECUTE PROCEDURE VORL_PUT_ARRAY\('(?:[^']|'')*', '((?:[^']|'')*)', "
                        r"RDB\$GET_CONTEXT\('USER_TRANSACTION', 'VORL_ROW_KEY'\), (.*)\);$", re.M)


def statements(text):
    """The rows a script inserts, each as its column names and value texts.
    An array column's value is the loader call of the array loaded into the
    row after its INSERT, which names the column NULL."""
    at = 0
    while True:
        at = text.find("INSERT INTO ", at)
        if at < 0:
            return
        values = text.find(" VALUES (", at)
        if values < 0:
            return
        head = text[at:values].rstrip(") ")
        at = values + len(" VALUES (")
        items, depth, current, i = [], 0, [], at
        while i < len(text):
            c = text[i]
            if c == "'":
                end = i + 1
                while end < len(text):
                    if text[end] == "'" and text[end + 1:end + 2] == "'":
                        end += 2
                    elif text[end] == "'":
                        break
                    else:
                        end += 1
                current.append(text[i:end + 1])
                i = end + 1
                continue
            if c == "(":
                depth += 1
            elif c == ")":
                if depth == 0:
                    items.append("".join(current).strip())
                    break
                depth -= 1
            elif c == "," and depth == 0:
                items.append("".join(current).strip())
                current = []
                i += 1
                continue
            current.append(c)
            i += 1
        at = i
        names = names_of(head)
        following = text.find("INSERT INTO ", at)
        for load in ARRAY_LOAD.finditer(text, at, following if following >= 0 else len(text)):
            column = load.group(1).replace("''", "'")
            if column in names:
                items[names.index(column)] = load.group(2)
        yield names, items


# A loader call, bare or inside the COALESCE that fails the statement when
# the loader finds nothing.
BLOB_CALL = re.compile(r"^(?:COALESCE\()?[A-Z0-9_]+\('((?:[^']|'')*)', '(\d+)'\)(?:, .*\))?$")


def resolve(value, folder, cache):
    """A blob loader call as the hash of the bytes it loads. The scripts name
    the recovered folder's blob files relative to it; a file outside the
    folder is never read."""
    match = BLOB_CALL.match(value)
    if not match:
        return value
    path = os.path.realpath(os.path.join(folder, match.group(1).replace("''", "'")))
    offset = int(match.group(2))
    if not path.startswith(os.path.realpath(folder) + os.sep):
        return "BLOB-OUTSIDE"
    if path not in cache:
        try:
            cache[path] = open(path, "rb").read()
        except OSError:
            cache[path] = b""
    data = cache[path]
    if offset + 4 > len(data):
        return "BLOB?"
    length = struct.unpack_from("<I", data, offset)[0]
    return "BLOB:" + hashlib.sha1(data[offset + 4:offset + 4 + length]).hexdigest()


def recovered_rows(folder):
    rows = []
    cache = {}
    run = open(os.path.join(folder, "runme.bat"), errors="replace").read()
    scripts = re.findall(r"isql\.exe -i \"?([^\"\r\n]+?)\"?\s*(?:-|$)", run, re.M)
    for name in scripts:
        path = os.path.join(folder, os.path.basename(name.strip()))
        base = os.path.basename(path)
        # Table scripts only: the PSQL of procedures and triggers holds INSERTs too.
        if not os.path.isfile(path) or base.startswith(("Procedures", "Triggers", "Functions", "Packages")):
            continue
        text = open(path, errors="surrogateescape").read()
        for names, items in statements(text):
            rows.append(tuple(sorted(zip(names, (resolve(v, folder, cache) for v in items)))))
    return rows


def defined_tables(folder):
    """How many tables the folder's scripts define: a table that stored no row
    counts for nothing among the rows, but must still be defined."""
    count = 0
    for path in glob.glob(os.path.join(folder, "*.sql")):
        text = open(path, errors="surrogateescape").read()
        count += len(re.findall(r"^(?:CREATE|RECREATE) TABLE ", text, re.M))
    return count


def recover(kestrune, copy, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    log = os.path.join(out, "kestrune.log")
    try:
        subprocess.run([kestrune, "-l", log, copy, out], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
    except subprocess.TimeoutExpired:
        pass
    folders = glob.glob(os.path.join(out, "Recovered*"))
    whole = folders and os.path.isfile(os.path.join(folders[0], "runme.bat"))
    rows = recovered_rows(folders[0]) if whole else []
    tables = defined_tables(folders[0]) if whole else 0
    text = open(log, errors="replace").read() if os.path.isfile(log) else ""
    return rows, tables, len({a or b for a, b in INFERRED_LINE.findall(text)})


MADE_UP = re.compile(r"^FIELD_\d+(_\d+)?$")


def same_but_names(row, other, blobs_lost):
    """Whether row equals other except for made-up column names (whose values
    must still be other's remaining values) and, with blobs_lost, blobs that
    are NULL in row."""
    theirs = dict(other)
    if len(theirs) != len(row):
        return False
    lost, rest = False, []
    for name, value in row:
        if MADE_UP.match(name) and name not in theirs:
            rest.append(value)
            continue
        if name not in theirs:
            return False
        if theirs[name] != value:
            if not (blobs_lost and value == "NULL" and theirs[name].startswith("BLOB")):
                return False
            lost = True
        del theirs[name]
    remaining = collections.Counter(theirs.values())
    remaining.subtract(collections.Counter(rest))
    if any(remaining.values()):
        # Only a made-up column's lost blob may still differ.
        extra = [v for v, n in remaining.items() for _ in range(max(n, 0))]
        missing = [v for v, n in remaining.items() for _ in range(max(-n, 0))]
        if not blobs_lost or any(v != "NULL" for v in missing) or len(extra) != len(missing) or \
                any(not v.startswith("BLOB") for v in extra):
            return False
        lost = True
    return lost or not blobs_lost


def compare(baseline, rows):
    left = collections.Counter(baseline)
    back, unmatched = 0, []
    for row in rows:
        if left[row] > 0:
            left[row] -= 1
            back += 1
        else:
            unmatched.append(row)
    by_width = collections.defaultdict(list)
    for row, n in left.items():
        if n > 0:
            by_width[len(row)].append(row)
    back_named = partial = altered = 0
    for row in unmatched:
        for blobs_lost in (False, True):
            found = next((other for other in by_width.get(len(row), [])
                          if left[other] > 0 and same_but_names(row, other, blobs_lost)), None)
            if found is not None:
                break
        if found is None:
            altered += 1
            continue
        left[found] -= 1
        if blobs_lost:
            partial += 1
        else:
            back_named += 1
    back += back_named
    return back, partial, altered


def main():
    kestrune, damage, original, work, label = sys.argv[1:6]
    fills = sys.argv[6].split(",") if len(sys.argv) > 6 and sys.argv[6] else ["zero", "random"]
    os.makedirs(work, exist_ok=True)
    kinds, pieces = page_kinds_and_pieces(original)
    baseline, baseline_tables, _ = recover(kestrune, original, os.path.join(work, "baseline"))
    pages = range(len(kinds))
    if len(sys.argv) > 7 and sys.argv[7]:
        pages = [int(p) for p in sys.argv[7].split(",")]
    print("%s: %d pages, %d baseline rows" % (label, len(kinds), len(baseline)), flush=True)
    copy = os.path.join(work, "copy.fdb")
    for fill in fills:
        sums = collections.Counter()
        worst = []
        by_kind = collections.Counter()
        for page in pages:
            subprocess.run([damage, "--pages", str(page), "--fill", fill, "--seed", str(page + 1), original, copy],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            rows, tables, inferred = recover(kestrune, copy, os.path.join(work, "run"))
            back, partial, altered = compare(baseline, rows)
            ceiling = len(baseline) - pieces[page]
            short = max(0, ceiling - back - partial)
            tables_short = max(0, baseline_tables - tables)
            sums.update(ceiling=ceiling, back=back, partial=partial, altered=altered, short=short, inferred=inferred,
                        tables_short=tables_short)
            if short or altered or tables_short:
                by_kind[kinds[page]] += short + altered
                worst.append((short + altered, page, kinds[page], short, altered, tables_short))
        print("%s %-6s pages %4d  ceiling %7d  back %7d  partial %5d  short %7d  altered %5d  inferred %4d"
              "  tables short %3d"
              % (label, fill, len(pages), sums["ceiling"], sums["back"], sums["partial"], sums["short"],
                 sums["altered"], sums["inferred"], sums["tables_short"]), flush=True)
        for kind, lost in by_kind.most_common(12):
            print("    by kind  %-32s short+altered %6d" % (kind, lost))
        for _, page, kind, short, altered, tables_short in sorted(worst, reverse=True)[:12]:
            print("    page %4d %-32s short %5d altered %5d tables short %3d" % (page, kind, short, altered,
                                                                               tables_short))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
