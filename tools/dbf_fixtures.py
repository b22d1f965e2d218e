#!/usr/bin/env python3
"""Writes the dBase tables of the commercial products' sales that the import tests read.

Written from the xBase file layout alone (header, field descriptors, fixed-width records), with no
code of the program, so that a fault of its reader cannot hide in a fault of the writer:

    python3 tools/dbf_fixtures.py tests/fixtures/interchange/dumtaviro

Files (the sample company's tax number, 999999990):
  SNC_999999990_CliMes.dbf            customers, dBase III, code page 850
  SNC_999999990_CLIHIS.DBF            documents, dBase III, Windows-1252, names in upper case
  SNC_999999990_2019-03_CliMes.dbf    customers, Visual FoxPro (CNUM an integer field)
  SNC_999999990_2019-03_CliHis.dbf    documents, Visual FoxPro: currency, integer, double, date-time
  semdata/, valormau/                 each a pair whose documents file has one bad record
"""
import datetime
import os
import struct
import sys
from decimal import Decimal

DBASE3 = 0x03
FOXPRO = 0x30
LDID_CP850 = 0x02
LDID_CP1252 = 0x03


def julian_day(d):
    return d.toordinal() + 1721425


def field_bytes(ftype, length, decimals, value, codec):
    if isinstance(value, bytes):            # raw bytes, for bad records
        return value.ljust(length, b" ")[:length]
    if ftype == "C":
        return ("" if value is None else value).encode(codec).ljust(length, b" ")[:length]
    if ftype in "NF":
        if value is None:
            return b" " * length
        text = value if isinstance(value, str) else format(Decimal(value), "." + str(decimals) + "f")
        assert len(text) <= length, text
        return text.rjust(length).encode("ascii")
    if ftype == "D":
        return b" " * 8 if value is None else value.strftime("%Y%m%d").encode("ascii")
    if ftype == "L":
        return b"T" if value else b"F"
    if ftype == "Y":
        return struct.pack("<q", int(Decimal(value or 0) * 10000))
    if ftype == "I":
        return struct.pack("<i", value or 0)
    if ftype == "B":
        return struct.pack("<d", float(value or 0))
    if ftype == "T":
        if value is None:
            return b"\0" * 8
        if isinstance(value, datetime.date) and not isinstance(value, datetime.datetime):
            value = datetime.datetime(value.year, value.month, value.day)
        ms = ((value.hour * 60 + value.minute) * 60 + value.second) * 1000
        return struct.pack("<ii", julian_day(value.date()), ms)
    raise ValueError(ftype)


def write_dbf(path, version, ldid, codec, fields, records):
    """fields: (name, type, length, decimals); records: dicts by field name, "_deleted" marks one."""
    foxpro = version == FOXPRO
    header_len = 32 + 32 * len(fields) + 1 + (263 if foxpro else 0)
    record_len = 1 + sum(f[2] for f in fields)
    today = datetime.date(2019, 4, 2)
    out = bytearray()
    out += struct.pack("<BBBBIHH", version, today.year - 1900, today.month, today.day, len(records), header_len,
                       record_len)
    out += bytes(16) + bytes([0, ldid]) + bytes(2)
    offset = 1
    for name, ftype, length, decimals in fields:
        descriptor = name.encode("ascii").ljust(11, b"\0") + ftype.encode("ascii")
        descriptor += struct.pack("<I", offset if foxpro else 0) + bytes([length, decimals]) + bytes(14)
        assert len(descriptor) == 32
        out += descriptor
        offset += length
    out += b"\r"
    if foxpro:
        out += bytes(263)
    assert len(out) == header_len
    for r in records:
        row = b"*" if r.get("_deleted") else b" "
        for name, ftype, length, decimals in fields:
            row += field_bytes(ftype, length, decimals, r.get(name.upper(), r.get(name)), codec)
        assert len(row) == record_len
        out += row
    out += b"\x1a"
    with open(path, "wb") as f:
        f.write(out)


CUSTOMER_FIELDS = [("CNUM", "N", 6, 0), ("CNOM", "C", 40, 0), ("CPAIS", "C", 2, 0), ("CCONTRIB", "C", 20, 0)]

CUSTOMERS = [
    {"CNUM": 1, "CNOM": "Café Ribeirinho, Lda.", "CPAIS": "pt", "CCONTRIB": "PT 501.234.567"},
    {"CNUM": 2, "CNOM": "Consumidor dos Açores", "CPAIS": "", "CCONTRIB": "N/D"},
    {"CNUM": 3, "CNOM": "Müller & Söhne GmbH", "CPAIS": "DE", "CCONTRIB": "DE 123456789"},
    {"CNUM": 4, "CNOM": "Sem Contribuinte", "CPAIS": "", "CCONTRIB": ""},
    {"CNUM": 1, "CNOM": "Repetido (nunca lido)", "CPAIS": "ES", "CCONTRIB": "B12345678"},
]

DOC_FIELDS_DBASE = [("SICTIP", "N", 2, 0), ("SICCLI", "N", 6, 0), ("SICDOC", "C", 20, 0), ("SICVAL", "N", 12, 2),
                    ("SICDAT", "D", 8, 0), ("SICINC0", "N", 12, 2), ("SICINC1", "N", 12, 2),
                    ("SICINC2", "N", 12, 2), ("SICINC3", "N", 12, 2), ("SICIVA1", "N", 12, 2),
                    ("SICIVA2", "N", 12, 2), ("SICIVA3", "N", 12, 2), ("SICPRECO", "N", 1, 0)]


