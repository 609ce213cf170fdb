#!/usr/bin/env python3
"""Many damaged copies of a few database files, each recovered by kestrune and
its rows compared table by table with those recovered from the undamaged file.

Called by damage_campaign.sh, which makes the files and runs the jobs in
parallel. Subcommands:

  baseline KESTRUNE ORIGINAL BASELINE
      recovers ORIGINAL and keeps its rows per table in BASELINE (a pickle);
  plan LABEL ...
      prints one job a line: LABEL KIND SEED (the damage is made from the seed,
      so a job's copy is the same byte for byte on every run of the campaign);
  run BIN WORK LABEL ... LABEL KIND SEED
      (the labels of all files first, for concat; the job's own last, as xargs
      appends a line of the plan)
      makes the damaged copy of WORK/LABEL.fdb, recovers it and prints one JSON
      line of what happened; its work folder is removed afterwards;
  report RESULTS
      sums the JSON lines.

Kinds of damage: flip1, flip10, flip100 (that many bits anywhere in the
file), trunc (cut at a random length, half of them on a page boundary),
pages (kestrune-damage over 1-5 % of the pages, zero or random fill), append
(junk, zeros or a copy of the file after its end), concat (another database
file after this one, or this one after another) and special (empty, a byte,
a header alone, a file of zeros, of 0xFF, of random bytes, ...).

Per table, the damaged copy's rows are matched with the baseline's: equal rows
are back; a leftover row that shares its first value (usually its key) and
its columns with a leftover baseline row is altered; other leftovers are lost
(baseline) or invented (damaged copy). A leftover that equals a lost row of
another table (a table that came back under another name) counts as back.
A row whose only differences are values written as NULL counts apart: the
run's account already says those values were lost. Another altered row is
flagged when the run's results have a "Suspect values in" row for its table;
an unflagged one is counted by what differs: numbers when every differing
value is a number in both rows (a flipped bit of a stored integer, or of a
scaled NUMERIC, gives another valid number, which nothing can tell from the
right one), text, blob, or mixed.
"""
import collections
import glob
import hashlib
import json
import os
import pickle
import random
import re
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_damage_sweep import resolve, statements  # noqa: E402

# CAMPAIGN_SHOW=1 prints each altered row beside the baseline's, and the lost ones.
SHOW = os.environ.get("CAMPAIGN_SHOW") == "1"
TIMEOUT = int(os.environ.get("CAMPAIGN_TIMEOUT", "60"))
SANITIZER = re.compile(r"ERROR: (?:Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")
NUMBER = re.compile(r"^-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?$")
# How many jobs of each kind a file gets: about 250 a file.
PLAN = [("flip1", 40), ("flip10", 40), ("flip100", 40), ("trunc", 30), ("pages", 60), ("append", 20),
        ("concat", 14), ("special", 10)]
SPECIALS = 10


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def page_size_of(data):
    size = struct.unpack_from("<H", data, 16)[0] if len(data) >= 18 else 0
    return size if size in (1024, 2048, 4096, 8192, 16384, 32768) else 4096


