"""The box model, the file writers and the expected reading of each layout, written from the layouts' tables."""

import datetime
import os
import re
import unicodedata

# ---- Texts the readers show ----

MINIMO = 'Não possui a quantidade mínima de caracteres necessários.'
MAXIMO = 'Não possui a quantidade máxima de caracteres permitidos.'
EXTENSAO = 'Extensão de arquivo inválida!'
VAZIO = 'ERRO! O arquivo está vazio. Por favor verifique.'
INCONSISTENCIAS = 'Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !'
FALHA_ITENS = 'Falha ao gravar os itens do arquivo.'
CANCELADO = 'Processamento Cancelado !'
LARGURA_TEXTO = 70   # the item's text columns
# The refused item's message box, the server's text in the middle (a regular expression, "." matching line ends).
FALHA_ITENS_PADRAO = r'Falha ao gravar os itens do arquivo\.\rErro: .*\rProcessamento Cancelado !'
CONCLUIDA = 'Importação do Arquivo Concluída!'
ESTRUTURA = 'Verificando integridade da estrutura do arquivo...'
CONTEUDO = 'Verificando integridade do conteúdo do arquivo...'
IMPORTANDO = 'Importando Arquivo...'
TARA_ZERADA = 'Soma de Tara Embalagem com Tara Total ficando zerada'
FORNECEDOR_INTEGRACAO = 'Fornecedor não localizado em Fornecedor Integração'
ESPECIE_INTEGRACAO = 'Espécie não parametrizada em Fornecedor Integração'
IDADE_INTEGRACAO = 'Idade  não parametrizada em Fornecedor Integração'


# Unicode's Default_Ignorable_Code_Point ranges (DerivedCoreProperties.txt).
IGNORAVEIS = [(0x00AD, 0x00AD), (0x034F, 0x034F), (0x061C, 0x061C), (0x115F, 0x1160), (0x17B4, 0x17B5),
              (0x180B, 0x180F), (0x200B, 0x200F), (0x202A, 0x202E), (0x2060, 0x206F), (0x3164, 0x3164),
              (0xFE00, 0xFE0F), (0xFEFF, 0xFEFF), (0xFFA0, 0xFFA0), (0xFFF0, 0xFFF8), (0x1BCA0, 0x1BCA3),
              (0x1D173, 0x1D17A), (0xE0000, 0xE0FFF)]


def invisiveis(texto):
    """The characters of a key a person cannot see or tell apart, the blank aside, as (index, kind): 'caractere'
    for control and format characters, spaces other than the blank, line and paragraph separators, the default
    ignorable characters and the blank Braille pattern; 'marca' for a combining mark with no base before it (first,
    after a blank or after such a character)."""
    achados, base = [], False
    for i, ch in enumerate(texto):
        o, categoria = ord(ch), unicodedata.category(ch)
        if ch == ' ':
            base = False
        elif categoria in ('Cc', 'Cf', 'Zs', 'Zl', 'Zp') or o == 0x2800 or any(a <= o <= b for a, b in IGNORAVEIS):
            achados.append((i, 'caractere'))
            base = False
        elif categoria in ('Mn', 'Mc', 'Me'):
            if not base:
                achados.append((i, 'marca'))
        else:
            base = True
    return achados


def invisivel(texto):
    return bool(invisiveis(texto))


def mostra_invisiveis(texto):
    onde = {i for i, _ in invisiveis(texto)}
    return ''.join('<U+%04X>' % ord(ch) if i in onde else ch for i, ch in enumerate(texto))


def texto_invisivel(texto):
    i, tipo = invisiveis(texto)[0]
    if tipo == 'marca':
        return ('O campo contém um acento ou sinal (U+%04X) sem a letra que ele marca e não pode ser comparado nem '
                'gravado. Por favor verifique o arquivo.' % ord(texto[i]))
    return ('O campo contém um caractere que não se vê nem se digita (U+%04X) e não pode ser comparado nem gravado. '
            'Por favor verifique o arquivo.' % ord(texto[i]))


def em_branco(linhas):
    """Every line holds nothing but blanks, tabs, vertical tabs, form feeds and byte-order marks: no item."""
    return bool(linhas) and all(all(ch in ' \t\x0b\x0c\ufeff' for ch in l) for l in linhas)


def chave(caixa):
    """A box number as the readers compare it: trimmed of blanks, in its composed form."""
    return unicodedata.normalize('NFC', caixa.strip(' '))


def caixa_repetida(caixa, registros, primeira, linha):
    return 'A Caixa número (%s) está repetida no arquivo (%s %d e %d)' % (caixa, registros, primeira, linha)


def repetidas(r, caixas, posicao, registros='linhas'):
    """The rows of the boxes that stand again on a later line, `caixas` the (line, box) of every informed box in
    line order: each later line, naming the first; written after every other row of the contents."""
    primeira = {}
    for n, caixa in caixas:
        k = chave(caixa)
        if k in primeira:
            r.linha(n, posicao, k, caixa_repetida(k, registros, primeira[k], n))
        else:
            primeira[k] = n


def produto_nao_configurado(codigo, linha):
    return ('Produto (%s) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo '
            'Fornecedores)!  Linha (%s)' % (codigo, linha))


def caixa_importada(caixa, arquivo):
    return 'A Caixa número (%s) já foi importada no arquivo (%s)' % (caixa, arquivo)


# The issue whose mend the expected outcome carries.
MENDA_POSICAO = {'issue': 30, 'nota': 'a conversion failure names its line and positions after the conversion text'}
MENDA_CAMPO_VAZIO = {'issue': 33, 'nota': 'an empty field between two ";" reads as an empty text, not as ";"'}
MENDA_CAIXA_VAZIA_CSV = {'issue': 35, 'nota': 'in the built-in semicolon layout an empty field reads as empty: an '
                                              'empty box gets "Número da Caixa não informado", no box ";" is stored'}
MENDA_ROTULO_CSV = {'issue': 35, 'nota': 'in the built-in semicolon layout a conversion failure names the line '
                                         '(counted from 1, as the file\'s lines are; the rows count from 0) and the '
                                         'field\'s label, a date quoted as written; the tares, which have none, are '
                                         'named "Emb. Primária" and "Emb. Secundária"'}

# ---- Helpers of the conventions ----


