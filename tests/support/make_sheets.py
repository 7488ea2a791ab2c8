#!/usr/bin/python3
"""Writes the traced-pieces spreadsheets of the tests and the demo into a folder.

Usage: /usr/bin/python3 make_sheets.py OUTDIR

The files are written by writers that share no code with LibreOffice (openpyxl for .xlsx, xlwt for .xls,
odfpy for .ods). Beside each file meant to be read back, NAME.expected.tsv holds the grid of cell texts the
reader must return: one line per row, cells separated by tabs, with "\\" "\\t" and "\\n" written as \\\\, \\t
and \\n.

Files:
  pecas.xlsx, pecas.xls, pecas.ods   one content in three formats (pecas.expected.tsv)
  segunda_ativa.xlsx                 the same content on the first sheet, a second sheet left active
  ods_com_nome.xls                   pecas.ods under a name that says .xls
  nome com # e 50%.xlsx              pecas.xlsx under a name with blanks, "#" and "%"
  lixo.xlsx                          random bytes
  importacao.ods                     three pieces that import into a receipt of the test registers
  demo_rastreados.ods                twenty pieces (ten carcasses, both sides) for the demo receipt
"""

import datetime
import os
import random
import shutil
import sys

import openpyxl
import xlwt
from odf.number import DateStyle, Day, Hours, Minutes, Month, Number, NumberStyle, Seconds, Text, Year
from odf.opendocument import OpenDocumentSpreadsheet
from odf.style import Style
from odf.table import Table, TableCell, TableRow
from odf.text import P

HEADER = ["SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH", "Raça", "SEXO", "DIA",
          "Maturação", "Desclassificação Manual"]

# A cell: (value, format) with format one of None, "dmy" (date dd/mm/yyyy), "iso" (yyyy-mm-dd hh:mm:ss),
# "0.0" and "#,##0.00"; a value of None is an empty cell.
ABATE = datetime.datetime(2024, 3, 5)
ABATE_HORA = datetime.datetime(2024, 3, 5, 14, 30)

PECAS = [
    [(1, None), (1, None), (9501, None), (None, None), (ABATE, "dmy"), ("BOVINO MACHO", None), ("ATE 24 MESES", None),
     (5.75, "0.0"), ("NELORE", None), ("m", None), ('D1, "lote" A\nlinha 2', None), (24, None), ("CONTUSAO", None)],
    [(2, None), (None, None), ("09502", None), (2145, None), (ABATE_HORA, "iso"), ("BOVINO FEMEA", None),
     ("ATE 24 MESES", None), (6.1, None), ("ANGUS", None), ("F", None), ("D2", None), (1234.5, "#,##0.00"),
     (None, None)],
    [(3, None), (2, None), (9502, None), (2145, None), (ABATE, "dmy"), ("BUBALINO", None), ("DE 25 A 36 MESES", None),
     (None, None), ("NELORE", None), ("M", None), (None, None), (None, None), ("ABSCESSO", None)],
]

PECAS_ESPERADO = [
    HEADER,
    ["1", "1", "9501", "", "05/03/2024", "BOVINO MACHO", "ATE 24 MESES", "5,75", "NELORE", "m",
     'D1, "lote" A\nlinha 2', "24", "CONTUSAO"],
    ["2", "", "09502", "2145", "05/03/2024 14:30:00", "BOVINO FEMEA", "ATE 24 MESES", "6,1", "ANGUS", "F", "D2",
     "1234,5", ""],
    ["3", "2", "9502", "2145", "05/03/2024", "BUBALINO", "DE 25 A 36 MESES", "", "NELORE", "M", "", "", "ABSCESSO"],
]

IMPORTACAO = [
    [(1, None), (1, None), (9501, None), (None, None), (ABATE, "dmy"), ("BOVINO MACHO", None), ("ATE 24 MESES", None),
     (5.8, None), ("NELORE", None), ("m", None), ("D1", None), (24, None), (None, None)],
    [(2, None), (2, None), (9502, None), (None, None), (ABATE, "dmy"), ("BOVINO MACHO", None), ("ATE 24 MESES", None),
     (5.8, None), ("NELORE", None), ("M", None), ("D1", None), (24, None), (None, None)],
    [(3, None), (1, None), (9501, None), (3321, None), (ABATE, "dmy"), ("BOVINO FEMEA", None), (None, None),
     (None, None), ("ANGUS", None), ("F", None), (None, None), (None, None), ("CONTUSAO", None)],
]