def damaged_bytes(data, kind, seed, others):
    """The damaged copy's bytes, or None when kestrune-damage makes them."""
    rng = random.Random("%s-%d" % (kind, seed))
    page = page_size_of(data)
    if kind.startswith("flip"):
        out = bytearray(data)
        for _ in range(int(kind[4:])):
            bit = rng.randrange(len(out) * 8)
            out[bit // 8] ^= 1 << (bit % 8)
        return bytes(out)
    if kind == "trunc":
        if rng.random() < 0.5:
            return data[:page * rng.randrange(1, len(data) // page)]
        return data[:rng.randrange(1, len(data))]
    if kind == "append":
        how = seed % 3
        if how == 0:
            return data + rng.randbytes(rng.randrange(1, 3 * page))
        if how == 1:
            return data + bytes(page * rng.randrange(1, 4))
        return data + data
    if kind == "concat":
        other = open(others[seed % len(others)], "rb").read() if others else data
        return data + other if seed % 2 == 0 else other + data
    if kind == "special":
        return [b"", b"\x01", data[:100], data[:page], data[:2 * page], bytes(len(data)),
                b"\xff" * len(data), rng.randbytes(len(data)), data[:page] + rng.randbytes(len(data) - page),
                data[:page] * (len(data) // page)][seed % SPECIALS]
    return None


def make_copy(bin_dir, original, copy, kind, seed, others):
    data = open(original, "rb").read()
    made = damaged_bytes(data, kind, seed, others)
    if made is not None:
        with open(copy, "wb") as f:
            f.write(made)
        return
    rng = random.Random("pages-%d" % seed)
    fraction = "%.3f" % rng.uniform(0.01, 0.05)
    fill = "random" if seed % 2 else "zero"
    subprocess.run([os.path.join(bin_dir, "kestrune-damage"), "--fraction", fraction, "--fill", fill,
                    "--seed", str(seed + 1), original, copy],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=TIMEOUT)


def table_rows(folder):
    """Rows per table of the folder's table scripts, each row its (column, value) pairs in order."""
    tables = collections.defaultdict(list)
    cache = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.sql"))):
        # The PSQL of procedures and triggers holds INSERTs too.
        if os.path.basename(path).startswith(("Procedures", "Triggers", "Functions", "Packages")):
            continue
        text = open(path, errors="surrogateescape").read()
        # One script a table, named after it (a name the engine made safe for a file).
        table = os.path.basename(path)[:-len(".sql")]
        for columns, items in statements(text):
            tables[table].append(tuple(zip(columns, (resolve(v, folder, cache) for v in items))))
    return tables


def recover(kestrune, copy, out):
    """Runs kestrune on copy; what it said and wrote."""
    os.makedirs(out)
    log = os.path.join(out, "kestrune.log")
    result = {"hang": False}
    try:
        done = subprocess.run([kestrune, "-l", log, copy, os.path.join(out, "r")], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=TIMEOUT)
        result["rc"] = done.returncode
        stdout, stderr = done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")
    except subprocess.TimeoutExpired as expired:
        result.update(hang=True, rc=None)
        stdout = (expired.stdout or b"").decode(errors="replace")
        stderr = (expired.stderr or b"").decode(errors="replace")
    result["crash"] = bool(SANITIZER.search(stderr)) or (result["rc"] is not None and result["rc"] < 0)
    result["sanitizer"] = SANITIZER.search(stderr).group(0) if SANITIZER.search(stderr) else ""
    result["tables_rating"] = ""
    suspect = set()
    for line in stdout.splitlines():
        cells = re.split(r"\s{2,}", line.strip())
        if cells[0] == "Tables" and len(cells) >= 3:
            result["tables_rating"] = cells[2] if cells[2] in ("Good", "Average", "Poor") else ""
        if cells[0].startswith("Suspect values in "):
            suspect.add(cells[0][len("Suspect values in "):])
    folders = glob.glob(os.path.join(out, "r", "Recovered*"))
    folder = folders[0] if folders else None
    result["complete"] = bool(folder) and os.path.isfile(os.path.join(folder, "recovery.complete"))
    result["scripts"] = bool(folder) and os.path.isfile(os.path.join(folder, "runme.bat"))
    tables = table_rows(folder) if result["scripts"] else {}
    return result, tables, suspect


def kind_of_difference(row, other):
    """numbers, text or blob when every value that differs is of that kind in
    both rows (each a valid value of its type), else mixed."""
    pairs = [(a, b) for (_, a), (_, b) in zip(row, other) if a != b]
    for kind, test in (("numbers", lambda v: NUMBER.match(v)), ("text", lambda v: v.startswith("'")),
                       ("blob", lambda v: v.startswith("BLOB"))):
        if all(test(a) and test(b) for a, b in pairs):
            return kind
    return "mixed"


def distance(row, other):
    """Values that differ, leaving out those written as NULL (lost, not altered)."""
    return sum(a != b and b != "NULL" for (_, a), (_, b) in zip(other, row))


def counterpart(row, by_key, left):
    """The leftover baseline row this leftover row is an altered copy of, taken
    out of the leftovers: one of the same columns and first value, else one as
    wide that differs in at most half of its values, the columns' order taken
    (the key itself or a column name was hit)."""
    columns = tuple(c for c, _ in row)
    key = (columns, row[0][1] if row else None)
    if by_key.get(key):
        # A key of several columns leaves several candidates: the nearest is the one.
        other = min(by_key[key], key=lambda candidate: distance(row, candidate))
        by_key[key].remove(other)
    else:
        near = [other for other, n in left.items() if n > 0 and len(other) == len(row) and
                sum(a != b for (_, a), (_, b) in zip(row, other)) * 2 <= len(row)]
        if not near:
            return None
        other = near[0]
        by_key[(tuple(c for c, _ in other), other[0][1] if other else None)].remove(other)
    left[other] -= 1
    return other


def in_columns_of(rows, baseline_rows):
    """The rows with their values in the order of the baseline's columns where
    they have the same columns: a table written with its columns in another
    order holds the same rows."""
    if not rows or not baseline_rows:
        return rows
    order = [c for c, _ in baseline_rows[0]]
    reordered = []
    for row in rows:
        values = dict(row)
        same = len(values) == len(row) and sorted(values) == sorted(order)
        reordered.append(tuple((c, values[c]) for c in order) if same else row)
    return reordered


def compare(baseline, tables, suspect):
    counts = collections.Counter()
    lost_left, invented_left = collections.Counter(), collections.Counter()
    for table in set(baseline) | set(tables):
        left = collections.Counter(baseline.get(table, []))
        extra = []
        for row in in_columns_of(tables.get(table, []), baseline.get(table, [])):
            if left[row] > 0:
                left[row] -= 1
                counts["back"] += 1
            else:
                extra.append(row)
        by_key = collections.defaultdict(list)
        for row, n in left.items():
            by_key[(tuple(c for c, _ in row), row[0][1] if row else None)].extend([row] * n)
        for row in extra:
            other = counterpart(row, by_key, left)
            if other is not None:
                if all(b == "NULL" for (_, a), (_, b) in zip(other, row) if a != b):
                    # Values written as NULL are lost, as the run's account says, not altered.
                    counts["nulled"] += 1
                    continue
                if SHOW:
                    print("altered in %s:\n  was %s\n  now %s" % (table, other, row), file=sys.stderr)
                flagged = table in suspect
                counts["altered"] += 1
                counts["altered_flagged" if flagged else "altered_unflagged"] += 1
                if not flagged:
                    counts["altered_unflagged_" + kind_of_difference(row, other)] += 1
            else:
                invented_left[(table, row)] += 1
        for row, n in left.items():
            if n > 0:
                lost_left[(table, row)] += n
    # A table that came back under another name still brings its rows back.
    lost_rows = collections.Counter()
    for (table, row), n in lost_left.items():
        lost_rows[row] += n
    for (table, row), n in invented_left.items():
        moved = min(n, lost_rows[row])
        lost_rows[row] -= moved
        counts["back"] += moved
        counts["invented"] += n - moved
        if SHOW and n > moved:
            print("invented in %s: %s" % (table, row), file=sys.stderr)
    if SHOW:
        for (table, row), n in lost_left.items():
            if lost_rows[row] > 0:
                print("lost in %s: %s" % (table, row), file=sys.stderr)
    counts["lost"] = sum(lost_rows.values())
    counts["tables_lost_rows"] = len({t for (t, row), n in lost_left.items()
                                      if lost_rows[row] > 0})
    return counts


def do_baseline(kestrune, original, target):
    work = target + ".work"
    shutil.rmtree(work, ignore_errors=True)
    result, tables, _ = recover(kestrune, original, work)
    shutil.rmtree(work, ignore_errors=True)
    with open(target, "wb") as f:
        pickle.dump(dict(tables), f)
    print("baseline %s: exit %s, %d tables, %d rows" % (os.path.basename(original), result["rc"], len(tables),
                                                          sum(map(len, tables.values()))), flush=True)


def expected_label(label, kind, seed, other_labels):
    """The file whose rows a copy should give: another database put before this
    one is the database the copy's header describes."""
    others = [o for o in other_labels if o != label]
    if kind == "concat" and others and seed % 2 == 1:
        return others[seed % len(others)]
    return label


def do_run(bin_dir, work, label, kind, seed, other_labels):
    seed = int(seed)
    original = os.path.join(work, label + ".fdb")
    others = [os.path.join(work, o + ".fdb") for o in other_labels if o != label]
    run = os.path.join(work, "runs", "%s-%s-%d" % (label, kind, seed))
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(run)
    copy = os.path.join(run, "copy.fdb")
    try:
        make_copy(bin_dir, original, copy, kind, seed, others)
        before = sha256(copy)
        result, tables, suspect = recover(os.path.join(bin_dir, "kestrune"), copy, os.path.join(run, "out"))
        result["input_written"] = sha256(copy) != before
        with open(os.path.join(work, expected_label(label, kind, seed, other_labels) + ".baseline"), "rb") as f:
            baseline = pickle.load(f)
        result.update(compare(baseline, tables, suspect))
    finally:
        shutil.rmtree(run, ignore_errors=True)
    result.update(label=label, kind=kind, seed=seed)
    # One write of less than a pipe's buffer, so that lines of parallel runs never interleave.
    os.write(sys.stdout.fileno(), (json.dumps(result) + "\n").encode())


def do_plan(labels):
    for label in labels:
        for kind, count in PLAN:
            for seed in range(count):
                print(label, kind, seed)


def do_report(path):
    runs = [json.loads(line) for line in open(path) if line.startswith("{")]
    exits = collections.Counter("hang" if r["hang"] else str(r["rc"]) for r in runs)
    total = collections.Counter()
    for r in runs:
        total.update({k: r.get(k, 0) for k in ("back", "lost", "altered", "altered_flagged", "altered_unflagged",
                                                "altered_unflagged_numbers", "altered_unflagged_text", "altered_unflagged_blob",
                                                "altered_unflagged_mixed", "invented", "nulled")})
    lost = [r for r in runs if r.get("lost", 0) > 0]
    print("runs %d" % len(runs))
    print("exit codes  %s" % "  ".join("%s: %d" % kv for kv in sorted(exits.items())))
    print("hangs %d  crashes %d  input writes %d" % (sum(r["hang"] for r in runs), sum(r["crash"] for r in runs),
                                                     sum(r.get("input_written", False) for r in runs)))
    print("runs with lost rows %d" % len(lost))
    print("Good where a table lost rows %d" % sum(r["tables_rating"] == "Good" for r in lost))
    print("exit 0 with lost rows %d" % sum(r["rc"] == 0 for r in lost))
    print("exit 0 with altered or invented rows %d"
          % sum(r["rc"] == 0 and bool(r.get("altered", 0) or r.get("invented", 0)) for r in runs))
    print("exit 0 without recovery.complete %d" % sum(r["rc"] == 0 and not r["complete"] for r in runs))
    print("rows back %(back)d  lost %(lost)d  invented %(invented)d  with values written as NULL %(nulled)d" % total)
    print("altered rows %(altered)d: flagged suspect %(altered_flagged)d, not flagged %(altered_unflagged)d "
          "(every differing value a number %(altered_unflagged_numbers)d, text %(altered_unflagged_text)d, "
          "blob %(altered_unflagged_blob)d, mixed %(altered_unflagged_mixed)d)" % total)
    by_kind = collections.defaultdict(collections.Counter)
    for r in runs:
        lost_rows = r.get("lost", 0) > 0
        by_kind[r["kind"]].update(runs=1, lost_runs=lost_rows, exit0=r["rc"] == 0, altered=r.get("altered", 0),
                                  unflagged=r.get("altered_unflagged", 0), exit0_lost=lost_rows and r["rc"] == 0,
                                  good_lost=lost_rows and r["tables_rating"] == "Good")
    for kind, c in sorted(by_kind.items()):
        print("  %-8s runs %4d  exit 0 %4d  with lost rows %4d (exit 0 %4d, Good %4d)  altered %5d  not flagged %5d"
              % (kind, c["runs"], c["exit0"], c["lost_runs"], c["exit0_lost"], c["good_lost"], c["altered"],
                 c["unflagged"]))
    for r in runs:
        if r["hang"] or r["crash"] or r.get("input_written"):
            print("  case %s %s %d: exit %s hang %s crash %s %s input written %s"
                  % (r["label"], r["kind"], r["seed"], r["rc"], r["hang"], r["crash"], r["sanitizer"],
                     r.get("input_written")))


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "baseline":
        do_baseline(*args)
    elif command == "plan":
        do_plan(args)
    elif command == "run":
        do_run(args[0], args[1], args[-3], args[-2], args[-1], args[2:-3])
    elif command == "report":
        do_report(args[0])
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
