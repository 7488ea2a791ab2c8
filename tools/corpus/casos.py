"""The cases of the corpus: a file, the database it meets and what a reading of it must leave behind."""

import datetime
import json
import random
import re

import modelo
import usuario
from modelo import Caixa



class Caso:
    def __init__(self, layout, nome, arquivo, dados, banco, resultado, id_layout=1, layout_sql=(), descricao=''):
        self.layout = layout
        self.nome = nome
        self.arquivo = arquivo
        self.bytes = dados
        self.banco = banco
        self.resultado = resultado
        self.id_layout = id_layout
        self.layout_sql = list(layout_sql)
        self.descricao = descricao

    def manifesto(self):
        return {
            'caso': '%s/%s' % (self.layout, self.nome),
            'descricao': self.descricao,
            'layout': self.layout,
            'arquivo': self.arquivo,
            'fornecedor': self.banco.fornecedor,
            'importacao': self.banco.importacao,
            'idLayout': self.id_layout,
            'sql': self.banco.sql(self.layout_sql) + [
                "insert into zorla_ven.importacao_produto (id_importacao_produto, data_criacao, usuario_criacao, "
                "codigo_empresa, codigo_fornecedor, status, id_layout_arquivo_exp_rec, origem) values (%d, "
                "localtimestamp(0), current_user, 1, %d, 'P', %d, 'R')"
                % (self.banco.importacao, self.banco.fornecedor, self.id_layout)],
            'contexto': getattr(self, 'contexto', {'serie': 0, 'documento': 0}),
            'esperado': self.resultado.json(),
        }


