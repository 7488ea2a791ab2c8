#!/usr/bin/env python3
"""Corpus of supplier files: valid and faulty files for every import layout, each with a manifest of what a
reading of it must leave behind.

The model here is written from the layouts' position, check and field tables, not from the C++ readers, so
that the GoogleTest driver (tests/import/corpus) compares two independent readings of every file.

    gera_corpus.py --out DIR [--seed S]          the corpus: DIR/<layout>/<case>/{manifest.json, file}
    gera_corpus.py --boxes N --seed S --out FILE  one large valid 376/447 file of N boxes, for the benchmark
    gera_corpus.py --fuzz-seeds DIR               the corpus' small files, one folder per fuzz target

A corpus run also checks the model against tools that do not share its code (csv, json, iconv, datetime) and
lists, in DIR/mensagens.txt, every message text the readers can bring about with the cases that trigger it;
it exits with an error when a text has no case.
"""

import argparse
import json
import os
import random
import shutil
import sys

# Nothing is written into the source tree, compiled modules included.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import modelo  # noqa: E402
import casos  # noqa: E402
import verificacoes  # noqa: E402


def grava_caso(saida, caso):
    pasta = os.path.join(saida, caso.layout, caso.nome)
    os.makedirs(pasta, exist_ok=True)
    with open(os.path.join(pasta, caso.arquivo), 'wb') as f:
        f.write(caso.bytes)
    manifesto = caso.manifesto()
    with open(os.path.join(pasta, 'manifest.json'), 'w', encoding='utf-8') as f:
        json.dump(manifesto, f, ensure_ascii=False, indent=1, sort_keys=False)
        f.write('\n')


def corpus(saida, semente):
    todos = casos.gera_todos(semente)
    nomes = set()
    for c in todos:
        chave = (c.layout, c.nome)
        if chave in nomes:
            raise SystemExit('case named twice: %s/%s' % chave)
        nomes.add(chave)
    if os.path.isdir(saida):
        shutil.rmtree(saida)
    os.makedirs(saida)
    for c in todos:
        grava_caso(saida, c)
    verificacoes.verifica(todos)
    faltam = casos.grava_cobertura(todos, os.path.join(saida, 'mensagens.txt'))
    print('%d cases in %s' % (len(todos), saida))
    if faltam:
        print('message texts without a case:', file=sys.stderr)
        for m in faltam:
            print('  ' + m, file=sys.stderr)
        raise SystemExit(1)


def sementes_fuzz(saida, semente):
    """The small files of each layout, as seeds of the fuzz targets that take a whole file: the built-in
    layouts' readers, the line splitter (every layout) and the JSON reader (its first byte even: the rest is
    the file)."""
    def grava(alvo, nome, dados):
        pasta = os.path.join(saida, alvo)
        os.makedirs(pasta, exist_ok=True)
        with open(os.path.join(pasta, nome), 'wb') as f:
            f.write(dados)
    if os.path.isdir(saida):
        shutil.rmtree(saida)
    for c in casos.gera_todos(semente):
        if len(c.bytes) > 4096 or not c.bytes:
            continue
        nome = 'corpus_%s_%s' % (c.layout, c.nome)
        grava('linhas', nome, c.bytes)
        alvo = {'447': 'leitura447', '218': 'leitura218', '251': 'leitura251', 'CSV': 'leitura_csv'}.get(c.layout)
        if alvo:
            grava(alvo, nome, c.bytes)
        elif c.layout == 'J':
            grava('leitura_json', nome, b'\x00' + c.bytes)


def arquivo_grande(caminho, caixas, semente):
    rnd = random.Random(semente)
    with open(caminho, 'wb') as f:
        for i in range(caixas):
            cx = modelo.Caixa.aleatoria(rnd, numero=9000000000 + i, produto=rnd.choice(['A100', 'B200']),
                                        abate=(i % 2 == 0), cnpj='11222333000181')
            f.write(modelo.linha_447(cx).encode('latin-1') + b'\r\n')


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--out', help='folder of the corpus, or the large file with --boxes')
    p.add_argument('--seed', type=int, default=32)
    p.add_argument('--boxes', type=int, help='write one large valid 376/447 file of this many boxes')
    p.add_argument('--fuzz-seeds', help='write the small files into <folder>/<fuzz target>/')
    a = p.parse_args()
    if a.boxes is not None:
        if not a.out:
            p.error('--boxes needs --out FILE')
        arquivo_grande(a.out, a.boxes, a.seed)
    elif a.fuzz_seeds:
        sementes_fuzz(a.fuzz_seeds, a.seed)
    elif a.out:
        corpus(a.out, a.seed)
    else:
        p.error('nothing to do: --out, --boxes or --fuzz-seeds')


if __name__ == '__main__':
    main()
