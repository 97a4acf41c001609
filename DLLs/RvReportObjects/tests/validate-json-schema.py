#!/usr/bin/env python3
"""Checks a JSON file against a JSON schema, its formats included.

Usage: validate-json-schema.py SCHEMA FILE
Prints each violation as "path: message" and exits 1 when there is one or the file is no JSON,
2 when the check itself cannot be made (no checker for a format the schema uses), else 0.
"""
import json
import sys

import jsonschema

# Formats of the SARIF schema that would otherwise pass unchecked without their checker.
NEEDED_FORMATS = ("uri", "uri-reference")


def main(schema_path, file_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    try:
        with open(file_path, encoding="utf-8") as f:
            document = json.load(f)
    except (ValueError, UnicodeDecodeError) as e:
        print(f"{file_path}: not JSON: {e}")
        return 1
    validator = jsonschema.validators.validator_for(schema)
    validator.check_schema(schema)
    checker = validator.FORMAT_CHECKER
    missing = [name for name in NEEDED_FORMATS if name not in checker.checkers]
    if missing:
        print("no checker for the formats " + ", ".join(missing) + " (install python3-rfc3987)",
              file=sys.stderr)
        return 2
    errors = sorted(validator(schema, format_checker=checker).iter_errors(document),
                    key=lambda e: [str(p) for p in e.absolute_path])
    for error in errors:
        print("/" + "/".join(str(p) for p in error.absolute_path) + ": " + error.message)
    return 1 if errors else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