def apara(texto):
    """Trimmed of blanks: every character up to the space, at both ends."""
    i, f = 0, len(texto)
    while i < f and ord(texto[i]) <= 32:
        i += 1
    while f > i and ord(texto[f - 1]) <= 32:
        f -= 1
    return texto[i:f]


def trecho(linha, posicao, largura):
    return linha[posicao - 1:posicao - 1 + largura]


def informado(texto_aparado, zeros):
    return texto_aparado != '' and (zeros is None or texto_aparado != zeros)


class FalhaConversao(Exception):
    pass


def numero(texto, largura=None):
    """A number of a fixed-width field: digits, or any decimal number written with the workstation's separator (a
    comma here), which may not have more digits before it than the field has characters (`largura`)."""
    t = apara(texto)
    if re.fullmatch(r'[0-9]+', t):
        return int(t)
    if not re.fullmatch(r'[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?', t):
        raise FalhaConversao("'%s' não é um número válido" % t)
    v = float(t.replace(',', '.'))
    if largura is not None and abs(v) >= 10 ** largura:
        raise FalhaConversao("O número '%s' passa de %d dígitos antes da vírgula, o maior que o campo comporta."
                             % (t, largura))
    return v


def inteiro(texto):
    """A whole number: optional sign and decimal digits, trimmed of blanks."""
    t = apara(texto)
    if not re.fullmatch(r'[+-]?[0-9]+', t):
        raise FalhaConversao("'%s' não é um número inteiro válido" % t)
    return int(t)


def data_ddmmyyyy(texto):
    s = texto[0:2] + '/' + apara(texto[2:4]) + '/' + apara(texto[4:8])
    m = re.fullmatch(r'([0-9]{2})/([0-9]{2})/([0-9]{4})', s)
    try:
        if not m:
            raise ValueError
        d = datetime.date(int(m.group(3)), int(m.group(2)), int(m.group(1)))
    except ValueError:
        raise FalhaConversao("'%s' não é uma data válida" % s)
    return d.isoformat() + 'T00:00:00'


