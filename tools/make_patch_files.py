#!/usr/bin/env python3
"""Writes the sample patch set the local test server offers: the patch list latest.cfg and two
archives (a CSV archive and a data archive) under tools/testserver/data/static/patches/<version>/.
The bundle's current_version.cfg names the versions they start from. The archives are written
with fixed dates so that running the script again gives the same bytes."""
import io
import os
import sys
import zipfile

APP_VERSION = "1.1.2"
BUNDLE_CSV, BUNDLE_PATCH = 1, 1
LATEST_CSV, LATEST_PATCH = 2, 2

CSV_ARCHIVE = {
    "csv-files.txt": "A:patch_sample_table.csv\n",
    "patch_sample_table.csv": "id,name\n1,sample\n",
}
DATA_ARCHIVE = {
    "patch-files.txt": "A:patch_sample_note.txt\nD:patch_retired_note.txt\n",
    "patch_sample_note.txt": "Installed by the sample patch.\n",
}


def archive(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as zf:
        for name, text in entries.items():
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            zf.writestr(info, text)
    return buffer.getvalue()


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = os.path.join(root, "tools", "testserver", "data", "static", "patches", APP_VERSION)
    os.makedirs(out, exist_ok=True)
    csv_zip, data_zip = archive(CSV_ARCHIVE), archive(DATA_ARCHIVE)
    csv_name, data_name = "csv_%d.zip" % LATEST_CSV, "patch_%d.zip" % LATEST_PATCH
    for name, data in ((csv_name, csv_zip), (data_name, data_zip)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    lines = [
        "patch:%d:csv:%d" % (LATEST_PATCH, LATEST_CSV),
        "%s:tables:%d:0:ios" % (csv_name, len(csv_zip)),
        "%s:data:%d:%d:ios" % (data_name, len(data_zip), BUNDLE_PATCH),
    ]
    with open(os.path.join(out, "latest.cfg"), "w") as f:
        f.write("\n".join(lines) + "\n")
    bundle = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets")
    with open(os.path.join(bundle, "current_version.cfg"), "w") as f:
        f.write("CSV-Version:%d\nPatch-Version:%d\n" % (BUNDLE_CSV, BUNDLE_PATCH))


if __name__ == "__main__":
    main()