def doc(tip, cli, num, val, day, preco=0, inc0=None, inc1=None, inc2=None, inc3=None, iva1=None, iva2=None,
        iva3=None, month=3, year=2019, **extra):
    r = {"SICTIP": tip, "SICCLI": cli, "SICDOC": num, "SICVAL": val,
         "SICDAT": None if day is None else datetime.date(year, month, day), "SICINC0": inc0, "SICINC1": inc1,
         "SICINC2": inc2, "SICINC3": inc3, "SICIVA1": iva1, "SICIVA2": iva2, "SICIVA3": iva3, "SICPRECO": preco}
    r.update(extra)
    return r


# One per case; the comments give the lines the import must write.
DOCUMENTS = [
    doc(11, 1, "FT A/1", "123.00", 5, preco=5, inc3="123.00", iva3="23.00"),   # D cust 123; C 71113 100, 243313 23
    doc(11, 1, "FT A/2", "146.00", 6, preco=0, inc3="123.00", iva3="23.00"),   # D cust 146; C 71113 123, 243313 23
    doc(12, 2, "FR A/1", "50.00", 7, inc0="50.00"),                            # FR with customer
    doc(16, 0, "FR B/1", "106.00", 8, preco=5, inc1="106.00", iva1="6.00"),    # FR without customer
    doc(13, 3, "FS A/1", "113.00", 9, preco=5, inc2="113.00", iva2="13.00"),   # FS: the customer is not used
    doc(15, 0, "FS B/1", "10.00", 10, inc0="10.00"),
    doc(31, 1, "RC A/1", "123.00", 11),                                        # receipt
    doc(40, 1, "NC A/1", "24.60", 12, inc3="20.00", iva3="4.60"),              # NC with customer
    doc(40, 0, "NC B/1", "10.00", 13, inc0="10.00"),                           # NC without customer: R lines too
    doc(11, 4, "FT A/3", "100.00", 14, inc3="100.00", iva3="0.00"),            # base with VAT 0: unbalanced
    doc(99, 1, "OR A/1", "999.00", None),                                      # other kind: nothing, no number
    doc(11, 7, "FT A/4", "10.00", 15, inc0="10.00", month=4, year=2018),       # customer not in the file; 2018
    dict(doc(11, 1, "FT A/5", "77.00", 16, inc0="77.00"), _deleted=True),      # deleted: never read
]

FOX_CUSTOMER_FIELDS = [("CNum", "I", 4, 0), ("CNom", "C", 40, 0), ("CPais", "C", 2, 0), ("CContrib", "C", 20, 0)]
FOX_DOC_FIELDS = [("SicTip", "I", 4, 0), ("SicCli", "I", 4, 0), ("SicDoc", "C", 20, 0), ("SicVal", "Y", 8, 4),
                  ("SicDat", "T", 8, 0), ("SicInc0", "Y", 8, 4), ("SicInc1", "Y", 8, 4), ("SicInc2", "Y", 8, 4),
                  ("SicInc3", "B", 8, 2), ("SicIva1", "Y", 8, 4), ("SicIva2", "Y", 8, 4), ("SicIva3", "F", 12, 2),
                  ("SicPreco", "N", 1, 0)]

FOX_DOCUMENTS = [
    {"SicTip": 11, "SicCli": 1, "SicDoc": "FT F/1", "SicVal": "1230.10", "SicDat": datetime.datetime(2019, 3, 31, 18, 5),
     "SicInc3": 1230.1, "SicIva3": "230.02", "SicPreco": 5},                 # D cust 1230.10; C 1000.08 + 230.02
    {"SicTip": 13, "SicCli": 0, "SicDoc": "FS F/1", "SicVal": "0.3001", "SicDat": datetime.date(2019, 3, 1),
     "SicInc1": "0.30", "SicIva1": "0.0001", "SicPreco": 0},                  # cents and a four-decimal VAT
]


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    write_dbf(os.path.join(folder, "SNC_999999990_CliMes.dbf"), DBASE3, LDID_CP850, "cp850", CUSTOMER_FIELDS,
              CUSTOMERS)
    write_dbf(os.path.join(folder, "SNC_999999990_CLIHIS.DBF"), DBASE3, LDID_CP1252, "cp1252", DOC_FIELDS_DBASE,
              DOCUMENTS)
    write_dbf(os.path.join(folder, "SNC_999999990_2019-03_CliMes.dbf"), FOXPRO, LDID_CP1252, "cp1252",
              FOX_CUSTOMER_FIELDS, [{"CNum": c["CNUM"], "CNom": c["CNOM"], "CPais": c["CPAIS"],
                                     "CContrib": c["CCONTRIB"]} for c in CUSTOMERS[:3]])
    write_dbf(os.path.join(folder, "SNC_999999990_2019-03_CliHis.dbf"), FOXPRO, LDID_CP1252, "cp1252",
              FOX_DOC_FIELDS, FOX_DOCUMENTS)
    bad = {
        "semdata": DOCUMENTS[:2] + [doc(11, 1, "FT A/9", "5.00", None, inc0="5.00")],
        "valormau": DOCUMENTS[:2] + [doc(11, 1, "FT A/9", "5.00", 3, inc0=b"   12a.00")],
    }
    for name, records in bad.items():
        sub = os.path.join(folder, name)
        os.makedirs(sub, exist_ok=True)
        write_dbf(os.path.join(sub, "SNC_999999990_CliMes.dbf"), DBASE3, LDID_CP850, "cp850", CUSTOMER_FIELDS,
                  CUSTOMERS)
        write_dbf(os.path.join(sub, "SNC_999999990_CliHis.dbf"), DBASE3, LDID_CP1252, "cp1252", DOC_FIELDS_DBASE,
                  records)


if __name__ == "__main__":
    write_all(sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/interchange/dumtaviro")
