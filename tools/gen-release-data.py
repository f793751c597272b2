#!/usr/bin/env python3
"""Regenerate the release data installed below Calvane's resource directory.

Writes <out>/types/<set>/assembly.xml, the module type definition files and the
firmware images for every release set. The output is fully determined by the
tables below: running the script twice gives identical files, so the committed
data/ can always be checked against it:

    tools/gen-release-data.py --out /tmp/rd && diff -r data/types /tmp/rd/types

Firmware image layout (16-byte header, then the payload):
    0  4  magic "BRNL"
    4  1  kind: 1 safe-boot, 2 application, 3 FPGA image, 4 lookup table
    5  1  module type id
    6  1  FPGA id (0 for safe-boot and application)
    7  1  table id (0 unless a lookup table)
    8  1  version major
    9  1  version minor
   10  4  payload length, big-endian
   14  2  reserved, 0
"""

import argparse
import hashlib
import os
import shutil
import struct
import sys

SEED = b"brenlo-release-data-seed-20240611"

KIND_SAFEBOOT = 1
KIND_APP = 2
KIND_FPGA = 3
KIND_LUT = 4

# The microcontroller takes the application and safe-boot sizes as 16 bits.
SMALL_IMAGE_LIMIT = 65535

RELEASES = ["1.0", "1.1"]
BOARD_RELEASE = "1.1"
BOARD_FPGA_VERSION = "1.2"


def fpga(fid, name, dev, fw_iface, fw_dev, fw_start, rev_addr, lut_reg, blocks, tables, sizes):
    return dict(id=fid, name=name, iface="SPI Control", dev=dev, fw_iface=fw_iface,
                fw_dev=fw_dev, fw_start=fw_start, rev_addr=rev_addr, lut_reg=lut_reg,
                blocks=blocks, tables=tables, sizes=sizes)


def table(tid, name, dev, start, sizes):
    return dict(id=tid, name=name, dev=dev, start=start, sizes=sizes)


# Every converter's FPGA 0 sits on the control bus at device 0 and carries the user
# settings in block 0 at the start of the configuration storage; the status
# registers are read from that same device.
SETS = [
    dict(dir="kov3g", type_name="KOV-3G", type_id=1, model="KOV3G", addr="0x0010",
         safeboot=23552, app={"1.0": 30720, "1.1": 32004},
         fpgas=[fpga(0, "Video Processor", "0", "SPI Config", "0", "0x00000000", "0x0030", "0x0040",
                     [(0, "User Settings", "0x0000", "4")],
                     [table(0, "Colour Space Table", "2", "0x00010000", {"1.0": 102400, "1.1": 106496})],
                     {"1.0": 124416, "1.1": 126720, "1.2": 127488})]),
    dict(dir="kov3d", type_name="KOV-3D", type_id=3, model="KOV3D", addr="0x0010",
         safeboot=23552, app={"1.0": 35840, "1.1": 37120},
         fpgas=[fpga(0, "Video Processor", "0", "SPI Config", "0", "0x00000000", "0x0030", "0x0040",
                     [(0, "User Settings", "0x0000", "3")],
                     [table(0, "Left Eye Gamma Table", "2", "0x00010000", {"1.0": 102400, "1.1": 104448}),
                      table(1, "Right Eye Gamma Table", "2", "0x00030000", {"1.0": 102400, "1.1": 104448})],
                     {"1.0": 131072, "1.1": 133120, "1.2": 134144}),
                fpga(1, "Stereo Formatter", "1", "JTAG", "1", "0x00000000", "0x0030", "0x0040",
                     [], [],
                     {"1.0": 106496, "1.1": 108544})]),
    dict(dir="tolk", type_name="TOLK", type_id=2, model="TOLK", addr="0x0010",
         safeboot=22528, app={"1.0": 26624, "1.1": 27904},
         fpgas=[fpga(0, "Scaler", "0", "SPI Config", "0", "0x00000000", "0x0030", "0x0040",
                     [(0, "User Settings", "0x0000", "4")], [],
                     {"1.0": 139264, "1.1": 141312, "1.2": 142336})]),
    # A blank module has no type yet: its set only brings the microcontroller
    # application; the type and the FPGAs come with the type written in manufacturing.
    dict(dir="blank", type_name="Unknown", type_id=0, model="BLANK", addr="0x0010",
         safeboot=20480, app={"1.0": 24576, "1.1": 25600},
         fpgas=[]),
]


def vtag(version):
    return version.replace(".", "_")


def vpair(version):
    major, minor = version.split(".")
    return int(major), int(minor)


def payload(label, length):
    """Pseudo-random bytes: SHA-256 in counter mode over the fixed seed and the file's label."""
    out = bytearray()
    counter = 0
    while len(out) < length:
        out += hashlib.sha256(SEED + b"|" + label.encode() + b"|" + struct.pack(">I", counter)).digest()
        counter += 1
    return bytes(out[:length])


def image(kind, type_id, fpga_id, table_id, version, payload_len, label):
    major, minor = vpair(version)
    header = b"BRNL" + struct.pack(">BBBBBBIH", kind, type_id, fpga_id, table_id, major, minor,
                                   payload_len, 0)
    assert len(header) == 16
    return header + payload(label, payload_len)