class Gerador:
    def __init__(self, semente):
        self.rnd = random.Random(semente)
        self.casos = []
        self.k = 0

    def banco(self):
        self.k += 1
        chave = 3200000 + self.k * 1000
        return modelo.Banco(chave, modelo.cnpj_valido('%08d0001' % (32000000 + self.k)))

    def numero_caixa(self, banco, n):
        return int('32%04d%04d' % (banco.chave // 1000 % 10000, n))


# ---- The 376/447 layout ----


def caixas_447(g, banco, quantas, **k):
    cxs = []
    for i in range(quantas):
        base = dict(numero=g.numero_caixa(banco, i + 1), cnpj=banco.cnpj)
        base.update(k)
        cxs.append(Caixa.aleatoria(g.rnd, **base))
    return cxs


def caso_447(g, nome, descricao, linhas=None, banco=None, arquivo='caixas.txt', dados=None, prepara=None,
             **codificacao):
    banco = banco or g.banco()
    if prepara:
        linhas = prepara(banco)
    if dados is None:
        dados = modelo.codifica(linhas, **codificacao)
    resultado = modelo.le_447(arquivo, dados, banco)
    g.casos.append(Caso('447', nome, arquivo, dados, banco, resultado, 1, (), descricao))


def banco_447(g, codigos=('A100', 'B200')):
    b = g.banco()
    for c in codigos:
        b.mapeia(c)
    b.integra(b.cnpj)
    return b


def gera_447(g):
    L = modelo.linha_447

    # Valid files of seeded random boxes: 447 with and without a pallet, 376, and cut to 191 or 400.
    for i in range(12):
        def prepara(b, i=i):
            cxs = caixas_447(g, b, 2 + i % 5, produto=g.rnd.choice(['A100', 'B200']))
            linhas = []
            for j, c in enumerate(cxs):
                c.abate = (i + j) % 3 != 0
                l = L(c)
                if (i + j) % 5 == 4:
                    l = l[:191]
                elif (i + j) % 7 == 6:
                    l = L(Caixa(**{**c.__dict__, 'abate': False}))[:376] + 'X' * 24
                linhas.append(l)
            return linhas
        b = banco_447(g)
        caso_447(g, 'valido_%02d' % i, 'seeded valid boxes', banco=b, prepara=prepara)

    # Fixed edge values that store.
    def um(nome, descricao, cx_args=None, campos=None, mexe=None, b=None, linhas_extra=(), **cod):
        b = b or banco_447(g)
        a = dict(numero=g.numero_caixa(b, 1), cnpj=b.cnpj)
        a.update(cx_args or {})
        c = Caixa(**a)
        c.campos.update(campos or {})
        linha = L(c)
        if mexe:
            linha = mexe(linha)
        caso_447(g, nome, descricao, [linha] + [f(b) for f in linhas_extra], banco=b, **cod)
        return b

    um('linha_191', 'a line of 191 characters: no SIF, no pallet', mexe=lambda l: l[:191])
    um('linha_190', 'a line of 190 characters stops the reading', mexe=lambda l: l[:190])
    um('linha_376', 'a line of 376 characters: no slaughter block', {'abate': False})
    um('linha_400', 'a line of 400 characters: positions 377 to 400 are ignored',
       {'abate': False}, mexe=lambda l: l + '9' * 24)
    um('linha_448', 'a line of 448 characters: its row, the checks of a 376 line, refused', mexe=lambda l: l + 'X')
    um('pallet_tara_250', 'a pallet tare of 250 is stored as 250', {'pallet': (12345, 250, 0, 0, 12)})
    um('pallet_zeros', 'a pallet id of twenty zeros leaves the pallet columns empty', {'pallet': None},
       {(353, 6): '000250'})
    um('pallet_brancos', 'a pallet id of twenty blanks fails in pass 4', campos={(333, 20): ''})
    um('serie_000', 'series 000 passes and is stored as 0', {'serie': 0})
    um('serie_a1', 'series "A1 " fails in pass 4', campos={(4, 3): 'A1'})
    um('taras_zero_iguais', 'both tares zero, gross and net equal: no row, TARA_TOTAL 0',
       {'tara_interna': 0, 'tara_externa': 0, 'bruto': 53500})
    um('taras_zero_diferentes', 'both tares zero, gross 53,5 and net 53,4: no row',
       {'tara_interna': 0, 'tara_externa': 0, 'liquido': 53400, 'bruto': 53500})
    um('taras_zero_escritas_diferente', 'both tares zero, gross and net equal but written differently',
       {'tara_interna': 0, 'tara_externa': 0, 'bruto': 53500}, {(85, 6): ' 53500'})
    um('tara_nao_numero', 'an inner tare that is no number stops the content pass', campos={(91, 6): '00A100'})
    um('tara_branca', 'a blank outer tare stops the content pass', campos={(97, 6): ''})
    um('especie_nao_numero', 'a species that is no number stops the content pass', campos={(390, 9): '00000001X'})
    um('data_31_02', 'a production date of 31/02 fails in pass 4', {'producao': datetime.date(2026, 2, 28)},
       {(53, 8): '31022026'})
    um('data_29_02_2023', '29/02/2023 is no date', campos={(61, 8): '29022023'})
    um('data_29_02_2024', '29/02/2024 is a date', {'validade': datetime.date(2024, 2, 29)})
    um('data_29_02_2000', '29/02/2000 is a date', {'data_abate': datetime.date(2000, 2, 29)})
    um('caixa_zeros_brancos', 'a box of ten zeros followed by blanks is not informed', campos={(182, 25): '0000000000'})
    um('produto_duas_vezes', 'a product mapped twice takes either', b=banco_447(g, ('A100', 'A100')))
    b = g.banco()
    b.mapeia('A100')
    um('cnpj_nao_integrado', 'the slaughter CNPJ is not an integration supplier', b=b)
    b = banco_447(g)
    b.integracao[b.cnpj]['especies'] = {2}
    um('especie_nao_integrada', 'the species is not set for the supplier', b=b)
    b = banco_447(g)
    b.integracao[b.cnpj]['idades'] = {4}
    um('idade_nao_integrada', 'the age is not set for the supplier', b=b)
    b = g.banco()
    um('produto_nao_mapeado', 'the product is not mapped for the supplier', b=b)
    um('extensao_csv', 'a .csv file', arquivo='caixas.csv')
    um('extensao_maiuscula', 'a .TXT file', arquivo='CAIXAS.TXT')
    um('extensao_mista', 'a .Txt file', arquivo='Caixas.Txt')
    caso_447(g, 'vazio', 'a file without a line', [])
    caso_447(g, 'so_terminador', 'a file of one line terminator holds no item: the empty file', dados=b'\r\n')
    caso_447(g, 'so_linhas_em_branco', 'a file of blank lines alone holds no item: the empty file',
             dados=b'  \r\n\t\r\n\r\n')

    # Every required field not informed: zeros, then blanks.
    for p, w, zeros, pos, msg in modelo.OBRIGATORIOS_447 + modelo.ABATE_447:
        if zeros is not None and p not in (91, 97):
            um('zeros_%d' % p, 'the field at %s written as zeros' % pos, campos={(p, w): zeros})
        um('brancos_%d' % p, 'the field at %s written as blanks' % pos, campos={(p, w): ''})

    # Text variants over a valid file of three boxes.
    variantes = [
        ('lf', dict(fim='\n')), ('cr', dict(fim='\r')), ('crlf_sem_final', dict(final=False)),
        ('lf_sem_final', dict(fim='\n', final=False)), ('utf8_bom', dict(bom=True)),
        ('utf16le_bom', dict(codificacao='utf-16-le')), ('linha_em_branco_no_fim', dict(branca=True)),
    ]
    for nome, cod in variantes:
        b = banco_447(g)
        caso_447(g, 'texto_' + nome, 'three boxes, text variant ' + nome, banco=b,
                 prepara=lambda b: [L(c) for c in caixas_447(g, b, 3)], **cod)
    for nome, cod in (('cp1252', 'cp1252'), ('utf8', 'utf-8')):
        b = banco_447(g, ('AÇÉM MOÍDO', 'A100'))
        caso_447(g, 'acentos_' + nome, 'an accented product code inside positions 37 to 48, ' + nome, banco=b,
                 prepara=lambda b: [L(c) for c in caixas_447(g, b, 2, produto='AÇÉM MOÍDO')], codificacao=cod)
    b = banco_447(g, ('A1\t00',))
    caso_447(g, 'tab_no_codigo', 'a tab inside the product code', banco=b,
             prepara=lambda b: [L(c) for c in caixas_447(g, b, 2, produto='A1\t00')])

    # Boxes imported before, by status and supplier.
    for status in 'PIDC':
        for mesmo in (True, False):
            b = banco_447(g)
            b.caixa_anterior('%010d' % g.numero_caixa(b, 1), status, mesmo, 'ANTERIOR_%s.TXT' % status)
            caso_447(g, 'caixa_importada_%s_%s' % (status, 'mesmo' if mesmo else 'outro'),
                     'box already imported in a %s import of %s supplier' % (status, 'the same' if mesmo else 'another'),
                     banco=b, prepara=lambda b: [L(c) for c in caixas_447(g, b, 2)])
    b = banco_447(g)
    caso_447(g, 'caixa_repetida_no_arquivo', 'the same box twice in one file is refused at its second line, naming '
             'the first', banco=b, prepara=lambda b: [L(c) for c in caixas_447(g, b, 2, numero=g.numero_caixa(b, 7))])

    def tres_vezes(b):
        cxs = caixas_447(g, b, 4)
        cxs[2].numero = cxs[3].numero = cxs[0].numero
        return [L(c) for c in cxs]
    caso_447(g, 'caixa_tres_vezes', 'a box on lines 1, 3 and 4: lines 3 and 4 refused, each naming line 1',
             banco=banco_447(g), prepara=tres_vezes)
    # Keys a person cannot tell apart, refused before any lookup; a number its field cannot hold.
    um('caixa_seletor_variacao', 'a box followed by a variation selector (U+FE0F)',
       mexe=lambda l: l[:191] + '\ufe0f' + l[192:], codificacao='utf-8')
    um('caixa_so_acento', 'a box that is only a combining accent (U+0301), with no letter under it',
       mexe=lambda l: l[:181] + '\u0301' + ' ' * 24 + l[206:], codificacao='utf-8')
    um('produto_braille_em_branco', 'a product code followed by the blank Braille pattern (U+2800)',
       mexe=lambda l: l[:40] + '\u2800' + l[41:], codificacao='utf-8')
    um('tara_1e99', 'an inner tare written 1e99: more digits than its six, the content pass stops',
       campos={(91, 6): '1e99'})

    # The integration lookups run again only when their key changes.
    def cnpjs(b, sequencia):
        cxs = caixas_447(g, b, len(sequencia))
        for c, cnpj in zip(cxs, sequencia):
            c.cnpj = cnpj
        return [L(c) for c in cxs]
    outro = modelo.cnpj_valido('999888770001')
    b = banco_447(g)
    caso_447(g, 'cnpj_repetido', 'three lines with one unregistered CNPJ give one row', banco=b,
             prepara=lambda b: cnpjs(b, [outro, outro, outro]))
    b = banco_447(g)
    caso_447(g, 'cnpj_volta', 'an unregistered CNPJ after another CNPJ is reported again', banco=b,
             prepara=lambda b: cnpjs(b, [outro, b.cnpj, outro]))
    b = banco_447(g)
    b.integracao[b.cnpj]['especies'] = {1}

    def especies(b):
        cxs = caixas_447(g, b, 4)
        for c, e in zip(cxs, [2, 2, 1, 2]):
            c.especie = e
        return [L(c) for c in cxs]
    caso_447(g, 'especie_muda', 'a species that changes is validated again', banco=b, prepara=especies)

    # Many faults in one file: all are listed; a structural fault on line 3 of 5 stops there.
    b = g.banco()
    b.mapeia('A100')

    def varios(b):
        cxs = caixas_447(g, b, 4, produto='Z999')
        cxs[1].campos[(85, 6)] = '000000'
        cxs[2].campos[(377, 1)] = '0'
        return [L(c) for c in cxs]
    caso_447(g, 'todas_as_linhas_com_faltas', 'every line has content faults', banco=b, prepara=varios)
    b = banco_447(g)
    caso_447(g, 'estrutura_linha_3', 'a short third line of five stops there', banco=b,
             prepara=lambda b: [l if i != 2 else l[:150] for i, l in enumerate(L(c) for c in caixas_447(g, b, 5))])
    b = banco_447(g)
    caso_447(g, 'longa_e_curta', 'a long line writes its row, a later short line stops', banco=b,
             prepara=lambda b: [l + 'X' if i == 0 else (l[:100] if i == 2 else l)
                                for i, l in enumerate(L(c) for c in caixas_447(g, b, 4))])
    b = banco_447(g)
    caso_447(g, 'data_31_02_linha_4', 'the fourth line of five holds 31/02: nothing stored', banco=b,
             prepara=lambda b: [l if i != 3 else l[:52] + '31022026' + l[60:]
                                for i, l in enumerate(L(c) for c in caixas_447(g, b, 5))])


# ---- Message texts and the cases that bring them about ----

def _r(texto):
    return re.compile(texto, re.S)


PRODUTO = _r(r'Produto \(.*\) não configurado para o fornecedor \(Cadastro de Materiais -> Aba Compra -> '
             r'Grupo Fornecedores\)!  Linha \(\d+\)')
CAIXA = _r(r'A Caixa número \(.*\) já foi importada no arquivo \(.*\)')
USUARIO = ('T', 'P', 'E', 'F', 'J')
DELIMITADOS = ('T', 'P', 'E')

# Every message text a file, a layout or the database's rows can bring about, with the layouts that show it.
CATALOGO = [
    (('447',), modelo.MINIMO), (('447',), modelo.MAXIMO), (('447',) + USUARIO, modelo.EXTENSAO),
    (('447',) + USUARIO, modelo.VAZIO), (('447',), modelo.INCONSISTENCIAS), (('447',), modelo.TARA_ZERADA),
    (('447',), modelo.FORNECEDOR_INTEGRACAO), (('447',), modelo.ESPECIE_INTEGRACAO),
    (('447',), modelo.IDADE_INTEGRACAO), (('447',) + USUARIO, PRODUTO), (('447',) + DELIMITADOS, CAIXA),
    (('447',), _r(r"'.*' não é um número válido\rLinha \d+, posição .*")),
    (('447',), _r(r"'.*' não é uma data válida\rLinha \d+, posição .*")),
] + [(('447',), m[4]) for m in modelo.OBRIGATORIOS_447 + modelo.ABATE_447] + [
    (USUARIO, usuario.INCONSISTENCIAS), (USUARIO, _r(r'Campo .* está duplicado! Verifique o Layout de Importação!')),
    (('T', 'P', 'E', 'F'), _r(usuario.FALHA_LINHA + r'\rErro: .*\rLinha \d+, campo .*\rProcessamento Cancelado !')),
    (('T',), usuario.SEM_DELIMITADOR % ','), (('P', 'E'), usuario.SEM_DELIMITADOR % ';'),
    (DELIMITADOS, _r(r'Layout fora do Padrão\. Quantidade de Delimitador Necessários Não Encontrado \(\d+\)')),
    (DELIMITADOS, _r(r'Layout fora do Padrão\. Quantidade de Delimitador Superior ao Necessários \(\d+\)')),
    (('J',), usuario.PARES + '.'), (('J',), usuario.NAO_LISTA), (('J',), _r(r'.*\rObjeto \d+, campo .*')),
    (('T',), usuario.SEM_LEITURA),
] + [(DELIMITADOS, m[2]) for m in usuario.CHECAGEM.values()] + [
    (('218', '251', 'CSV'), modelo.VAZIO), (('218', '251', 'CSV'), modelo.EXTENSAO), (('218', '251'), modelo.MINIMO),
    (('251',), 'Excedeu a quantidade máxima de caracteres permitidos.'),
    (('218', '251', 'CSV'), modelo.INCONSISTENCIAS), (('218', '251', 'CSV'), PRODUTO), (('218', '251', 'CSV'), CAIXA),
    (('218',), 'Código de Barras (Número da Caixa) não informado'),
    (('218',), 'Data de Fabricação (Produção) não informada'), (('218',), 'Peso Liquido maior que o Peso Bruto'),
    (('218', '251', 'CSV'), 'Código do Produto não informado'), (('218', '251', 'CSV'), 'Peso Líquido não informado'),
    (('218', 'CSV'), 'Peso Bruto não informado'), (('218', '251', 'CSV'), 'Data Validade não informada'),
    (('251', 'CSV'), 'Número da Caixa não informado'), (('251', 'CSV'), 'Data Produção não informado'),
    (('251', 'CSV'), 'Quantidade não informada ou deve ser maior do que ZERO'),
    (('251',), 'Número Documento não informado'), (('251',), 'Série Nota não informado'), (('251',), modelo.TARA_ZERADA),
    (('CSV',), 'Layout fora do Padrão. Náo encontrado Delimitador ";" '),
    (('CSV',), 'Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9)'),
    (('CSV',), 'Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (9) '),
    (('218',), _r(r"'.*' não é um número inteiro válido\rLinha \d+, posição .*")),
    (('251', 'CSV'), _r(r"'.*' não é um número válido\rLinha \d+, posição .*")),
    (('218', '251', 'CSV'), _r(r"'.*' não é uma data válida\rLinha \d+, posição .*")),
    (('CSV',), _r(modelo.FALHA_ITENS_PADRAO)),
] + [
    (('F', 'J'), usuario.CHECAGEM['NUMERO_CAIXA'][2]),
    (('447',), _r(r'O campo contém um caractere que não se vê nem se digita \(U\+[0-9A-F]{4,}\) e não pode ser '
                  r'comparado nem gravado\. Por favor verifique o arquivo\.')),
    (('447',), _r(r'O campo contém um acento ou sinal \(U\+[0-9A-F]{4,}\) sem a letra que ele marca e não pode ser '
                  r'comparado nem gravado\. Por favor verifique o arquivo\.')),
    (('447',), _r(r"O número '.*' passa de \d+ dígitos antes da vírgula, o maior que o campo comporta\.\rLinha \d+, "
                  r"posição .*")),
    (('447', '218', '251', 'CSV') + USUARIO,
     _r(r'A Caixa número \(.*\) está repetida no arquivo \((linhas|objetos) \d+ e \d+\)')),
    (USUARIO, _r(r'O valor do campo .* passa do maior número que a sua máscara \(.*\) comporta\.')),
    (('F',), _r(r'A linha tem \d+ caracteres e termina antes do campo .*, que começa na posição \d+\.')),
]


def textos(caso):
    r = caso.resultado
    mensagens = [m['exemplo'] if isinstance(m, dict) else m for m in r.mensagens]
    return [i[3] for i in r.inconsistencias] + mensagens + ([r.erro] if r.erro else [])


def grava_cobertura(todos, caminho):
    faltam = []
    with open(caminho, 'w', encoding='utf-8') as f:
        for layouts, m in CATALOGO:
            bate = (lambda t: m.fullmatch(t) is not None) if hasattr(m, 'fullmatch') else (lambda t: t == m)
            rotulo = m.pattern if hasattr(m, 'pattern') else m
            for layout in layouts:
                quais = [c.nome for c in todos if c.layout == layout and any(bate(t) for t in textos(c))]
                f.write('%s\t%s\t%s\n' % (layout, rotulo.replace('\r', '\\r'), ' '.join(quais) or '-'))
                if not quais:
                    faltam.append('%s: %s' % (layout, rotulo))
    return faltam




# ---- User layouts ----



def campos_padrao(mascara_data='DD/MM/YYYY'):
    return [('NUMERO_CAIXA', 'XXXXXXXXXX'), ('CODIGO_PRODUTO', 'XXXXXXXXXXXX'), ('DESCRICAO', 'X' * 20),
            ('DATA_PRODUCAO', mascara_data), ('DATA_VALIDADE', mascara_data), ('PESO', '9999.999'),
            ('PESO_BRUTO', '99999,99'), ('TARA_CAIXA', '999.999'), ('QTDE_PC_CX', '999'),
            ('NUMERO_DOCUMENTO', '999999999'), ('SERIE_DOCUMENTO', '999'), ('CODIGO_SIF', 'XXXX'),
            ('UNIDADE_MEDIDA', 'XX')]


DESCRICOES = ['COXAO MOLE BOVINO', 'PICANHA RESFRIADA', 'FRALDINHA', 'ACEM EM PEDACOS']


def data_na_mascara(d, mascara):
    return mascara.replace('DD', '%02d' % d.day).replace('MM', '%02d' % d.month).replace('YYYY', '%04d' % d.year)


def valor_delimitado(cx, nome, mascara, virgula_no_peso=False):
    """The text of a field of the box, as its mask asks for it."""
    if nome == 'NUMERO_CAIXA':
        return '%010d' % cx.numero
    if nome == 'CODIGO_PRODUTO':
        return cx.produto
    if nome in ('DATA_PRODUCAO', 'DATA_VALIDADE'):
        return data_na_mascara(cx.producao if nome == 'DATA_PRODUCAO' else cx.validade, mascara)
    if nome in ('PESO', 'TARA_CAIXA', 'PESO_BRUTO', 'TARA_EMBALAGEM', 'TARA_EXTERNA'):
        gramas = {'PESO': cx.liquido, 'TARA_CAIXA': cx.tara_externa, 'TARA_EXTERNA': cx.tara_externa,
                  'PESO_BRUTO': cx.bruto, 'TARA_EMBALAGEM': cx.tara_interna}[nome]
        if '.' in mascara:
            t = '%.3f' % (gramas / 1000.0)
            return t.replace('.', ',') if virgula_no_peso else t
        if ',' in mascara:
            decimais = len(mascara.split(',')[1])
            return str(round(gramas / 1000.0 * 10 ** decimais))
        return '%06d' % gramas
    if nome == 'QTDE_PC_CX':
        return '%0*d' % (len(mascara), cx.pecas)
    if nome == 'NUMERO_DOCUMENTO':
        return '%09d' % cx.documento
    if nome == 'SERIE_DOCUMENTO':
        return '%03d' % cx.serie
    if nome == 'CODIGO_SIF':
        return cx.sif
    if nome == 'UNIDADE_MEDIDA':
        return 'KG'
    if nome == 'HORA_GERACAO_VOLUME':
        return '14:48:09' if ':' in mascara else '144809'
    return DESCRICOES[cx.numero % len(DESCRICOES)][:len(mascara)] if nome == 'DESCRICAO' else 'XX'


def caso_usuario(g, formato, nome, descricao, campos=None, banco=None, arquivo=None, linhas=None, dados=None,
                 prepara=None, descricao_layout=None, uso_interno=0, formato_layout=None, **cod):
    banco = banco or banco_usuario(g)
    campos = campos if campos is not None else campos_padrao()
    id_layout, sql = usuario.layout_sql(banco, formato_layout or formato, campos, descricao_layout, uso_interno)
    extra = {}
    if prepara:
        linhas, extra = prepara(banco, campos)
    arquivo = arquivo or {'E': 'caixas.csv', 'J': 'caixas.json'}.get(formato, 'caixas.txt')
    if dados is None:
        dados = modelo.codifica(linhas, **cod)
    if formato_layout and formato_layout not in 'TPEFJ':
        r = modelo.Resultado()
        r.erro = usuario.SEM_LEITURA
    else:
        r = usuario.le(formato, arquivo, dados, banco, campos, id_layout)
    c = Caso(formato, nome, arquivo, dados, banco, r, id_layout, sql, descricao)
    for k, v in extra.items():
        setattr(c, k, v)
    g.casos.append(c)
    return c


def banco_usuario(g, codigos=('A100', 'B200')):
    b = g.banco()
    for c in codigos:
        b.mapeia(c)
    return b


def delimitado(g, formato, quantas=3, muda=None, virgula_no_peso=False, **k):
    """prepara: boxes written field by field; muda(i, valores) may change the values of line i."""
    d = ',' if formato == 'T' else ';'

    def prepara(b, campos):
        escritos = []
        args = dict(produto=g.rnd.choice(['A100', 'B200']))
        args.update(k)
        for i, cx in enumerate(caixas_447(g, b, quantas, **args)):
            valores = [valor_delimitado(cx, n, m, virgula_no_peso) for n, m in campos if n in usuario.TABELA]
            if muda:
                valores = muda(i, valores)
            escritos.append(valores)
        return [d.join(v) for v in escritos], {'campos_escritos': escritos}
    return prepara


def gera_delimitados(g, formato):
    d = ',' if formato == 'T' else ';'
    for i in range(4):
        caso_usuario(g, formato, 'valido_%02d' % i, 'seeded valid boxes',
                     campos=campos_padrao(['DD/MM/YYYY', 'DDMMYYYY', 'YYYY-MM-DD', 'DD-MM-YYYY'][i]),
                     prepara=delimitado(g, formato, 2 + i))
    if formato != 'T':
        caso_usuario(g, formato, 'peso_com_virgula', 'a weight written with a comma under a mask with a point',
                     prepara=delimitado(g, formato, virgula_no_peso=True))
    else:
        c = caso_usuario(g, formato, 'peso_com_virgula', 'a decimal comma gives the comma reader one delimiter more',
                         prepara=delimitado(g, formato, virgula_no_peso=True))
        c.campos_escritos = None  # the comma inside a value is the point of the case
    # Structure.
    caso_usuario(g, formato, 'menos_delimitadores', 'a line with one delimiter less',
                 prepara=delimitado(g, formato, muda=lambda i, v: v[:-1] if i == 1 else v))
    caso_usuario(g, formato, 'mais_delimitadores', 'a line with one delimiter more',
                 prepara=delimitado(g, formato, muda=lambda i, v: v + ['X'] if i == 0 else v))
    caso_usuario(g, formato, 'sem_delimitador', 'a line without a delimiter',
                 prepara=delimitado(g, formato, muda=lambda i, v: [''.join(v)] if i == 2 else v))
    caso_usuario(g, formato, 'linha_em_branco_no_fim', 'a blank line at the end', branca=True,
                 prepara=delimitado(g, formato))
    caso_usuario(g, formato, 'um_campo', 'a layout of one field: a line with its delimiter',
                 campos=[('NUMERO_CAIXA', 'XXXXXXXXXX')], linhas=['0000000001' + d])
    caso_usuario(g, formato, 'vazio', 'a file without a line', linhas=[])
    # Contents.
    def troca(k, texto, linha=None):
        return lambda i, v: v[:k] + [texto] + v[k + 1:] if linha is None or i == linha else v
    caso_usuario(g, formato, 'caixa_zeros', 'box number 0000000000', prepara=delimitado(g, formato, muda=troca(0, '0000000000')))
    caso_usuario(g, formato, 'caixa_seis_zeros', 'box number 000000 is informed',
                 prepara=delimitado(g, formato, muda=troca(0, '000000', 0)))
    caso_usuario(g, formato, 'caixa_vazia', 'an empty box field is not informed',
                 prepara=delimitado(g, formato, muda=troca(0, '', 1)))
    caso_usuario(g, formato, 'peso_vazio', 'an empty weight is not informed, never 0',
                 prepara=delimitado(g, formato, muda=troca(5, '', 1)))
    caso_usuario(g, formato, 'peso_fora_da_mascara', 'a weight of five digits under the mask 9999.999',
                 prepara=delimitado(g, formato, muda=troca(5, '12345.678', 1)))
    caso_usuario(g, formato, 'bruto_fora_da_mascara', 'hundredths of seven digits under the mask 99999,99',
                 prepara=delimitado(g, formato, muda=troca(6, '123456789', 2)))
    primeira = {}

    def repete(i, v):
        # The first line's box again on the third, a blank after it.
        if i == 0:
            primeira['caixa'] = v[0]
        return [primeira['caixa'] + ' '] + v[1:] if i == 2 else v
    caso_usuario(g, formato, 'caixa_repetida', "the first line's box again on the third, a blank after it",
                 prepara=delimitado(g, formato, muda=repete))
    caso_usuario(g, formato, 'so_linhas_em_branco', 'a file of blank lines alone: the empty file', linhas=['', '  ', ''])
    caso_usuario(g, formato, 'produto_zeros', 'product code of twelve zeros',
                 prepara=delimitado(g, formato, muda=troca(1, '000000000000', 1)))
    caso_usuario(g, formato, 'produto_nao_mapeado', 'a product not mapped for the supplier',
                 prepara=delimitado(g, formato, muda=troca(1, 'Z999', 2)))
    caso_usuario(g, formato, 'produto_duas_vezes', 'a product mapped twice takes either',
                 banco=banco_usuario(g, ('A100', 'A100', 'B200')), prepara=delimitado(g, formato, produto='A100'))
    caso_usuario(g, formato, 'data_31_02', '31/02 stops the reading on its line',
                 prepara=delimitado(g, formato, muda=troca(3, '31/02/2022', 1)))
    caso_usuario(g, formato, 'cabecalho', 'a header line over a date field stops the reading',
                 prepara=delimitado(g, formato, muda=lambda i, v: [n for n, _ in campos_padrao()] if i == 0 else v))
    caso_usuario(g, formato, 'peso_nao_numero', 'a REAL value without point that is no number',
                 prepara=delimitado(g, formato, muda=troca(6, '54A0', 0)))
    zeros = [('NUMERO_CAIXA', 'XXXXXXXXXX'), ('CODIGO_PRODUTO', 'XXXXXXXXXXXX'), ('DATA_PRODUCAO', '99999999'),
             ('DATA_VALIDADE', '99999999'), ('PESO', '999999'), ('PESO_BRUTO', '999999'), ('QTDE_PC_CX', '999999')]
    caso_usuario(g, formato, 'zeros_texto', 'every checked field written as zeros under text masks', campos=zeros,
                 linhas=[d.join(['%010d' % g.numero_caixa(g.banco(), 1), 'A100', '00000000', '00000000', '000000',
                                 '000000', '000000'])])
    # Boxes imported before: only the same supplier's count.
    for status in 'PIDC':
        for mesmo in (True, False):
            b = banco_usuario(g)
            b.caixa_anterior('%010d' % g.numero_caixa(b, 1), status, mesmo, 'ANTERIOR_%s.TXT' % status)
            caso_usuario(g, formato, 'caixa_importada_%s_%s' % (status, 'mesmo' if mesmo else 'outro'),
                         'box already imported in a %s import of %s supplier' % (status, 'the same' if mesmo else 'another'),
                         banco=b, prepara=delimitado(g, formato, 2))
    # Layouts.
    com_desconhecido = campos_padrao()[:5] + [('PESO_TARA_TOTAL', '999999.999')] + campos_padrao()[5:]
    caso_usuario(g, formato, 'campo_desconhecido', 'a field outside the table takes no value', campos=com_desconhecido,
                 prepara=delimitado(g, formato))
    caso_usuario(g, formato, 'brancos_duas_vezes', 'BRANCOS twice reads normally',
                 campos=campos_padrao() + [('BRANCOS', 'XX'), ('BRANCOS', 'XX')], prepara=delimitado(g, formato))
    caso_usuario(g, formato, 'tara_caixa_e_externa', 'TARA_CAIXA with TARA_EXTERNA: one column twice',
                 campos=campos_padrao() + [('TARA_EXTERNA', '999.999')], prepara=delimitado(g, formato))
    sem_produto = [c for c in campos_padrao() if c[0] != 'CODIGO_PRODUTO']
    caso_usuario(g, formato, 'sem_codigo_produto', 'no CODIGO_PRODUTO: every item with SEQUENCIAL_PRODUTO 0',
                 campos=sem_produto, prepara=delimitado(g, formato))
    # Text.
    caso_usuario(g, formato, 'tab_no_valor', 'a tab inside the description ends it and shifts the fields',
                 prepara=delimitado(g, formato, muda=troca(2, 'COXAO\tMOLE', 0)))
    caso_usuario(g, formato, 'aspas', 'a quoted value keeps its quotes; a delimiter inside still separates',
                 prepara=delimitado(g, formato, muda=troca(2, '"COXAO MOLE"')))
    caso_usuario(g, formato, 'lf', 'LF line ends', prepara=delimitado(g, formato), fim='\n')
    caso_usuario(g, formato, 'cr', 'CR line ends', prepara=delimitado(g, formato), fim='\r')
    caso_usuario(g, formato, 'sem_final', 'no final terminator', prepara=delimitado(g, formato), final=False)
    caso_usuario(g, formato, 'utf8_bom', 'UTF-8 with BOM', prepara=delimitado(g, formato), bom=True)
    caso_usuario(g, formato, 'utf16le', 'UTF-16LE with BOM', prepara=delimitado(g, formato), codificacao='utf-16-le')
    b = banco_usuario(g, ('AÇÉM', 'A100'))
    caso_usuario(g, formato, 'cp1252', 'Windows-1252 with accented text', banco=b,
                 prepara=delimitado(g, formato, produto='AÇÉM'), codificacao='cp1252')
    outra = {'T': 'caixas.csv', 'P': 'caixas.csv', 'E': 'caixas.txt'}[formato]
    caso_usuario(g, formato, 'extensao_errada', 'the other extension: ' + outra, arquivo=outra,
                 prepara=delimitado(g, formato))
    mista = {'T': 'Caixas.Txt', 'P': 'CAIXAS.TXT', 'E': 'caixas.Csv'}[formato]
    caso_usuario(g, formato, 'extensao_caixa', 'the extension in another case: ' + mista, arquivo=mista,
                 prepara=delimitado(g, formato))


def gera_usuario(g):
    for formato in 'TPE':
        gera_delimitados(g, formato)
    b = g.banco()
    caso_usuario(g, 'T', 'formato_i', 'a layout of format I has no reader', banco=b, formato_layout='I',
                 linhas=['0000000001|A100'])
    b = g.banco()
    caso_usuario(g, 'T', 'descricao_quase_interna', 'a near-miss built-in description is a user layout',
                 banco=b, descricao_layout='Brevanto ERP ', uso_interno=1, formato_layout='I', linhas=['X'])




# ---- Fixed-width user layouts ----


def campos_fixos():
    return [('NUMERO_CAIXA', 'XXXXXXXXXX'), ('CODIGO_PRODUTO', 'XXXXXXXXXXXX'), ('DATA_PRODUCAO', 'DDMMYYYY'),
            ('DATA_VALIDADE', 'DD/MM/YYYY'), ('PESO', '9999.999'), ('PESO_BRUTO', '99999,99'),
            ('TARA_CAIXA', '999.999'), ('QTDE_PC_CX', '999'), ('CODIGO_SIF', 'XXXX'), ('UNIDADE_MEDIDA', 'XX')]


def valor_fixo(cx, nome, mascara, com_separador):
    campo = usuario.Campo(nome, mascara)
    if campo.tipo == 'REAL':
        decimais = len(re.split('[.,]', mascara)[1])
        gramas = {'PESO': cx.liquido, 'TARA_CAIXA': cx.tara_externa, 'TARA_EXTERNA': cx.tara_externa,
                  'PESO_BRUTO': cx.bruto}[nome]
        inteiro = round(gramas / 1000.0 * 10 ** decimais)
        digitos = '%0*d' % (campo.qtde_fixo, inteiro)
        if com_separador:
            sep = '.' if '.' in mascara else ','
            return digitos[:-decimais] + sep + digitos[-decimais:]
        return digitos
    v = valor_delimitado(cx, nome, mascara)
    return v.ljust(campo.tamanho)[:campo.tamanho]


def fixo(g, quantas=3, com_separador=None, muda=None, **k):
    """Lines placed field by field where the reader takes them; a REAL field with or without its separator."""
    def prepara(b, campos):
        linhas = []
        for i, cx in enumerate(caixas_447(g, b, quantas, **{'produto': g.rnd.choice(['A100', 'B200']), **k})):
            texto, p = [], 1
            for j, (nome, mascara) in enumerate(c for c in campos if c[0] in usuario.TABELA):
                campo = usuario.Campo(nome, mascara)
                sep = com_separador if com_separador is not None else (i + j) % 2 == 0
                v = valor_fixo(cx, nome, mascara, sep)
                if campo.tipo == 'REAL':
                    avanco = len(v)
                else:
                    avanco = campo.qtde_fixo
                # A field read wider than it moves (a mask with a separator) overlaps the next one: a field that
                # is dropped keeps what is already there, any other is written over the end of the one before.
                feito = ''.join(texto).ljust(p - 1)
                if campo.coluna is None:
                    linha = feito + v[max(0, len(feito) - (p - 1)):]
                else:
                    linha = feito[:p - 1] + v
                texto = [linha]
                p += avanco
            linhas.append(''.join(texto) if not muda else muda(i, ''.join(texto)))
        return linhas, {}
    return prepara


def gera_fixo(g):
    for i in range(3):
        caso_usuario(g, 'F', 'valido_%02d' % i, 'seeded valid boxes, REAL fields with and without separator',
                     campos=campos_fixos(), prepara=fixo(g, 2 + i))
    caso_usuario(g, 'F', 'real_com_separador', 'every REAL written with its separator', campos=campos_fixos(),
                 prepara=fixo(g, com_separador=True))
    caso_usuario(g, 'F', 'real_sem_separador', 'every REAL written without its separator', campos=campos_fixos(),
                 prepara=fixo(g, com_separador=False))
    caso_usuario(g, 'F', 'linha_longa', 'characters after the last field are ignored', campos=campos_fixos(),
                 prepara=fixo(g, muda=lambda i, l: l + 'RESTO DA LINHA'))
    caso_usuario(g, 'F', 'linha_curta_texto', 'a line shorter than the layout names the first field it does not reach',
                 campos=campos_fixos()[:8] + [('CODIGO_SIF', 'XXXX')], prepara=fixo(g, muda=lambda i, l: l[:-4]))
    caso_usuario(g, 'F', 'linha_curta_real', 'a line that ends before a REAL field names it', campos=campos_fixos(),
                 prepara=fixo(g, muda=lambda i, l: l[:40] if i == 1 else l))
    for mascara in ('HH24:MI:SS', 'HH24MISS'):
        campos = campos_fixos()[:3] + [('HORA_GERACAO_VOLUME', mascara)] + campos_fixos()[3:]
        caso_usuario(g, 'F', 'hora_' + ('8' if ':' in mascara else '6'), 'HORA_GERACAO_VOLUME ' + mascara,
                     campos=campos, prepara=fixo(g))
    campos = campos_fixos()[:2] + [('PESO_TARA_TOTAL', '999999')] + campos_fixos()[2:]
    caso_usuario(g, 'F', 'campo_desconhecido', 'a field outside the table takes no width', campos=campos,
                 prepara=fixo(g))
    campos = [('NUMERO_CAIXA', 'XXXXXXXXXX'), ('DATA_PRODUCAO', 'DD.MM.YYYY'), ('BRANCOS', 'XX'),
              ('CODIGO_PRODUTO', 'XXXX'), ('PESO', '9999.999'), ('QTDE_PC_CX', '999')]
    caso_usuario(g, 'F', 'data_com_separador', 'a DATA mask with separators: read 10 wide, moves 8',
                 campos=campos, prepara=fixo(g))
    caso_usuario(g, 'F', 'data_31_02', '31/02 stops the reading', campos=campos_fixos(),
                 prepara=fixo(g, muda=lambda i, l: l[:22] + '31022022' + l[30:] if i == 1 else l))
    caso_usuario(g, 'F', 'caixa_zeros', 'box number 0000000000', campos=campos_fixos(),
                 prepara=fixo(g, muda=lambda i, l: '0000000000' + l[10:]))
    caso_usuario(g, 'F', 'produto_nao_mapeado', 'a product not mapped', campos=campos_fixos(),
                 prepara=fixo(g, muda=lambda i, l: l[:10] + 'Z999'.ljust(12) + l[22:]))
    caso_usuario(g, 'F', 'linha_em_branco', 'a file of one blank line holds no item: the empty file',
                 campos=campos_fixos(), linhas=[''])
    caso_usuario(g, 'F', 'linha_em_branco_no_meio', 'a blank line after a box names its first field',
                 campos=campos_fixos(), prepara=fixo(g, 2, muda=lambda i, l: '' if i == 1 else l))
    b = banco_usuario(g)
    caso_usuario(g, 'F', 'peso_em_branco', 'a weight of blanks is not informed, never 0', banco=b,
                 campos=[('NUMERO_CAIXA', 'XXXXXXXXXX'), ('PESO', '999,99'), ('SEXO', 'X')],
                 linhas=['%010d' % g.numero_caixa(b, 1) + '     M'])
    b = banco_usuario(g)
    caso_usuario(g, 'F', 'quantidade_fora_da_mascara', 'pieces written 1e5 under the mask 999', banco=b,
                 campos=[('NUMERO_CAIXA', 'XXXXXXXXXX'), ('QTDE_PC_CX', '999'), ('SEXO', 'X')],
                 linhas=['%010d' % g.numero_caixa(b, 1) + '1e5M'])
    linhas_fixas = {}

    def repete_fixa(i, l):
        if i == 0:
            linhas_fixas['caixa'] = l[:10]
        return linhas_fixas['caixa'] + l[10:] if i == 2 else l
    caso_usuario(g, 'F', 'caixa_repetida', "the first line's box again on the third", campos=campos_fixos(),
                 prepara=fixo(g, muda=repete_fixa))
    caso_usuario(g, 'F', 'extensao_json', 'a .json file', campos=campos_fixos(), arquivo='caixas.json',
                 prepara=fixo(g))
    caso_usuario(g, 'F', 'tara_caixa_e_externa', 'TARA_CAIXA with TARA_EXTERNA', prepara=fixo(g),
                 campos=campos_fixos() + [('TARA_EXTERNA', '999.999')])
    b = banco_usuario(g, ('AÇÉM', 'A100'))
    caso_usuario(g, 'F', 'cp1252', 'Windows-1252 with accented text inside the fields', banco=b,
                 campos=campos_fixos(), prepara=fixo(g, produto='AÇÉM'), codificacao='cp1252')
    caso_usuario(g, 'F', 'utf16le', 'UTF-16LE with BOM', campos=campos_fixos(), prepara=fixo(g),
                 codificacao='utf-16-le')
    caso_usuario(g, 'F', 'vazio', 'a file without a line', campos=campos_fixos(), linhas=[])


# ---- JSON user layouts ----


def campos_json():
    return [('CODIGO_PRODUTO', 'XXXXXXXXXXXX'), ('DESCRICAO', 'X' * 30), ('NUMERO_CAIXA', 'XXXXXXXXXX'),
            ('DATA_PRODUCAO', 'DD/MM/YYYY'), ('DATA_VALIDADE', 'DD/MM/YYYY'), ('PESO', '9999.999'),
            ('TARA_CAIXA', '999,99'), ('QTDE_PC_CX', '999'), ('NUMERO_DOCUMENTO', '999999999')]


def valor_json(cx, nome, mascara):
    if nome == 'PESO':
        return round(cx.liquido / 1000.0, 3)
    if nome == 'TARA_CAIXA':
        return round(cx.tara_externa / 10.0)
    return valor_delimitado(cx, nome, mascara)


def objetos(g, quantas=3, muda=None, chaves=None, bruto=None, **k):
    def prepara(b, campos):
        pares = []
        for i, cx in enumerate(caixas_447(g, b, quantas, **{'produto': g.rnd.choice(['A100', 'B200']), **k})):
            lista = [c for c in campos if c[0] in usuario.TABELA]
            p = [[chaves(j, n) if chaves else n, valor_json(cx, n, m)] for j, (n, m) in enumerate(lista)]
            pares.append(muda(i, p) if muda else p)
        texto = bruto(pares) if bruto else escreve_json(pares)
        return texto.split('\n'), {'pares_escritos': pares} if not bruto else {}
    return prepara


def escreve_json(pares):
    """Objects written pair by pair, so that duplicate keys and their order stay as they are."""
    objs = ['  {' + ', '.join(json.dumps(k, ensure_ascii=False) + ': ' + json.dumps(v, ensure_ascii=False)
                              for k, v in o) + '}' for o in pares]
    return '[\n' + ',\n'.join(objs) + '\n]' if objs else '[]'


def gera_json(g):
    for i in range(3):
        caso_usuario(g, 'J', 'valido_%02d' % i, 'seeded valid objects', campos=campos_json(),
                     prepara=objetos(g, 1 + i * 2))
    caso_usuario(g, 'J', 'chaves_fora_de_ordem', 'keys out of the layout order: values are read by position',
                 campos=campos_json(), prepara=objetos(g, chaves=lambda j, n: campos_json()[-1 - j][0]))
    caso_usuario(g, 'J', 'chaves_duplicadas', 'duplicate keys count as pairs', campos=campos_json(),
                 prepara=objetos(g, chaves=lambda j, n: 'CAMPO'))
    caso_usuario(g, 'J', 'par_a_mais', 'the third object has one pair more', campos=campos_json(),
                 prepara=objetos(g, 4, muda=lambda i, p: p + [['EXTRA', 1]] if i == 2 else p))
    caso_usuario(g, 'J', 'par_a_menos', 'the first object has one pair less', campos=campos_json(),
                 prepara=objetos(g, 2, muda=lambda i, p: p[:-1] if i == 0 else p))
    caso_usuario(g, 'J', 'campo_desconhecido', 'a layout field outside the table: one pair too many',
                 campos=campos_json() + [('PESO_TARA_TOTAL', '9999.999')],
                 prepara=objetos(g, muda=lambda i, p: p + [['PESO_TARA_TOTAL', 0.65]]))
    caso_usuario(g, 'J', 'caixa_duas_vezes', 'a layout listing NUMERO_CAIXA twice',
                 campos=campos_json() + [('NUMERO_CAIXA', 'XXXXXXXXXX')],
                 prepara=objetos(g))
    caso_usuario(g, 'J', 'brancos_duas_vezes', 'BRANCOS twice reads normally',
                 campos=campos_json() + [('BRANCOS', 'XX'), ('BRANCOS', 'XX')],
                 prepara=objetos(g))
    caso_usuario(g, 'J', 'tara_caixa_e_externa', 'TARA_CAIXA with TARA_EXTERNA',
                 campos=campos_json() + [('TARA_EXTERNA', '999.999')],
                 prepara=objetos(g))
    caso_usuario(g, 'J', 'lista_vazia', 'an empty array holds no item: the empty file', campos=campos_json(),
                 linhas=['[]'])
    caso_usuario(g, 'J', 'lista_vazia_em_linhas', 'an empty array over many lines: the empty file',
                 campos=campos_json(), linhas=['['] + [''] * 50 + [']'])
    caso_usuario(g, 'J', 'so_brancos', 'blanks and line breaks alone: the empty file', campos=campos_json(),
                 linhas=['', '  ', ''])
    caso_usuario(g, 'J', 'peso_fora_da_mascara', 'a weight of 123456 under the mask 9999.999', campos=campos_json(),
                 prepara=objetos(g, 2, muda=lambda i, p: p[:5] + [['PESO', 123456]] + p[6:] if i == 1 else p))
    caixas_json = {}

    def repete_json(i, p):
        if i == 0:
            caixas_json['caixa'] = p[2][1]
        return p[:2] + [['NUMERO_CAIXA', caixas_json['caixa'] + ' ']] + p[3:] if i == 2 else p
    caso_usuario(g, 'J', 'caixa_repetida', "the first object's box again in the third, a blank after it",
                 campos=campos_json(), prepara=objetos(g, muda=repete_json))
    caso_usuario(g, 'J', 'objeto_no_topo', 'a top value that is an object', campos=campos_json(),
                 linhas=['{"NUMERO_CAIXA": "0000000001"}'])
    caso_usuario(g, 'J', 'elemento_nao_objeto', 'an element that is not an object', campos=campos_json(),
                 linhas=['[1, 2]'])
    caso_usuario(g, 'J', 'nao_json', 'a text that does not parse', campos=campos_json(), linhas=['[{"A": 1,'])
    caso_usuario(g, 'J', 'peso_20_01', 'a number 20.01 under 9999.999', campos=campos_json(),
                 prepara=objetos(g, 1, muda=lambda i, p: p[:5] + [['PESO', 20.01]] + p[6:]))
    caso_usuario(g, 'J', 'tara_20_01_sem_ponto', 'a number 20.01 under 999,99 gives 0,2001', campos=campos_json(),
                 prepara=objetos(g, 1, muda=lambda i, p: p[:6] + [['TARA_CAIXA', 20.01]] + p[7:]))
    caso_usuario(g, 'J', 'nulo_em_texto', 'null in a text field is the text "null"',
                 campos=campos_json() + [('CODIGO_SIF', 'XXXX')],
                 prepara=objetos(g, 1, muda=lambda i, p: p[:-1] + [['CODIGO_SIF', None]]))
    caso_usuario(g, 'J', 'nulo_em_data', 'null in a date field stops the reading', campos=campos_json(),
                 prepara=objetos(g, 2, muda=lambda i, p: p[:3] + [['DATA_PRODUCAO', None]] + p[4:] if i == 1 else p))
    caso_usuario(g, 'J', 'texto_80', 'a text of 80 characters is cut to 70',
                 campos=[c if c[0] != 'CODIGO_PRODUTO' else c for c in campos_json()] + [('CODIGO_SIF', 'XXXX')],
                 prepara=objetos(g, 1, muda=lambda i, p: p[:-1] + [['CODIGO_SIF', 'S' * 80]]))
    caso_usuario(g, 'J', 'produto_nao_mapeado', 'a product not mapped: object number in the message',
                 campos=campos_json(), prepara=objetos(g, 3, muda=lambda i, p: [['CODIGO_PRODUTO', 'Z999']] + p[1:] if i == 1 else p))
    caso_usuario(g, 'J', 'caixa_zeros', 'box number 0000000000', campos=campos_json(),
                 prepara=objetos(g, 1, muda=lambda i, p: p[:2] + [['NUMERO_CAIXA', '0000000000']] + p[3:]))
    caso_usuario(g, 'J', 'extensao_maiuscula', 'CAIXAS.JSON', campos=campos_json(), arquivo='CAIXAS.JSON',
                 prepara=objetos(g))
    caso_usuario(g, 'J', 'extensao_txt', 'a .txt file', campos=campos_json(), arquivo='caixas.txt',
                 prepara=objetos(g))
    caso_usuario(g, 'J', 'utf8_bom', 'UTF-8 with BOM', campos=campos_json(), prepara=objetos(g), bom=True)
    caso_usuario(g, 'J', 'vazio', 'a file without a line', campos=campos_json(), linhas=[])




# ---- The built-in 218, 251 and semicolon layouts ----

CONTEXTO = {'serie': 7, 'documento': 123456}


def caso_curta(g, layout, nome, descricao, linhas=None, banco=None, arquivo=None, prepara=None, **cod):
    banco = banco or banco_447(g, ('A100', 'B200', '00100', '00200'))
    if prepara:
        linhas = prepara(banco)
    arquivo = arquivo or ('caixas.csv' if layout == 'CSV' else 'caixas.txt')
    dados = modelo.codifica(linhas, **cod)
    if layout == 'CSV':
        r = modelo.le_csv(arquivo, dados, banco)
        id_layout = 2
    else:
        r = modelo.le_fixa_curta(layout, arquivo, dados, banco, CONTEXTO)
        id_layout = 3 if layout == '218' else 4
    c = Caso(layout, nome, arquivo, dados, banco, r, id_layout, (), descricao)
    c.contexto = CONTEXTO
    g.casos.append(c)
    return c


def gera_curtas(g):
    def linhas(layout, quantas=3, muda=None, **k):
        def prepara(b):
            cxs = caixas_447(g, b, quantas, **{'produto': '00100' if layout == '218' else 'A100', **k})
            if muda:
                muda(cxs)
            if layout == '218':
                return [modelo.linha_218(c, g.rnd, 218 + 40 * (i % 2)) for i, c in enumerate(cxs)]
            if layout == '251':
                return [modelo.linha_251(c, g.rnd) for c in cxs]
            return [modelo.linha_csv(c) for c in cxs]
        return prepara

    def campo(p, w, t, linha=0):
        def muda(cxs):
            cxs[linha].campos[(p, w)] = t
        return muda

    for layout in ('218', '251', 'CSV'):
        for i in range(3):
            caso_curta(g, layout, 'valido_%02d' % i, 'seeded valid boxes', prepara=linhas(layout, 2 + i))
        caso_curta(g, layout, 'vazio', 'a file without a line', [])
        caso_curta(g, layout, 'extensao_errada', 'the wrong extension', arquivo='caixas.json',
                   prepara=linhas(layout))
        caso_curta(g, layout, 'produto_nao_mapeado', 'a product not mapped', banco=g.banco(), prepara=linhas(layout))
        b = banco_447(g, ('A100', 'B200', '00100', '00200'))
        b.caixa_anterior('%010d' % g.numero_caixa(b, 1) if layout != '251' else '%d' % g.numero_caixa(b, 1), 'P')
        caso_curta(g, layout, 'caixa_importada', 'a box already imported', banco=b, prepara=linhas(layout))
        caso_curta(g, layout, 'lf', 'LF line ends', prepara=linhas(layout), fim='\n')
        caso_curta(g, layout, 'caixa_repetida', "the first line's box again on the third",
                   prepara=linhas(layout, muda=lambda cxs: setattr(cxs[2], 'numero', cxs[0].numero)))
        caso_curta(g, layout, 'so_linhas_em_branco', 'a file of blank lines alone: the empty file', ['', ' ', ''])
    # 218
    caso_curta(g, '218', 'linha_217', 'a line of 217 characters stops the reading',
               prepara=lambda b: [l[:217] for l in linhas('218', 1)(b)])
    for p, w, zeros in ((5, 10, '0000000000'), (173, 8, '00000000'), (48, 5, '00000'), (158, 5, '00000'),
                        (168, 5, '00000'), (181, 8, '00000000')):
        caso_curta(g, '218', 'zeros_%d' % p, 'zeros at %d' % p, prepara=linhas('218', 1, muda=campo(p, w, zeros)))
    caso_curta(g, '218', 'liquido_maior', 'a net above the gross', prepara=linhas(
        '218', 2, muda=lambda cxs: cxs[1].campos.update({(158, 5): '21858', (168, 5): '21358'})))
    caso_curta(g, '218', 'pesos_escritos', 'net 21358 and gross 21858: both tares 0,5', prepara=linhas(
        '218', 1, muda=lambda cxs: cxs[0].campos.update({(158, 5): '21358', (168, 5): '21858'})))
    caso_curta(g, '218', 'peso_nao_numero', 'a net that is no number', prepara=linhas('218', 1, muda=campo(158, 5, '2A358')))
    caso_curta(g, '218', 'data_31_02', '31/02 fails when stored', prepara=linhas('218', 2, muda=campo(173, 8, '31022026', 1)))

    # The lookups come once the table's checks are done: the box, then the product (then 251's tare check).
    def importada(layout, produtos=('A100', 'B200', '00100', '00200')):
        b = banco_447(g, produtos)
        b.caixa_anterior('%010d' % g.numero_caixa(b, 1) if layout != '251' else '%d' % g.numero_caixa(b, 1), 'P')
        return b
    caso_curta(g, '218', 'ordem_das_consultas', 'a box already imported and a product not mapped on a line whose '
               'gross is zeros: the table rows, then the box, then the product', banco=importada('218'),
               prepara=linhas('218', 2, muda=lambda cxs: cxs[0].campos.update({(168, 5): '00000', (48, 5): '00900'})))
    # 251
    caso_curta(g, '251', 'linha_252', 'a line of 252 characters', prepara=lambda b: [l + 'X' for l in linhas('251', 1)(b)])
    caso_curta(g, '251', 'linha_250', 'a line of 250 characters', prepara=lambda b: [l[:250] for l in linhas('251', 1)(b)])
    caso_curta(g, '251', 'brancos_nas_pontas', 'a line of 251 characters followed by two blanks',
               prepara=lambda b: [l + '  ' for l in linhas('251', 1)(b)])
    for p, w, zeros in ((179, 25, '000000000000'), (50, 8, '00000000'), (34, 12, '000000000000'), (82, 6, '000000'),
                        (138, 3, '000'), (58, 8, '00000000'), (7, 6, '000000'), (4, 3, '')):
        caso_curta(g, '251', 'zeros_%d' % p, 'zeros or blanks at %d' % p, prepara=linhas('251', 1, muda=campo(p, w, zeros)))
    caso_curta(g, '251', 'taras_e_liquido_zero', 'both tares and the net zero',
               prepara=linhas('251', 1, muda=lambda cxs: cxs[0].campos.update({(88, 6): '000000', (94, 6): '000000',
                                                                               (82, 6): '000000'})))
    caso_curta(g, '251', 'tara_branca', 'a packaging tare with a blank box tare',
               prepara=linhas('251', 1, muda=campo(94, 6, '')))
    caso_curta(g, '251', 'serie_a1', 'series A1 fails when stored', prepara=linhas('251', 1, muda=campo(4, 3, 'A1')))
    caso_curta(g, '251', 'data_31_02', '31/02 fails when stored', prepara=linhas('251', 2, muda=campo(58, 8, '31022026', 1)))
    caso_curta(g, '251', 'ultimo_campo_branco', 'a line of 251 characters whose last field is blank is too short',
               prepara=lambda b: [l[:203] + ' ' * 48 for l in linhas('251', 1)(b)])
    b = banco_447(g, ('A100', 'B200'))
    b.caixa_anterior('0' * 25, 'P')
    caso_curta(g, '251', 'caixa_25_zeros', 'a box of 25 zeros is informed and looked up unchanged', banco=b,
               prepara=linhas('251', 2, muda=campo(179, 25, '0' * 25)))
    caso_curta(g, '251', 'ordem_das_consultas', 'a box already imported and a product not mapped on a line with '
               'no production date, net or tares: the table rows, the box, the product, then the tare row',
               banco=importada('251'), prepara=linhas('251', 2, muda=lambda cxs: cxs[0].campos.update(
                   {(50, 8): '00000000', (34, 12): 'C300', (82, 6): '000000', (88, 6): '000000', (94, 6): '000000'})))
    # Semicolon
    def csv_muda(f):
        return lambda b: [f(i, l) for i, l in enumerate(linhas('CSV', 3)(b))]
    caso_curta(g, 'CSV', 'sem_delimitador', 'a line without ";"', prepara=csv_muda(lambda i, l: l.replace(';', '') if i == 1 else l))
    caso_curta(g, 'CSV', 'oito', 'a line with eight ";"', prepara=csv_muda(lambda i, l: l.rsplit(';', 1)[0] if i == 0 else l))
    caso_curta(g, 'CSV', 'dez', 'a line with ten ";"', prepara=csv_muda(lambda i, l: l + ';' if i == 2 else l))
    caso_curta(g, 'CSV', 'caixa_zeros', 'box 0000000000', prepara=csv_muda(lambda i, l: '0000000000' + l[10:]))
    caso_curta(g, 'CSV', 'caixa_vazia', 'an empty box field reads as empty', prepara=csv_muda(lambda i, l: l[10:] if i == 0 else l))
    caso_curta(g, 'CSV', 'cabecalho', 'a header line is read as data', prepara=csv_muda(
        lambda i, l: 'CAIXA;PRODUTO;PRODUCAO;VALIDADE;LIQUIDO;TARA1;TARA2;BRUTO;PECAS;SIF' if i == 0 else l))
    for k, zeros in ((1, '000000000000'), (2, '00000000'), (3, '00000000'), (4, '000000'), (7, '000000'),
                     (8, '000000')):
        caso_curta(g, 'CSV', 'zeros_campo_%d' % (k + 1), 'field %d written as zeros' % (k + 1),
                   prepara=csv_muda(lambda i, l, k=k, zeros=zeros: ';'.join(
                       v if j != k else zeros for j, v in enumerate(l.split(';')))))
    caso_curta(g, 'CSV', 'extensao_maiuscula', 'CAIXAS.CSV', arquivo='CAIXAS.CSV', prepara=linhas('CSV'))

    def csv_campo(k, texto, linha=0):
        return csv_muda(lambda i, l: ';'.join(v if j != k else texto for j, v in enumerate(l.split(';')))
                        if i == linha else l)
    caso_curta(g, 'CSV', 'caixa_0', 'a box written "0" is informed', prepara=csv_campo(0, '0'))
    caso_curta(g, 'CSV', 'data_31_02', '31/02 fails when stored', prepara=csv_campo(2, '31022026', 1))
    caso_curta(g, 'CSV', 'quantidade_texto', 'pieces written 12x fail when stored', prepara=csv_campo(8, '12x', 2))
    caso_curta(g, 'CSV', 'sif_longo', 'a SIF longer than the item column: the server refuses the item',
               prepara=csv_campo(9, 'S' * (modelo.LARGURA_TEXTO + 1), 1))
    caso_curta(g, 'CSV', 'ordem_das_consultas', 'a box already imported and a product not mapped on a line with '
               'no validity date: the table row, then the box, then the product', banco=importada('CSV'),
               prepara=csv_muda(lambda i, l: ';'.join({1: 'C300', 3: '00000000'}.get(j, v)
                                                      for j, v in enumerate(l.split(';'))) if i == 0 else l))
    caso_curta(g, 'CSV', 'extensao_mista', 'caixas.Csv', arquivo='caixas.Csv', prepara=linhas('CSV'))


def gera_todos(semente):
    g = Gerador(semente)
    gera_447(g)
    gera_usuario(g)
    gera_fixo(g)
    gera_json(g)
    gera_curtas(g)
    return g.casos