def demo_pecas():
    especies = [("BOVINO MACHO", "M"), ("BOVINO FEMEA", "F")]
    idades = ["ATE 24 MESES", "DE 25 A 36 MESES", "ACIMA DE 36 MESES"]
    racas = ["NELORE", "ANGUS", "CRUZAMENTO INDUSTRIAL"]
    linhas = []
    # The sequence numbers every side (a sequence is never repeated); sides 1 and 2 of a carcass follow.
    for carcaca in range(1, 11):
        especie, sexo = especies[carcaca % 2]
        for banda, produto in ((1, 9501), (2, 9502)):
            linhas.append([(2 * carcaca - 2 + banda, None), (banda, None), (produto, None), (None, None),
                           (datetime.datetime(2024, 3, 5), "dmy"), (especie, None), (idades[carcaca % 3], None),
                           (round(5.6 + carcaca * 0.05, 2), "0.0"), (racas[carcaca % 3], None), (sexo, None),
                           ("D%d" % ((carcaca + 1) // 2), None), (24, None),
                           ("CONTUSAO" if carcaca == 4 else None, None)])
    return linhas


# ---- .xlsx ----

XLSX_FORMATS = {"dmy": "DD/MM/YYYY", "iso": "YYYY-MM-DD HH:MM:SS", "0.0": "0.0", "#,##0.00": "#,##0.00"}


def xlsx_sheet(ws, rows):
    ws.append(HEADER)
    for r, row in enumerate(rows, start=2):
        for c, (value, fmt) in enumerate(row, start=1):
            if value is None:
                continue
            cell = ws.cell(row=r, column=c, value=value)
            if isinstance(value, str):
                cell.data_type = "s"
            if fmt:
                cell.number_format = XLSX_FORMATS[fmt]


def write_xlsx(path, rows, second_active=False):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Pecas"
    xlsx_sheet(ws, rows)
    if second_active:
        other = wb.create_sheet("Outra")
        other.append(["NADA", "DISSO", "DEVE", "SER", "LIDO"])
        wb.active = 1
        ws.sheet_view.tabSelected = False
        other.sheet_view.tabSelected = True
    wb.save(path)


# ---- .xls ----

XLS_FORMATS = {"dmy": "dd/mm/yyyy", "iso": "yyyy-mm-dd hh:mm:ss", "0.0": "0.0", "#,##0.00": "#,##0.00"}


def write_xls(path, rows):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Pecas")
    styles = {k: xlwt.easyxf(num_format_str=v) for k, v in XLS_FORMATS.items()}
    for c, text in enumerate(HEADER):
        ws.write(0, c, text)
    for r, row in enumerate(rows, start=1):
        for c, (value, fmt) in enumerate(row):
            if value is None:
                continue
            if fmt:
                ws.write(r, c, value, styles[fmt])
            else:
                ws.write(r, c, value)
    wb.save(path)


# ---- .ods ----

def write_ods(path, rows):
    doc = OpenDocumentSpreadsheet()
    dmy = DateStyle(name="N_dmy")
    for part in (Day(style="long"), Text(text="/"), Month(style="long"), Text(text="/"), Year(style="long")):
        dmy.addElement(part)
    iso = DateStyle(name="N_iso")
    for part in (Year(style="long"), Text(text="-"), Month(style="long"), Text(text="-"), Day(style="long"),
                 Text(text=" "), Hours(style="long"), Text(text=":"), Minutes(style="long"), Text(text=":"),
                 Seconds(style="long")):
        iso.addElement(part)
    one = NumberStyle(name="N_0_0")
    one.addElement(Number(decimalplaces="1", minintegerdigits="1"))
    two = NumberStyle(name="N_grouped")
    two.addElement(Number(decimalplaces="2", minintegerdigits="1", grouping="true"))
    for s in (dmy, iso, one, two):
        doc.automaticstyles.addElement(s)
    cell_styles = {}
    for key, data in (("dmy", "N_dmy"), ("iso", "N_iso"), ("0.0", "N_0_0"), ("#,##0.00", "N_grouped")):
        st = Style(name="C_" + data, family="table-cell", datastylename=data)
        doc.automaticstyles.addElement(st)
        cell_styles[key] = st

    table = Table(name="Pecas")

    def text_cell(text):
        cell = TableCell(valuetype="string")
        for i, line in enumerate(text.split("\n")):
            cell.addElement(P(text=line))
        return cell

    tr = TableRow()
    for text in HEADER:
        tr.addElement(text_cell(text))
    table.addElement(tr)
    for row in rows:
        tr = TableRow()
        for value, fmt in row:
            if value is None:
                tr.addElement(TableCell())
            elif isinstance(value, str):
                tr.addElement(text_cell(value))
            elif isinstance(value, datetime.datetime):
                tr.addElement(TableCell(valuetype="date", datevalue=value.strftime("%Y-%m-%dT%H:%M:%S"),
                                        stylename=cell_styles[fmt]))
            else:
                kwargs = {"stylename": cell_styles[fmt]} if fmt else {}
                tr.addElement(TableCell(valuetype="float", value=str(value), **kwargs))
        table.addElement(tr)
    doc.spreadsheet.addElement(table)
    doc.save(path)


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def write_expected(path, grid):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for row in grid:
            f.write("\t".join(escape(c) for c in row) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sheets.py OUTDIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    j = lambda name: os.path.join(out, name)
    write_xlsx(j("pecas.xlsx"), PECAS)
    write_xls(j("pecas.xls"), PECAS)
    write_ods(j("pecas.ods"), PECAS)
    write_expected(j("pecas.expected.tsv"), PECAS_ESPERADO)
    write_xlsx(j("segunda_ativa.xlsx"), PECAS, second_active=True)
    shutil.copyfile(j("pecas.ods"), j("ods_com_nome.xls"))
    shutil.copyfile(j("pecas.xlsx"), j("nome com # e 50%.xlsx"))
    with open(j("lixo.xlsx"), "wb") as f:
        f.write(random.Random(26).randbytes(4096))
    write_ods(j("importacao.ods"), IMPORTACAO)
    write_ods(j("demo_rastreados.ods"), demo_pecas())


if __name__ == "__main__":
    main()
