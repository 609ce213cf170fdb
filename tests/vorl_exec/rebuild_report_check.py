#!/usr/bin/env python3
"""Validates vorl_exec.json against its schema and prints what the tests compare.

usage: rebuild_report_check.py SCHEMA REPORT

Exit 0 when the report is valid (then its verdicts and one line per table on
standard output, the name as a JSON string), 1 when it is not, 2 when the
jsonschema module is missing: a check that cannot be made is a failure.
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("rebuild_report_check: the python3 jsonschema module is missing (Debian: python3-jsonschema)",
          file=sys.stderr)
    sys.exit(2)


def main():
    with open(sys.argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    try:
        with open(sys.argv[2], encoding="utf-8") as report_file:
            report = json.load(report_file)
    except (OSError, ValueError) as error:
        print("%s: not JSON: %s" % (sys.argv[2], error), file=sys.stderr)
        return 1
    errors = list(jsonschema.Draft202012Validator(schema).iter_errors(report))
    for error in errors:
        print("%s at %s" % (error.message, "/".join(str(p) for p in error.path)), file=sys.stderr)
    if errors:
        return 1
    print("mode " + report["mode"])
    print("verdict " + report["verdict"])
    print("rows " + report["rows"]["verdict"])
    print("failed %d" % len(report["failedStatements"]))
    for table in report["rows"]["tables"]:
        counted = "-" if table["countedRows"] is None else str(table["countedRows"])
        print("table %d %d %s %s" % (1 if table["holds"] else 0, table["expectedRows"], counted,
                                     json.dumps(table["name"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