class Writer:
    def __init__(self, root):
        self.root = root
        self.files = {}

    def put(self, rel, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        if rel in self.files:
            assert self.files[rel] == data, "two different contents for " + rel
            return
        self.files[rel] = data
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def definition_xml(s, release):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Module type %s, release %s. Generated by tools/gen-release-data.py. -->"
             % (s["type_name"], release),
             "<BrenloModuleDefinitions>",
             '  <ModuleType version="0.1" type="%s" fpgaID="0" addr="%s">' % (s["type_name"], s["addr"])]
    for f in s["fpgas"]:
        lines.append('    <FPGA id="%d" name="%s" interfaceID="%s" deviceID="%s">'
                     % (f["id"], f["name"], f["iface"], f["dev"]))
        lines.append('      <Firmware interfaceID="%s" deviceID="%s" start="%s"/>'
                     % (f["fw_iface"], f["fw_dev"], f["fw_start"]))
        lines.append('      <FirmwareRevision start="%s"/>' % f["rev_addr"])
        lines.append('      <LookupTableRegister start="%s"/>' % f["lut_reg"])
        for bid, bname, bstart, blen in f["blocks"]:
            lines.append('      <ParamBlock id="%d" name="%s" start="%s" length="%s"/>'
                         % (bid, bname, bstart, blen))
        for t in f["tables"]:
            lines.append('      <LookupTable id="%d" name="%s" deviceID="%s" start="%s" length="%d"/>'
                         % (t["id"], t["name"], t["dev"], t["start"], t["sizes"][release]))
        lines.append("    </FPGA>")
    lines += ["  </ModuleType>", "</BrenloModuleDefinitions>", ""]
    return "\n".join(lines)


def generate_set(w, s):
    base = "types/%s" % s["dir"]
    img = base + "/images"
    tid = s["type_id"]

    def put_image(rel, kind, fpga_id, table_id, version, length):
        w.put(rel, image(kind, tid, fpga_id, table_id, version, length, rel))
        return rel

    def fpga_file(f, version):
        return put_image("%s/%s_fpga%d_%s.bin" % (img, s["dir"], f["id"], vtag(version)),
                         KIND_FPGA, f["id"], 0, version, f["sizes"][version])

    def table_file(f, t, release):
        return put_image("%s/%s_fpga%d_lut%d_%s.bin" % (img, s["dir"], f["id"], t["id"], vtag(release)),
                         KIND_LUT, f["id"], t["id"], release, t["sizes"][release])

    safeboot = put_image("%s/%s_safeboot_1_0.bin" % (img, s["dir"]), KIND_SAFEBOOT, 0, 0, "1.0",
                         s["safeboot"])

    assemblies = []
    for release in RELEASES:
        w.put("%s/%s_%s.xml" % (base, s["dir"], vtag(release)), definition_xml(s, release))
    for release in RELEASES:
        assemblies.append(dict(release=release, board="", fpga_versions={}))
    board = dict(release=BOARD_RELEASE, board="%s-200" % s["model"],
                 fpga_versions={0: BOARD_FPGA_VERSION})
    assemblies.append(board)

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Releases of the %s set (module type %s). Generated by tools/gen-release-data.py. -->"
           % (s["dir"], s["type_name"]),
           "<BrenloReleases>",
           '  <Module version="0.1" type="%s">' % s["type_name"]]
    rows = []
    for aid, a in enumerate(assemblies, start=1):
        release = a["release"]
        app = put_image("%s/%s_app_%s.bin" % (img, s["dir"], vtag(release)), KIND_APP, 0, 0, release,
                        s["app"][release])
        out.append('    <Assembly id="%d">' % aid)
        out.append('      <Release version="%s"/>' % release)
        if a["board"]:
            out.append('      <BoardAssembly number="%s"/>' % a["board"])
        out.append('      <ModuleType filename="%s/%s_%s.xml"/>' % (base, s["dir"], vtag(release)))
        out.append('      <SafeBoot version="1.0" filename="%s"/>' % safeboot)
        out.append('      <CNCApp version="%s" filename="%s"/>' % (release, app))
        fpga_texts = []
        for f in s["fpgas"]:
            fv = a["fpga_versions"].get(f["id"], release)
            head = '      <FPGA id="%d" version="%s" filename="%s"' % (f["id"], fv, fpga_file(f, fv))
            if not f["tables"]:
                out.append(head + "/>")
            else:
                out.append(head + ">")
            tables = []
            for t in f["tables"]:
                out.append('        <LookupTable id="%d" version="%s" filename="%s"/>'
                           % (t["id"], release, table_file(f, t, release)))
                tables.append("T%d %s" % (t["id"], release))
            if f["tables"]:
                out.append("      </FPGA>")
            fpga_texts.append("F%d %s%s" % (f["id"], fv, (" (" + ", ".join(tables) + ")") if tables else ""))
        out.append("    </Assembly>")
        rows.append((s["type_name"], aid, release, a["board"] or "any", "1.0", release,
                     "; ".join(fpga_texts) or "none"))
    out += ["  </Module>", "</BrenloReleases>", ""]
    w.put(base + "/assembly.xml", "\n".join(out))

    for rel, data in w.files.items():
        if rel.startswith(img) and data[4] in (KIND_SAFEBOOT, KIND_APP):
            assert len(data) < SMALL_IMAGE_LIMIT, rel + " is too large for a 16-bit download size"
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "data"),
                        help="directory that receives types/ (default: the repository's data/)")
    parser.add_argument("--table", action="store_true", help="print the releases table (Markdown)")
    args = parser.parse_args()

    # Only types/ is ours to replace; README.md and anything else beside it stay.
    types_dir = os.path.join(args.out, "types")
    if os.path.isdir(types_dir):
        shutil.rmtree(types_dir)
    w = Writer(args.out)
    rows = []
    for s in SETS:
        rows += generate_set(w, s)

    if args.table:
        print("| module type | assembly id | release | board | safe-boot | application | FPGA images (lookup tables) |")
        print("|---|---|---|---|---|---|---|")
        for r in rows:
            print("| %s | %d | %s | %s | %s | %s | %s |" % r)
    total = sum(len(d) for d in w.files.values())
    print("%d files, %d bytes" % (len(w.files), total), file=sys.stderr)


if __name__ == "__main__":
    main()