def cnpj_valido(doze):
    """The twelve first digits and the two check digits of the public mod-11 rule."""
    def dv(digitos, pesos):
        s = sum(int(d) * p for d, p in zip(digitos, pesos)) % 11
        return '0' if s < 2 else str(11 - s)
    d1 = dv(doze, [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    d2 = dv(doze + d1, [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    return doze + d1 + d2


# ---- The box ----


class Caixa:
    def __init__(self, **k):
        self.numero = k.get('numero', 1)                  # box number, ten digits
        self.produto = k.get('produto', 'A100')
        self.producao = k.get('producao', datetime.date(2026, 1, 5))
        self.validade = k.get('validade', datetime.date(2026, 7, 5))
        self.liquido = k.get('liquido', 53500)            # grams
        self.tara_interna = k.get('tara_interna', 100)
        self.tara_externa = k.get('tara_externa', 1000)
        self.bruto = k.get('bruto', self.liquido + self.tara_interna + self.tara_externa)
        self.pecas = k.get('pecas', 2)
        self.sif = k.get('sif', '1234')
        self.documento = k.get('documento', 4512)
        self.serie = k.get('serie', 1)
        self.pesagem = k.get('pesagem', 1)
        self.pallet = k.get('pallet')                     # None or (id, pallet, rack, strech, cantoneira)
        self.abate = k.get('abate', True)
        self.banda = k.get('banda', 1)
        self.sequencia_abate = k.get('sequencia_abate', 1)
        self.data_abate = k.get('data_abate', datetime.date(2026, 1, 3))
        self.especie = k.get('especie', 1)
        self.sexo = k.get('sexo', 'M')
        self.idade = k.get('idade', 3)
        self.dia = k.get('dia', 12345)
        self.registro = k.get('registro', 77)
        self.cnpj = k.get('cnpj', '11222333000181')
        self.campos = dict(k.get('campos', {}))          # {(posicao, largura): texto} written last

    @staticmethod
    def aleatoria(rnd, **k):
        producao = datetime.date(2025, 1, 1) + datetime.timedelta(days=rnd.randrange(0, 700))
        liquido = rnd.randrange(5000, 35000, 5)
        interna = rnd.choice([0, 100, 150, 250])
        externa = rnd.choice([0, 600, 1000, 1200])
        base = dict(produto='A100', producao=producao,
                    validade=producao + datetime.timedelta(days=rnd.choice([90, 180, 365])),
                    liquido=liquido, tara_interna=interna, tara_externa=externa,
                    bruto=liquido + interna + externa, pecas=rnd.randrange(1, 40),
                    sif=str(rnd.randrange(1, 9999)).rjust(4, '0'), documento=rnd.randrange(1, 999999999),
                    serie=rnd.randrange(0, 999), pesagem=rnd.randrange(1, 999999),
                    banda=rnd.choice([1, 2]), sequencia_abate=rnd.randrange(1, 9999),
                    data_abate=producao - datetime.timedelta(days=rnd.randrange(0, 3)),
                    especie=rnd.choice([1, 2]), sexo=rnd.choice('MF'), idade=3,
                    dia=rnd.randrange(1, 10 ** 15), registro=rnd.randrange(1, 999999999))
        if rnd.random() < 0.3:
            base['pallet'] = (rnd.randrange(1, 10 ** 12), rnd.choice([0, 250, 300]), rnd.choice([0, 40]),
                              rnd.choice([0, 2]), rnd.choice([0, 12]))
        base.update(k)
        return Caixa(**base)


def ddmmyyyy(d):
    return d.strftime('%d%m%Y')


def z(valor, largura):
    return str(valor).rjust(largura, '0')


def linha_447(c):
    """Every position of the 376/447 line; the fields the reader does not read carry their named fillers."""
    linha = [' '] * (447 if c.abate else 376)

    def poe(posicao, largura, texto):
        for i in range(largura):
            linha[posicao - 1 + i] = texto[i] if i < len(texto) else ' '

    poe(1, 3, '001')                                  # branch
    poe(4, 3, z(c.serie, 3))
    poe(7, 9, z(c.documento, 9))
    poe(16, 3, '001')                                 # item of the document
    poe(19, 6, z(c.pesagem, 6))
    poe(25, 12, '0' * 12)                             # branch, volume series and number
    poe(37, 12, c.produto)
    poe(49, 4, '0')                                   # product reference: "0" and three blanks
    poe(53, 8, ddmmyyyy(c.producao))
    poe(61, 8, ddmmyyyy(c.validade))
    poe(69, 8, ddmmyyyy(c.producao))                  # freezing date
    poe(85, 6, z(c.liquido, 6))
    poe(91, 6, z(c.tara_interna, 6))
    poe(97, 6, z(c.tara_externa, 6))
    poe(103, 1, 'B')
    poe(131, 10, '*')                                 # "*" and nine blanks
    poe(141, 3, '001')
    poe(144, 3, z(c.pecas, 3))
    poe(150, 6, z(c.bruto, 6))
    poe(156, 3, 'TMV')
    poe(159, 6, '144809')                             # time the volume was made
    poe(165, 10, '')                                  # filler
    poe(175, 6, z(c.pecas * 1000, 6))
    poe(182, 25, z(c.numero, 10))
    poe(207, 40, ('789' + z(c.numero, 10) + z(c.liquido, 6)).ljust(40))   # bar code
    poe(247, 14, z(c.numero, 14))
    poe(261, 60, 'UNIDADE DE PRODUCAO 1')
    poe(321, 8, ddmmyyyy(c.producao))                 # packing date
    poe(329, 4, c.sif)
    if c.pallet:
        poe(333, 20, z(c.pallet[0], 20))
        for i, t in enumerate(c.pallet[1:]):
            poe(353 + 6 * i, 6, z(t, 6))
    else:
        poe(333, 20, '0' * 20)
        for i in range(4):
            poe(353 + 6 * i, 6, '000000')
    if c.abate:
        poe(377, 1, str(c.banda))
        poe(378, 4, z(c.sequencia_abate, 4))
        poe(382, 8, ddmmyyyy(c.data_abate))
        poe(390, 9, z(c.especie, 9))
        poe(399, 1, c.sexo)
        poe(400, 9, z(c.idade, 9))
        poe(409, 16, z(c.dia, 16))
        poe(425, 9, z(c.registro, 9))
        poe(434, 14, c.cnpj)
    for (posicao, largura), texto in sorted(c.campos.items()):
        while len(linha) < posicao - 1 + largura:
            linha.append(' ')
        poe(posicao, largura, texto)
    return ''.join(linha)


# ---- Text of a file ----


def separa_linhas(texto):
    """Lines split at CRLF, LF and a lone CR; a final terminator starts no new line."""
    if texto == '':
        return []
    partes = re.split(r'\r\n|\n|\r', texto)
    if partes and partes[-1] == '' and re.search(r'(\r\n|\n|\r)$', texto):
        partes.pop()
    return partes


def decodifica(dados):
    """The text of a file: by its byte-order mark, otherwise UTF-8 when it is valid, otherwise Windows-1252."""
    if dados.startswith(b'\xef\xbb\xbf'):
        return dados[3:].decode('utf-8')
    if dados.startswith(b'\xff\xfe'):
        return dados[2:].decode('utf-16-le')
    try:
        return dados.decode('utf-8')
    except UnicodeDecodeError:
        return dados.decode('cp1252')


def codifica(linhas, fim='\r\n', final=True, codificacao='utf-8', bom=False, branca=False):
    texto = fim.join(linhas) + (fim if final and linhas else '')
    if branca:
        texto += fim
    if codificacao == 'utf-16-le':
        return b'\xff\xfe' + texto.encode('utf-16-le')
    dados = texto.encode(codificacao)
    return (b'\xef\xbb\xbf' + dados) if bom else dados


def texto_gravado(linhas):
    return ''.join(l + '\r\n' for l in linhas)


# ---- The database a case starts from ----


class Banco:
    """What the checks look up: the supplier's product codes, boxes of earlier imports, integration rows."""

    def __init__(self, chave, fornecedor_cnpj):
        self.chave = chave                    # the case's keys count up from here
        self.fornecedor = chave + 1
        self.outro_fornecedor = chave + 2
        self.cnpj = fornecedor_cnpj
        self.produtos = {}                    # supplier code -> [SEQUENCIAL_PRODUTO]
        self.caixas = []                      # (box, file name, status, supplier)
        self.integracao = {}                  # cnpj -> {'especies': set, 'idades': set}
        self.importacao = chave + 50
        self._proxima = 10

    def proxima(self):
        self._proxima += 1
        return self.chave + self._proxima

    def mapeia(self, codigo, vezes=1):
        for _ in range(vezes):
            self.produtos.setdefault(codigo, []).append(self.proxima())

    def caixa_anterior(self, caixa, status, mesmo_fornecedor=True, arquivo='ANTERIOR.TXT'):
        self.caixas.append((caixa, arquivo, status, self.fornecedor if mesmo_fornecedor else self.outro_fornecedor))

    def integra(self, cnpj, especies=(1, 2), idades=(3,)):
        self.integracao[cnpj] = {'especies': set(especies), 'idades': set(idades)}

    # The lookups as the 447 layout runs them.
    def caixa_447(self, caixa):
        for c, arquivo, status, _ in self.caixas:
            if c == caixa and status != 'C':
                return arquivo
        return None

    def fornecedor_integrado(self, cnpj):
        return cnpj in self.integracao and cnpj in (self.cnpj,)

    def sql(self, layout_sql=()):
        """The preconditions, every value a literal the generator wrote."""
        s = []
        for codigo, nome, cgc in ((self.fornecedor, 'FORNECEDOR DO CORPUS', self.cnpj),
                                  (self.outro_fornecedor, 'OUTRO FORNECEDOR', cnpj_valido(str(self.chave).rjust(12, '9')[-12:]))):
            s.append("insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) "
                     "values (%d, %d, '%s', 1, '%s')" % (codigo, codigo, nome, cgc))
            s.append("insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, "
                     "forma_recepcao_prod_mat, id_layout_arquivo_exp_rec) values (%d, %d, '%s', '%s', 1, null)"
                     % (codigo, codigo, nome, cgc))
        for codigo, seqs in self.produtos.items():
            for seq in seqs:
                s.append("insert into zorla_mat.material (codigo_material, descricao) values (%d, 'MATERIAL %d')"
                         % (seq, seq))
                s.append("insert into zorla_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                         "descricao, descricao_faturamento) values (%d, %d, %d, 'PRODUTO', 'PRODUTO')" % (seq, seq, seq))
                s.append("insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, "
                         "codigo_material_fornecedor) values (%d, %d, %s)" % (seq, self.fornecedor, literal(codigo)))
        for cnpj, i in self.integracao.items():
            fi = self.proxima()
            s.append("insert into zorla_ven.fornecedor_integracao (id_fornecedor_integracao, cnpj) values (%d, '%s')"
                     % (fi, cnpj))
            for e in sorted(i['especies']):
                s.append("insert into zorla_pec.especie_gado_integra (id_especie_gado_integra, "
                         "id_fornecedor_integracao, id_especie_gado_origem, id_especie_gado) values (%d, %d, %d, %d)"
                         % (self.proxima(), fi, e, e * 10))
            for e in sorted(i['idades']):
                s.append("insert into zorla_pec.idade_integra (id_idade_integra, id_fornecedor_integracao, "
                         "id_idade_origem, id_idade) values (%d, %d, %d, %d)" % (self.proxima(), fi, e, e * 10))
        s.extend(layout_sql)
        for caixa, arquivo, status, fornecedor in self.caixas:
            imp, arq = self.proxima(), self.proxima()
            s.append("insert into zorla_ven.importacao_produto (id_importacao_produto, data_criacao, usuario_criacao, "
                     "codigo_empresa, codigo_fornecedor, status, origem) values (%d, localtimestamp(0), current_user, "
                     "1, %d, '%s', 'R')" % (imp, fornecedor, status))
            s.append("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                     "id_importacao_produto, nome_arquivo, arquivo) values (%d, %d, '%s', 'X')" % (arq, imp, arquivo))
            s.append("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, "
                     "id_importacao_produto_arquivo, numero_caixa) values (%d, %d, %s)"
                     % (self.proxima(), arq, literal(caixa)))
        return s


def literal(texto):
    return "'" + texto.replace("'", "''") + "'"


# ---- Expected outcome ----


class Resultado:
    def __init__(self):
        self.inconsistencias = []   # [LINHA, POSICAO, CONTEUDO, ERRO]
        self.mensagens = []
        self.status = 'P'
        self.relatorio = False      # the inconsistency button enabled
        self.arquivo = None
        self.itens = []
        self.progresso = None       # the status texts, checked on a stored file
        self.mendas = []
        self.erro = None            # a refusal of the dispatch, before any reader

    def linha(self, linha, posicao, conteudo, erro):
        self.inconsistencias.append([linha, posicao[:10], conteudo[:30], erro])

    def falha(self, texto):
        self.mensagens.append(texto)
        self.status = 'D'

    def falha_servidor(self, padrao, exemplo):
        """A failure whose text carries the database server's own message: the message box is expected to
        match `padrao` as a whole; `exemplo` stands for it in the listing of message texts."""
        self.mensagens.append({'padrao': padrao, 'exemplo': exemplo})
        self.status = 'D'

    def json(self):
        d = {'inconsistencias': self.inconsistencias, 'mensagens': self.mensagens, 'status': self.status,
             'relatorio': self.relatorio, 'arquivo': self.arquivo, 'itens': self.itens}
        if self.progresso is not None:
            d['progresso'] = self.progresso
        if self.mendas:
            d['mendas'] = self.mendas
        if self.erro is not None:
            d['erro'] = self.erro
        return d


def extensao(nome):
    return os.path.splitext(nome)[1].upper()


# ---- The 376/447 layout ----

OBRIGATORIOS_447 = [
    (182, 25, '0000000000', '182 a 206', 'Número da Caixa não informado'),
    (53, 8, '00000000', '53 a 60', 'Data Produção não informado'),
    (37, 12, '000000000000', '37 a 48', 'Código do Produto não informado'),
    (85, 6, '000000', '85 a 90', 'Peso Líquido não informado'),
    (175, 6, '000000', '175 a 180', 'Quantidade não informada ou deve ser maior do que ZERO'),
    (61, 8, '00000000', '61 a 68', 'Data Validade não informada'),
    (7, 9, '000000000', '7 a 15', 'Número Documento não informado'),
    (4, 3, None, '4 a 6', 'Série Nota não informado'),
]

ABATE_447 = [
    (377, 1, '0', '377 a 377', 'Banda não informada'),
    (378, 4, '0000', '378 a 381', 'Sequência de Abate não informada'),
    (382, 8, '00000000', '382 a 389', 'Data de Abate não informada'),
    (390, 9, '000000000', '390 a 398', 'Id Espécie Animal não informado'),
    (399, 1, '0', '399 a 399', 'Sexo não informado'),
    (400, 9, '000000000', '400 a 408', 'Idade do Animal não informada'),
    (409, 16, '0' * 16, '409 a 424', 'D.I.A. do Animal não informado'),
    (425, 9, '000000000', '425 a 433', 'ID Registro Abate não informado'),
    (434, 14, '0' * 14, '434 a 447', 'CNPJ do Fornecedor não informado'),
]

# Item columns in the order the reader converts them: column, position, width, conversion, when.
COLUNAS_447 = [
    ('CODIGO_PRODUTO_ARQUIVO', 37, 12, 'texto', 'sempre'),
    ('SEQUENCIA_PESAGEM', 19, 6, 'numero', 'sempre'),
    ('NUMERO_CAIXA', 182, 25, 'texto', 'sempre'),
    ('DATA_PRODUCAO', 53, 8, 'data', 'sempre'),
    ('DATA_VALIDADE', 61, 8, 'data', 'sempre'),
    ('QUANTIDADE', 175, 6, 'milesimos', 'sempre'),
    ('PESO_BRUTO', 150, 6, 'milesimos', 'sempre'),
    ('PESO_LIQUIDO', 85, 6, 'milesimos', 'sempre'),
    ('TARA_INTERNA', 91, 6, 'milesimos', 'sempre'),
    ('TARA_EXTERNA', 97, 6, 'milesimos', 'sempre'),
    ('SERIE', 4, 3, 'numero', 'sempre'),
    ('NUMERO_DOCUMENTO', 7, 9, 'numero', 'sempre'),
    ('CODIGO_SIF', 329, 4, 'texto', 'sempre'),
    ('ID_PALLET', 333, 20, 'numero', 'pallet'),
    ('TARA_PALLET', 353, 6, 'numero', 'tara'),
    ('TARA_RACK', 359, 6, 'numero', 'tara'),
    ('TARA_STRECH', 365, 6, 'numero', 'tara'),
    ('TARA_CANTONEIRA', 371, 6, 'numero', 'tara'),
    ('BANDA', 377, 1, 'numero', 'abate'),
    ('SEQUENCIA_ABATE', 378, 4, 'numero', 'abate'),
    ('DATA_ABATE', 382, 8, 'data', 'abate'),
    ('ID_ESPECIE', 390, 9, 'numero', 'abate'),
    ('SEXO', 399, 1, 'texto', 'abate'),
    ('ID_IDADE', 400, 9, 'numero', 'abate'),
    ('DIA', 409, 16, 'texto', 'abate'),
    ('ID_REGISTRO_ABATE', 425, 9, 'numero', 'abate'),
    ('CNPJ_FORNECEDOR', 434, 14, 'texto', 'abate'),
]


def campo_informado(linha, posicao, largura, zeros):
    t = trecho(linha, posicao, largura)
    return t != '' and t != zeros


def conversao_447(mensagem, linha, posicao_texto):
    return mensagem + '\rLinha %d, posição %s' % (linha, posicao_texto)


def le_447(nome, dados, banco):
    r = Resultado()
    if extensao(nome) != '.TXT':
        r.falha(EXTENSAO)
        return r
    linhas = separa_linhas(decodifica(dados))
    if not linhas or em_branco(linhas):
        r.falha(VAZIO)
        return r
    # Pass 2, structure.
    for i, l in enumerate(linhas):
        n = i + 1
        if len(l) < 191:
            r.linha(n, '1 a 206', '', MINIMO)
            r.falha(MINIMO)
            return r
        if len(l) > 447:
            r.linha(n, '1 a 447', '', MAXIMO)
    # A key (box, product code, the slaughter block's CNPJ) holding a character nobody can see or type refuses
    # the file with its rows alone, before any lookup: the box and the code where they are informed, the CNPJ
    # where it changes from the line before.
    invisiveis = []
    anterior = None
    for i, l in enumerate(linhas):
        n = i + 1
        chaves = [(182, 25, '0000000000', '182 a 206'), (37, 12, '000000000000', '37 a 48')]
        for p, w, zeros, pos in chaves:
            t = apara(trecho(l, p, w))
            if informado(t, zeros) and invisivel(t):
                invisiveis.append((n, pos, mostra_invisiveis(t), texto_invisivel(t)))
        if len(l) == 447:
            cnpj = trecho(l, 434, 14)
            if cnpj != anterior and invisivel(cnpj):
                invisiveis.append((n, '434 a 447', mostra_invisiveis(apara(cnpj)), texto_invisivel(cnpj)))
            anterior = cnpj
    if invisiveis:
        for linha in invisiveis:
            r.linha(*linha)
        r.relatorio = True
        r.falha(INCONSISTENCIAS)
        return r
    # Pass 3, contents.
    ultimo_cnpj = ultima_especie = ultima_idade = None
    caixas = []
    for i, l in enumerate(linhas):
        n = i + 1
        c = lambda p, w: apara(trecho(l, p, w))  # noqa: E731
        try:
            for p, w, zeros, pos, msg in OBRIGATORIOS_447:
                if not informado(c(p, w), zeros):
                    r.linha(n, pos, c(p, w), msg)
            caixa = c(182, 25)
            if informado(caixa, '0000000000'):
                caixas.append((n, caixa))
                arquivo = banco.caixa_447(caixa)
                if arquivo is not None:
                    r.linha(n, '182 a 206', caixa, caixa_importada(caixa, arquivo))
            codigo = c(37, 12)
            if informado(codigo, '000000000000') and codigo not in banco.produtos:
                r.linha(n, '37 a 48', codigo, produto_nao_configurado(codigo, n))
            onde = '91 a 96'
            interna = numero(trecho(l, 91, 6), 6)
            onde = '97 a 102'
            externa = numero(trecho(l, 97, 6), 6)
            if interna + externa == 0:
                onde = '150 a 155'
                bruto = numero(trecho(l, 150, 6), 6)
                onde = '85 a 90'
                liquido = numero(trecho(l, 85, 6), 6)
                if bruto - liquido == 0 and c(150, 6) != c(85, 6):
                    r.linha(n, '91 a 96 e 97 a 102', c(91, 6) + 'e' + c(97, 6), TARA_ZERADA)
            if len(l) == 447:
                for p, w, zeros, pos, msg in ABATE_447:
                    if not informado(c(p, w), zeros):
                        r.linha(n, pos, c(p, w), msg)
                cnpj = trecho(l, 434, 14)
                if cnpj != ultimo_cnpj:
                    ultimo_cnpj = cnpj
                    if not banco.fornecedor_integrado(cnpj):
                        r.linha(n, '434 a 447', apara(cnpj), FORNECEDOR_INTEGRACAO)
                especie = trecho(l, 390, 9)
                if especie != ultima_especie:
                    ultima_especie = especie
                    onde = '390 a 398'
                    v = numero(especie, 9)
                    if not (banco.fornecedor_integrado(cnpj) and v in banco.integracao[cnpj]['especies']):
                        r.linha(n, '390 a 398', apara(especie), ESPECIE_INTEGRACAO)
                idade = trecho(l, 400, 9)
                if idade != ultima_idade:
                    ultima_idade = idade
                    onde = '400 a 408'
                    v = numero(idade, 9)
                    if not (banco.fornecedor_integrado(cnpj) and v in banco.integracao[cnpj]['idades']):
                        r.linha(n, '400 a 408', apara(idade), IDADE_INTEGRACAO)
        except FalhaConversao as e:
            r.falha(conversao_447(str(e), n, onde))
            r.mendas.append(MENDA_POSICAO)
            return r
    repetidas(r, caixas, '182 a 206')
    if r.inconsistencias:
        r.relatorio = True
        r.falha(INCONSISTENCIAS)
        return r
    # Pass 4, the items.
    itens = []
    for i, l in enumerate(linhas):
        n = i + 1
        abate = len(l) == 447
        pallet = campo_informado(l, 333, 20, '0' * 20)
        item = {'SEQUENCIAL_PRODUTO': banco.produtos[apara(trecho(l, 37, 12))][0]}
        for coluna, p, w, conv, quando in COLUNAS_447:
            aplica = (quando == 'sempre' or (quando == 'abate' and abate) or (quando == 'pallet' and pallet)
                      or (quando == 'tara' and pallet and campo_informado(l, p, w, '000000')))
            if not aplica:
                item[coluna] = None
                continue
            t = trecho(l, p, w)
            try:
                if conv == 'texto':
                    item[coluna] = apara(t) or None
                elif conv == 'data':
                    item[coluna] = data_ddmmyyyy(t)
                elif conv == 'numero':
                    item[coluna] = numero(t, w)
                else:
                    item[coluna] = numero(t, w) / 1000.0
            except FalhaConversao as e:
                r.falha(conversao_447(str(e), n, '%d a %d' % (p, p + w - 1)))
                r.mendas.append(MENDA_POSICAO)
                return r
        item['TARA_TOTAL'] = (numero(trecho(l, 91, 6)) + numero(trecho(l, 97, 6))) / 1000.0
        if len(banco.produtos[apara(trecho(l, 37, 12))]) > 1:
            item['SEQUENCIAL_PRODUTO'] = {'umDe': banco.produtos[apara(trecho(l, 37, 12))]}
        itens.append(item)
    r.itens = itens
    r.arquivo = {'nome': nome, 'texto': texto_gravado(linhas), 'layout': 1}
    r.progresso = [ESTRUTURA, CONTEUDO, IMPORTANDO, CONCLUIDA]
    return r


# ---- The 218 and 251 layouts ----

def ruido(rnd, largura):
    """Seeded noise for the stretches the layout does not describe: a reader that reads them is caught."""
    return ''.join(rnd.choice('ABCXYZ0123456789 -*/') for _ in range(largura))


def linha_218(c, rnd, comprimento=218):
    l = list(ruido(rnd, max(comprimento, 188)))

    def poe(p, w, t):
        for i in range(w):
            l[p - 1 + i] = t[i] if i < len(t) else ' '
    poe(5, 10, z(c.numero, 10))
    poe(19, 21, ('789' + z(c.numero, 10)).ljust(21, '0'))
    poe(48, 5, c.produto.rjust(5, '0')[:5])
    poe(103, 40, 'COXAO MOLE BOVINO RESFRIADO')
    poe(158, 5, z(c.liquido, 5))
    poe(168, 5, z(c.bruto, 5))
    poe(173, 8, ddmmyyyy(c.producao))
    poe(181, 8, ddmmyyyy(c.validade))
    for (p, w), t in c.campos.items():
        poe(p, w, t)
    return ''.join(l)[:comprimento]


def linha_251(c, rnd):
    l = list(ruido(rnd, 251))
    l[0] = l[-1] = 'N'   # no blank at the ends: the structure trims them

    def poe(p, w, t):
        for i in range(w):
            l[p - 1 + i] = t[i] if i < len(t) else ' '
    poe(4, 3, z(c.serie, 3))
    poe(7, 6, z(c.documento % 1000000, 6))
    poe(34, 12, c.produto)
    poe(50, 8, ddmmyyyy(c.producao))
    poe(58, 8, ddmmyyyy(c.validade))
    poe(82, 6, z(c.liquido, 6))
    poe(88, 6, z(c.tara_interna, 6))
    poe(94, 6, z(c.tara_externa, 6))
    poe(138, 3, z(c.pecas, 3))
    poe(179, 25, z(c.numero, 25))
    for (p, w), t in c.campos.items():
        poe(p, w, t)
    return ''.join(l)


def linha_csv(c):
    return ';'.join(['%010d' % c.numero, c.produto, ddmmyyyy(c.producao), ddmmyyyy(c.validade),
                     ('%.3f' % (c.liquido / 1000.0)).replace('.', ','), ('%.3f' % (c.tara_interna / 1000.0)).replace('.', ','),
                     ('%.3f' % (c.tara_externa / 1000.0)).replace('.', ','), ('%.3f' % (c.bruto / 1000.0)).replace('.', ','),
                     str(c.pecas), c.sif])


def mapeado(r, banco, n, codigo, posicao):
    if codigo not in banco.produtos:
        r.linha(n, posicao, codigo, produto_nao_configurado(codigo, n))


def le_fixa_curta(layout, nome, dados, banco, contexto):
    """The 218 and 251 readers, from their tables."""
    r = Resultado()
    if extensao(nome) != '.TXT':
        r.falha(EXTENSAO)
        return r
    linhas = separa_linhas(decodifica(dados))
    if not linhas or em_branco(linhas):
        r.falha(VAZIO)
        return r
    for i, l in enumerate(linhas):
        n = i + 1
        if layout == '218' and len(l) < 218:
            r.linha(n, '1 a 218', '', MINIMO)
            r.falha(MINIMO)
            return r
        if layout == '251' and len(apara(l)) != 251:
            t = MINIMO if len(apara(l)) < 251 else 'Excedeu a quantidade máxima de caracteres permitidos.'
            r.linha(n, '1 a 251', '', t)
            r.falha(t)
            return r
    caixas = []
    for i, l in enumerate(linhas):
        n = i + 1
        c = lambda p, w: apara(trecho(l, p, w))  # noqa: E731
        try:
            if layout == '218':
                regras = [(5, 10, '0000000000', '5 a 14', 'Código de Barras (Número da Caixa) não informado'),
                          (173, 8, '00000000', '173 a 180', 'Data de Fabricação (Produção) não informada'),
                          (48, 5, '00000', '48 a 52', 'Código do Produto não informado'),
                          (158, 5, '00000', '158 a 162', 'Peso Líquido não informado'),
                          (168, 5, '00000', '168 a 172', 'Peso Bruto não informado'),
                          None,
                          (181, 8, '00000000', '181 a 188', 'Data Validade não informada')]
                for regra in regras:
                    if regra is None:
                        onde = '158 a 162'
                        liquido = inteiro(trecho(l, 158, 5)) / 1000.0 if informado(c(158, 5), '00000') else 0
                        onde = '168 a 172'
                        bruto = inteiro(trecho(l, 168, 5)) / 1000.0 if c(168, 5) != '' else 0
                        if (liquido > 0 or bruto > 0) and liquido > bruto:
                            r.linha(n, '158 a 162 e 168 a 172', c(168, 5), 'Peso Liquido maior que o Peso Bruto')
                        continue
                    p, w, zeros, pos, msg = regra
                    if not informado(c(p, w), zeros):
                        r.linha(n, pos, c(p, w), msg)
                caixa = c(5, 10)
                if informado(caixa, '0000000000'):
                    caixas.append((n, caixa))
                if informado(caixa, '0000000000') and banco.caixa_447(caixa) is not None:
                    r.linha(n, '5 a 14', caixa, caixa_importada(caixa, banco.caixa_447(caixa)))
                if informado(c(48, 5), '00000'):
                    mapeado(r, banco, n, c(48, 5), '48 a 52')
            else:
                for p, w, zeros, pos, msg in [
                        (179, 25, '000000000000', '179 a 203', 'Número da Caixa não informado'),
                        (50, 8, '00000000', '50 a 57', 'Data Produção não informado'),
                        (34, 12, '000000000000', '34 a 45', 'Código do Produto não informado'),
                        (82, 6, '000000', '82 a 87', 'Peso Líquido não informado'),
                        (138, 3, '000', '138 a 140', 'Quantidade não informada ou deve ser maior do que ZERO'),
                        (58, 8, '00000000', '58 a 65', 'Data Validade não informada'),
                        (7, 6, '000000', '7 a 12', 'Número Documento não informado'),
                        (4, 3, None, '4 a 6', 'Série Nota não informado')]:
                    if not informado(c(p, w), zeros):
                        r.linha(n, pos, c(p, w), msg)
                caixa = c(179, 25)
                if informado(caixa, '000000000000'):
                    sem_zeros = caixa.lstrip('0') or caixa
                    caixas.append((n, sem_zeros))
                    if banco.caixa_447(sem_zeros) is not None:
                        r.linha(n, '179 a 203', caixa, caixa_importada(caixa, banco.caixa_447(sem_zeros)))
                if informado(c(34, 12), '000000000000'):
                    mapeado(r, banco, n, c(34, 12), '34 a 45')
                tara = 0
                if informado(c(88, 6), '000000') or informado(c(94, 6), '000000'):
                    onde = '88 a 93'
                    a = numero(trecho(l, 88, 6), 6)
                    onde = '94 a 99'
                    tara = (a + numero(trecho(l, 94, 6), 6)) / 1000.0
                if tara == 0 and informado(c(82, 6), '000000'):
                    onde = '82 a 87'
                    tara = numero(trecho(l, 82, 6), 6) / 1000.0
                if tara == 0:
                    r.linha(n, '88 a 93 e 94 a 99', c(88, 6) + 'e' + c(94, 6), TARA_ZERADA)
        except FalhaConversao as e:
            r.falha(conversao_447(str(e), n, onde))
            r.mendas.append(MENDA_POSICAO)
            return r
    repetidas(r, caixas, '5 a 14' if layout == '218' else '179 a 203')
    if r.inconsistencias:
        r.relatorio = True
        r.falha(INCONSISTENCIAS)
        return r
    itens = []
    for i, l in enumerate(linhas):
        n = i + 1

        def num(p, w):
            try:
                return numero(trecho(l, p, w), w)
            except FalhaConversao as e:
                raise FalhaConversao(conversao_447(str(e), n, '%d a %d' % (p, p + w - 1)))

        def data(p):
            try:
                return data_ddmmyyyy(trecho(l, p, 8))
            except FalhaConversao as e:
                raise FalhaConversao(conversao_447(str(e), n, '%d a %d' % (p, p + 7)))
        try:
            if layout == '218':
                producao, validade = data(173), data(181)
                liq, bru = num(158, 5), num(168, 5)
                item = {'CODIGO_PRODUTO_ARQUIVO': apara(trecho(l, 48, 5)), 'SEQUENCIA_PESAGEM': n,
                        'NUMERO_CAIXA': apara(trecho(l, 5, 10)), 'DATA_PRODUCAO': producao,
                        'DATA_VALIDADE': validade, 'QUANTIDADE': 1,
                        'PESO_LIQUIDO': liq / 1000.0, 'PESO_BRUTO': bru / 1000.0, 'TARA_INTERNA': 0,
                        'TARA_EXTERNA': (bru - liq) / 1000.0, 'TARA_TOTAL': (bru - liq) / 1000.0,
                        'SERIE': contexto['serie'], 'NUMERO_DOCUMENTO': contexto['documento']}
            else:
                producao, validade = data(50), data(58)
                quantidade, liquido = num(138, 3), num(82, 6)
                ti, te = num(88, 6), num(94, 6)
                item = {'CODIGO_PRODUTO_ARQUIVO': apara(trecho(l, 34, 12)),
                        'NUMERO_CAIXA': apara(trecho(l, 179, 25)).lstrip('0') or apara(trecho(l, 179, 25)),
                        'DATA_PRODUCAO': producao, 'DATA_VALIDADE': validade, 'QUANTIDADE': quantidade / 1000.0,
                        'PESO_LIQUIDO': liquido / 1000.0, 'TARA_INTERNA': ti / 1000.0,
                        'TARA_EXTERNA': te / 1000.0, 'TARA_TOTAL': (ti + te) / 1000.0,
                        'SERIE': num(4, 3), 'NUMERO_DOCUMENTO': num(7, 6),
                        'PESO_BRUTO': None, 'SEQUENCIA_PESAGEM': None}
        except FalhaConversao as e:
            r.falha(str(e))
            r.mendas.append(MENDA_POSICAO)
            return r
        for col in ('CODIGO_SIF', 'ID_PALLET', 'TARA_PALLET', 'BANDA', 'CNPJ_FORNECEDOR'):
            item[col] = None
        seqs = banco.produtos[item['CODIGO_PRODUTO_ARQUIVO']]
        item['SEQUENCIAL_PRODUTO'] = seqs[0] if len(seqs) == 1 else {'umDe': seqs}
        itens.append(item)
    r.itens = itens
    r.arquivo = {'nome': nome, 'texto': texto_gravado(linhas), 'layout': 3 if layout == '218' else 4}
    r.progresso = [ESTRUTURA, CONTEUDO, IMPORTANDO, CONCLUIDA]
    return r


def campo_csv(linha, indice):
    """RetornaCampoCSV: field index + 1, cut as RetornaCampoDelimitado cuts it; an empty field is an empty
    text (not the delimiter itself before it, which an earlier reading gave)."""
    partes = linha.split(';')
    n = indice + 1 if 0 <= indice <= 9 else 1
    if n > len(partes):
        return partes[-1]
    return partes[n - 1]


def numero_csv(texto, linha, rotulo):
    """A decimal number written with the workstation's separator (a comma here), trimmed; a failure names
    the line as the rows number it (from 0) and the field's label."""
    t = apara(texto)
    if not re.fullmatch(r'[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?', t):
        raise FalhaConversao(conversao_447("'%s' não é um número válido" % t, linha, rotulo))
    return float(t.replace(',', '.'))


def data_csv(texto, linha, rotulo):
    """A DDMMYYYY date; a failure quotes the field as written (trimmed), not the text cut from it."""
    try:
        return data_ddmmyyyy(texto)
    except FalhaConversao:
        raise FalhaConversao(conversao_447("'%s' não é uma data válida" % apara(texto), linha, rotulo))


INTERNA_CSV = 'Emb. Primária'
EXTERNA_CSV = 'Emb. Secundária'


def le_csv(nome, dados, banco):
    """The built-in semicolon layout, from its table."""
    r = Resultado()
    if extensao(nome) != '.CSV':
        r.falha(EXTENSAO)
        return r
    linhas = separa_linhas(decodifica(dados))
    if not linhas or em_branco(linhas):
        r.falha(VAZIO)
        return r
    for i, l in enumerate(linhas):
        k = l.count(';')
        if k == 0:
            caixa = 'Layout fora do Padrão. Náo encontrado Delimitador ";" '
            r.linha(i, 'Padrão', '', ' ' + caixa)
        elif k < 9:
            caixa = 'Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9)'
            r.linha(i, 'Padrão', '', ' ' + caixa + ' ')
        elif k > 9:
            caixa = 'Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (9) '
            r.linha(i, 'Padrão', '', ' ' + caixa)
        else:
            continue
        r.falha(caixa)
        return r
    rotulos = [(0, '0000000000', 'Número Caixa', 'Número da Caixa não informado'),
               (1, '000000000000', 'Cód. Produto', 'Código do Produto não informado'),
               (2, '00000000', 'Data Produção', 'Data Produção não informado'),
               (3, '00000000', 'Data Validade', 'Data Validade não informada'),
               (4, '000000', 'Peso Líquido', 'Peso Líquido não informado'),
               (7, '000000', 'Peso Bruto', 'Peso Bruto não informado'),
               (8, '000000', 'Quantidade Peças', 'Quantidade não informada ou deve ser maior do que ZERO')]
    caixas = []
    for i, l in enumerate(linhas):
        f = [campo_csv(l, k) for k in range(10)]
        if '' in f[:9] and MENDA_CAIXA_VAZIA_CSV not in r.mendas:
            r.mendas.append(MENDA_CAIXA_VAZIA_CSV)
        for k, zeros, pos, msg in rotulos:
            if not informado(apara(f[k]), zeros):
                r.linha(i, pos, apara(f[k]), msg)
        # Once the table's checks are done, the lookups: the box, then the product.
        caixa = apara(f[0])
        if informado(caixa, '0000000000'):
            caixas.append((i, caixa))
        if informado(caixa, '0000000000') and banco.caixa_447(caixa) is not None:
            r.linha(i, 'Número Caixa', caixa, caixa_importada(caixa, banco.caixa_447(caixa)))
        if informado(apara(f[1]), '000000000000'):
            mapeado(r, banco, i, apara(f[1]), 'Cód. Produto')
        try:
            if numero_csv(f[5], i, INTERNA_CSV) + numero_csv(f[6], i, EXTERNA_CSV) == 0:
                numero_csv(f[7], i, 'Peso Bruto')
                numero_csv(f[4], i, 'Peso Líquido')
        except FalhaConversao as e:
            r.falha(str(e))
            r.mendas += [MENDA_POSICAO, MENDA_ROTULO_CSV]
            return r
    repetidas(r, caixas, 'Número Caixa')
    if r.inconsistencias:
        r.relatorio = True
        r.falha(INCONSISTENCIAS)
        return r
    itens = []
    for i, l in enumerate(linhas):
        f = [campo_csv(l, k) for k in range(10)]
        try:
            # Converted in the order of the item table: the dates, then quantity, gross, net and the tares.
            item = {'CODIGO_PRODUTO_ARQUIVO': apara(f[1]), 'SEQUENCIA_PESAGEM': None, 'NUMERO_CAIXA': apara(f[0]),
                    'DATA_PRODUCAO': data_csv(f[2], i, 'Data Produção'),
                    'DATA_VALIDADE': data_csv(f[3], i, 'Data Validade'),
                    'QUANTIDADE': numero_csv(f[8], i, 'Quantidade Peças'),
                    'PESO_BRUTO': numero_csv(f[7], i, 'Peso Bruto'),
                    'PESO_LIQUIDO': numero_csv(f[4], i, 'Peso Líquido'),
                    'TARA_INTERNA': numero_csv(f[5], i, INTERNA_CSV),
                    'TARA_EXTERNA': numero_csv(f[6], i, EXTERNA_CSV),
                    'SERIE': None, 'NUMERO_DOCUMENTO': None, 'CODIGO_SIF': apara(f[9]) or None}
            item['TARA_TOTAL'] = item['TARA_INTERNA'] + item['TARA_EXTERNA']
        except FalhaConversao as e:
            r.falha(str(e))
            r.mendas += [MENDA_POSICAO, MENDA_ROTULO_CSV]
            return r
        # A text the item's column cannot hold: the item is refused at its line and column, before any write.
        longo = [k for k in ('CODIGO_PRODUTO_ARQUIVO', 'NUMERO_CAIXA', 'CODIGO_SIF')
                 if item[k] is not None and len(item[k]) > LARGURA_TEXTO]
        if longo:
            r.falha(FALHA_ITENS + '\rErro: O valor tem %d caracteres e a coluna aceita no máximo %d.\rLinha %d, '
                    'campo %s\r' % (len(item[longo[0]]), LARGURA_TEXTO, i, longo[0]) + CANCELADO)
            return r
        seqs = banco.produtos[item['CODIGO_PRODUTO_ARQUIVO']]
        item['SEQUENCIAL_PRODUTO'] = seqs[0] if len(seqs) == 1 else {'umDe': seqs}
        itens.append(item)
    r.itens = itens
    r.arquivo = {'nome': nome, 'texto': texto_gravado(linhas), 'layout': 2}
    r.progresso = [ESTRUTURA, CONTEUDO, IMPORTANDO, CONCLUIDA]
    return r
