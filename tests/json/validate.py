#!/usr/bin/python3
"""Validates JSON exports against the schema: validate.py SCHEMA FILE...

Each file must be strict UTF-8 and one JSON document that the schema's own draft accepts.
Exits 0 when all do; prints the first failure and exits 1 otherwise."""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as handle:
        schema = json.load(handle)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    for path in sys.argv[2:]:
        with open(path, "rb") as handle:
            raw = handle.read()
        try:
            document = json.loads(raw.decode("utf-8"))
            validator.validate(document)
        except (UnicodeDecodeError, ValueError, jsonschema.ValidationError) as failure:
            print(f"{path}: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
