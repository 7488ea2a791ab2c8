"""The model checked against tools that do not share its code."""

import csv
import datetime
import io
import json
import shutil
import subprocess

import modelo


class Falha(Exception):
    pass


def confere(condicao, texto):
    if not condicao:
        raise Falha(texto)


def calendario():
    """The date rule agrees with datetime on the calendar."""
    for texto, valida in (('31022026', False), ('29022023', False), ('29022024', True), ('29022000', True),
                          ('29021900', False), ('31042026', False), ('00012026', False), ('01132026', False),
                          ('31122026', True)):
        try:
            modelo.data_ddmmyyyy(texto)
            ok = True
        except modelo.FalhaConversao:
            ok = False
        try:
            datetime.datetime.strptime(texto, '%d%m%Y')
            oraculo = True
        except ValueError:
            oraculo = False
        confere(ok == valida == oraculo, 'calendar: %s' % texto)


def codificacao_de(dados):
    if dados.startswith(b'\xef\xbb\xbf'):
        return 'UTF-8', dados[3:]
    if dados.startswith(b'\xff\xfe'):
        return 'UTF-16LE', dados[2:]
    try:
        dados.decode('utf-8')
        return 'UTF-8', dados
    except UnicodeDecodeError:
        return 'CP1252', dados


def iconv(casos):
    """iconv reads each file's bytes, in the encoding the model detects, into the text the model reads."""
    if not shutil.which('iconv'):
        raise Falha('iconv is missing (tools/bootstrap installs it with libc-bin)')
    for c in casos:
        nome, corpo = codificacao_de(c.bytes)
        if nome == 'UTF-8' and corpo is c.bytes and not any(b >= 0x80 for b in corpo):
            continue
        saida = subprocess.run(['iconv', '-f', nome, '-t', 'UTF-8'], input=corpo, capture_output=True, check=True).stdout
        confere(saida.decode('utf-8') == modelo.decodifica(c.bytes), 'iconv disagrees on %s/%s' % (c.layout, c.nome))
        volta = subprocess.run(['iconv', '-f', 'UTF-8', '-t', nome], input=saida, capture_output=True, check=True).stdout
        confere(volta == corpo, 'iconv does not round-trip %s/%s' % (c.layout, c.nome))


def delimitados(casos):
    """csv with the layout's delimiter and no quoting splits every line into the fields the generator wrote;
    in the built-in semicolon layout, every line of nine ";" into the ten fields the model reads."""
    for c in casos:
        if c.layout == 'CSV':
            for linha in modelo.separa_linhas(modelo.decodifica(c.bytes)):
                if linha.count(';') != 9 or any(ord(ch) < 32 for ch in linha):
                    continue
                lidos = next(csv.reader(io.StringIO(linha), delimiter=';', quoting=csv.QUOTE_NONE))
                confere(lidos == [modelo.campo_csv(linha, k) for k in range(10)],
                        'csv splits CSV/%s differently: %r' % (c.nome, lidos))
            continue
        campos = getattr(c, 'campos_escritos', None)
        if campos is None:
            continue
        delimitador = ',' if c.layout == 'T' else ';'
        linhas = modelo.separa_linhas(modelo.decodifica(c.bytes))
        for linha, esperado in zip(linhas, campos):
            if any(ord(ch) < 32 for ch in linha):
                # A control character ends a field: asserted on its own by the case that writes it.
                continue
            lidos = next(csv.reader(io.StringIO(linha), delimiter=delimitador, quoting=csv.QUOTE_NONE))
            confere(lidos == esperado, 'csv splits %s/%s differently: %r, %r' % (c.layout, c.nome, lidos, esperado))


def regras_proprias():
    """The rules csv does not share: in the user layouts a control character ends a field, and an empty field, or
    one past the line's end, is empty; in the built-in semicolon layout an empty field reads as empty, field 10 is
    the rest of a line of nine ";", a field past the last ";" is the text after it and an index out of 0 to 9
    gives field 1."""
    import usuario
    confere(modelo.campo_csv('A;;C;D;E;F;G;H;I;J', 1) == '', 'an empty field of the semicolon layout is empty')
    confere(modelo.campo_csv('A;B;C;D;E;F;G;H;I;J K', 9) == 'J K', 'field 10 is the rest of the line')
    confere(modelo.campo_csv('A;B', 5) == 'B', 'past the last delimiter, the text after it')
    confere(modelo.campo_csv('A;B', 10) == 'A', 'an index out of 0 to 9 gives field 1')
    confere(usuario.corta_delimitada('A\tB;C;D', ';', 3) == ['A', 'B', 'C'], 'a tab ends a field')
    confere(usuario.corta_delimitada('A;;C', ';', 3) == ['A', '', 'C'], 'an empty field is empty')
    confere(usuario.corta_delimitada('A;B', ';', 3) == ['A', 'B', ''], 'a field after the end is empty')
    confere(next(csv.reader(['A;;C'], delimiter=';', quoting=csv.QUOTE_NONE)) == ['A', '', 'C'],
            'csv keeps the empty field empty')


def jsons(casos):
    """json.loads keeps each object's pairs in order, duplicates included, as the generator wrote them."""
    for c in casos:
        pares = getattr(c, 'pares_escritos', None)
        if pares is None:
            continue
        lido = json.loads(modelo.decodifica(c.bytes), object_pairs_hook=list)
        lido = [[list(par) for par in o] for o in lido]
        confere(lido == pares, 'json reads %s/%s differently' % (c.layout, c.nome))


def verifica(casos):
    calendario()
    iconv(casos)
    delimitados(casos)
    regras_proprias()
    jsons(casos)
