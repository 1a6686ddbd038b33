#!/usr/bin/env python3
"""Reads an .xlsx file with nothing but the standard library and prints its
first sheet as JSON: the sheet names, every cell (type, value, number
format) and the column widths. The export tests use it as a reader that
shares no code with the writer."""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"


def main(path):
    with zipfile.ZipFile(path) as z:
        book = ET.fromstring(z.read("xl/workbook.xml"))
        sheets = [s.get("name") for s in book.find("m:sheets", NS)]
        shared = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
                shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
        styles = ET.fromstring(z.read("xl/styles.xml"))
        formats = {int(f.get("numFmtId")): f.get("formatCode")
                   for f in styles.iter("{%s}numFmt" % NS["m"])}
        builtin = {0: "General", 1: "0", 2: "0.00"}
        xfs = [int(x.get("numFmtId", "0"))
               for x in styles.find("m:cellXfs", NS).findall("m:xf", NS)]
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        cells = {}
        for c in sheet.iter("{%s}c" % NS["m"]):
            kind = c.get("t", "n")
            v = c.find("m:v", NS)
            text = v.text if v is not None else ""
            if kind == "s":
                text = shared[int(text)]
            elif kind == "inlineStr":
                text = "".join(t.text or "" for t in c.iter("{%s}t" % NS["m"]))
                kind = "s"
            fmt_id = xfs[int(c.get("s", "0"))]
            cells[c.get("r")] = [kind, text, formats.get(fmt_id, builtin.get(fmt_id, "?"))]
        cols = [{"min": int(col.get("min")), "max": int(col.get("max")),
                 "width": float(col.get("width"))}
                for col in sheet.iter("{%s}col" % NS["m"])]
        rows = max((int(re.sub(r"[A-Z]+", "", r)) for r in cells), default=0)
    print(json.dumps({"sheets": sheets, "cells": cells, "cols": cols, "rows": rows}))


if __name__ == "__main__":
    main(sys.argv[1])
