#!/usr/bin/env python3
"""Validates reports against the report schema and prints what the tests compare.

usage: report_check.py SCHEMA REPORT [REPORT ...]

Exit 0 when every report is valid (then one summary per report on standard
output), 1 when one is not, 2 when the jsonschema module is missing: a check
that cannot be made is a failure, never a pass.
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("report_check: the python3 jsonschema module is missing (Debian: python3-jsonschema)", file=sys.stderr)
    sys.exit(2)


def summary(report):
    # One value per line, the table names as JSON strings, so that no name
    # can break a line.
    lines = ["state " + report["run"]["state"],
             "header " + report["file"]["header"],
             "catalogue %d %d %d" % (report["catalogue"]["unreadRecords"], report["catalogue"]["lostBlobs"],
                                     report["catalogue"]["lostRelations"])]
    for table in report["tables"]:
        lines.append("table %d %d %d %d %d %d %d %s %s" % (
            1 if table["written"] else 0, table["rows"], table["lostDataPages"], table["lostPointerPages"],
            table["unreadRecords"]["total"], len(table["guessed"]["columnNames"]), table["blobs"]["lost"],
            ",".join(str(page) for page in table["lostDataPageNumbers"]) or "-", json.dumps(table["name"])))
    return lines


def main():
    with open(sys.argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    validator = jsonschema.Draft202012Validator(schema)
    status = 0
    for path in sys.argv[2:]:
        try:
            with open(path, encoding="utf-8") as report_file:
                report = json.load(report_file)
        except (OSError, ValueError) as error:
            print("%s: not JSON: %s" % (path, error), file=sys.stderr)
            status = 1
            continue
        errors = sorted(validator.iter_errors(report), key=lambda e: list(e.path))
        for error in errors:
            print("%s: %s at %s" % (path, error.message, "/".join(str(p) for p in error.path)), file=sys.stderr)
        if errors:
            status = 1
            continue
        print("report " + path)
        print("\n".join(summary(report)))
    return status


if __name__ == "__main__":
    sys.exit(main())
