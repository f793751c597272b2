#!/usr/bin/env python3
"""Validates calvane-cli documents against the schemas in docs/schema.

Usage: validate_json.py SCHEMA_DIR RECORDS
RECORDS holds one JSON object a line: {"schema": NAME, "document": ...}. Prints every document
that does not validate, with the reason, and exits 1 if there was one.
"""
import json
import pathlib
import sys

import jsonschema


def validators(schema_dir):
    schemas = {}
    for path in pathlib.Path(schema_dir).glob("*.schema.json"):
        schema = json.loads(path.read_text())
        schemas[schema["$id"]] = schema
    try:
        # jsonschema 4.18 and later resolve references through the referencing library.
        from referencing import Registry, Resource

        registry = Registry().with_resources(
            (uri, Resource.from_contents(schema)) for uri, schema in schemas.items())

        def make(schema):
            return jsonschema.Draft202012Validator(schema, registry=registry)
    except ImportError:
        def make(schema):
            resolver = jsonschema.RefResolver.from_schema(schema, store=schemas)
            return jsonschema.Draft202012Validator(schema, resolver=resolver)
    for schema in schemas.values():
        jsonschema.Draft202012Validator.check_schema(schema)
    return {uri.rsplit(":", 1)[-1]: make(schema) for uri, schema in schemas.items()}


def main():
    checks = validators(sys.argv[1])
    failures = 0
    count = 0
    for line in pathlib.Path(sys.argv[2]).read_text().splitlines():
        if not line.strip():
            continue
        record = json.loads(line)
        count += 1
        validator = checks.get(record["schema"])
        if validator is None:
            print(f"no schema {record['schema']}")
            failures += 1
            continue
        errors = sorted(validator.iter_errors(record["document"]), key=lambda e: list(e.path))
        for error in errors:
            print(f"{record['schema']}: {'/'.join(map(str, error.path))}: {error.message}")
            print("  in " + json.dumps(record["document"])[:600])
        failures += bool(errors)
    print(f"{count} documents, {failures} not valid")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
