"""User-defined layouts (formats T, P, E, F and J): the field list, the conversions, the content check and the
expected reading of each format, from the field-name table and the readers' rules."""

import datetime
import decimal
import json
import re

import modelo
from modelo import Resultado

# The table of names: a layout field's name and the item column it leads to (None: read and dropped).
TABELA = {
    'NUMERO_CAIXA': 'NUMERO_CAIXA', 'CODIGO_PRODUTO': 'CODIGO_PRODUTO_ARQUIVO', 'PESO_BRUTO': 'PESO_BRUTO',
    'PESO': 'PESO_LIQUIDO', 'TARA_CAIXA': 'TARA_EXTERNA', 'TARA_EMBALAGEM': 'TARA_INTERNA', 'TARA_TOTAL': 'TARA_TOTAL',
    'DATA_PRODUCAO': 'DATA_PRODUCAO', 'DATA_VALIDADE': 'DATA_VALIDADE', 'CODIGO_SIF': 'CODIGO_SIF',
    'ID_PALLET': 'ID_PALLET', 'DATA_ABATE': 'DATA_ABATE', 'NUMERO_DOCUMENTO': 'NUMERO_DOCUMENTO', 'SEXO': 'SEXO',
    'SERIE_DOCUMENTO': 'SERIE', 'QTDE_PC_CX': 'QUANTIDADE', 'TARA_PALLET': 'TARA_PALLET', 'TARA_RACK': 'TARA_RACK',
    'TARA_STRECH': 'TARA_STRECH', 'TARA_CANTONEIRA': 'TARA_CANTONEIRA', 'BANDA': 'BANDA',
    'SEQUENCIA_ABATE': 'SEQUENCIA_ABATE', 'ID_ESPECIE_ANIMAL': 'ID_ESPECIE', 'ID_IDADE_ANIMAL': 'ID_IDADE',
    'DIA': 'DIA', 'ID_REGISTRO_ABATE': 'ID_REGISTRO_ABATE', 'CNPJ_FORNECEDOR': 'CNPJ_FORNECEDOR',
    'TARA_INTERNA': 'TARA_INTERNA', 'TARA_EXTERNA': 'TARA_EXTERNA', 'UNIDADE_MEDIDA': 'UNIDADE_MEDIDA',
}
for _n in ('SEQUENCIAL_PEDIDO', 'DESCRICAO', 'CODIGO_RASTREABILIDADE', 'CODIGO_FILIAL', 'NUMERO_ITEM_DOCUMENTO',
           'REFERENCIA_PRODUTO', 'DATA_CONGELAMENTO', 'BRANCOS', 'QUANTIDADE_DENTRO_EMBALAGEM',
           'QUANTIDADE_INTERNA_VOLUME', 'TMV', 'HORA_GERACAO_VOLUME', 'FILIAL_SERIE_NUMERO_VOLUME', 'UNIDADE_PRODUCAO',
           'DATA_EMBALAGEM', 'ASTERISCOS', 'CODIGO_BARRAS_REDUZIDO', 'CODIGO_BARRAS_NORMAL', 'SEQUENCIAL', 'SITUACAO',
           'ZEROS', 'TEXTO_FIXO'):
    TABELA[_n] = None
assert len(TABELA) == 52

# Item columns of numbers and of dates; the others hold text.
NUMERICAS = {'SEQUENCIAL_PRODUTO', 'SEQUENCIA_PESAGEM', 'QUANTIDADE', 'PESO_BRUTO', 'PESO_LIQUIDO', 'TARA_INTERNA',
             'TARA_EXTERNA', 'TARA_TOTAL', 'SERIE', 'NUMERO_DOCUMENTO', 'SEQUENCIA_ABATE', 'ID_ESPECIE', 'ID_IDADE',
             'ID_REGISTRO_ABATE', 'ID_PALLET', 'TARA_PALLET', 'TARA_RACK', 'TARA_STRECH', 'TARA_CANTONEIRA'}
DATAS = {'DATA_PRODUCAO', 'DATA_VALIDADE', 'DATA_ABATE'}
COLUNAS_ITEM = sorted(set(v for v in TABELA.values() if v))

# The content check: column, zeros text, position text, message.
CHECAGEM = {
    'NUMERO_CAIXA': ('0000000000', 'Número Caixa', 'Número da Caixa não informado'),
    'CODIGO_PRODUTO_ARQUIVO': ('000000000000', 'Cód. Produto', 'Código do Produto não informado'),
    'DATA_PRODUCAO': ('00000000', 'Data Produção', 'Data Produção não informado'),
    'DATA_VALIDADE': ('00000000', 'Data Validade', 'Data Validade não informada'),
    'PESO_LIQUIDO': ('000000', 'Peso Líquido', 'Peso Líquido não informado'),
    'PESO_BRUTO': ('000000', 'Peso Bruto', 'Peso Bruto não informado'),
    'QUANTIDADE': ('000000', 'Quantidade Peças', 'Quantidade não informada ou deve ser maior do que ZERO'),
}

INCONSISTENCIAS = 'Existem inconsistências no arquivo.\rProcessamento Cancelado !'
FALHA_LINHA = 'Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!'
SEM_DELIMITADOR = 'Layout fora do Padrão. Náo encontrado Delimitador "%s"'
MENOS_DELIMITADORES = 'Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (%d)'
MAIS_DELIMITADORES = 'Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (%d)'
PARES = 'Layout fora do Padrão. Quantidade de Campos Fora do Layout'
DUPLICADO = 'Campo %s está duplicado! Verifique o Layout de Importação!'
NAO_LISTA = 'ATENÇÃO! O arquivo JSON deve conter uma lista de objetos. Por favor verifique.'
SEM_LEITURA = 'ATENÇÃO! O formato do layout informado não possui leitura de arquivo. Por favor verifique.'

NAO_JSON = 'ATENÇÃO! O arquivo não contém um JSON válido (linha %d, coluna %d). Por favor verifique.'

# The mends and open texts of the readers' issues that the expected outcome carries.
MENDA_LUGAR = {'T': 33, 'P': 33, 'E': 33, 'F': 34, 'J': 34}
NOTA_LUGAR = 'a line failure names its line (or object) and layout field after the failure text'
NOTA_NAO_JSON = 'the text of a file that does not parse, which the layout leaves open'


class Campo:
    def __init__(self, nome, mascara):
        self.nome = nome
        self.mascara = mascara
        self.coluna = TABELA.get(nome)
        resto = re.sub('[0-9]', '', mascara)
        if resto in ('.', ','):
            self.tipo = 'REAL'
        elif 'Y' in resto:
            self.tipo = 'DATA'
        else:
            self.tipo = 'STRING'
        if 'HH24' in mascara:
            self.tamanho = self.qtde_fixo = 8 if ':' in mascara else 6
        else:
            self.tamanho = len(mascara)
            self.qtde_fixo = len(mascara.replace(',', '').replace('.', ''))


def lista_campos(campos):
    """The field list: only names of the table, in order."""
    return [Campo(n, m) for n, m in campos if n in TABELA]


def layout_sql(banco, formato, campos, descricao=None, uso_interno=0):
    idl = banco.chave + 80
    s = ["insert into zorla_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, expedicao, recepcao, "
         "formato, ativo, uso_interno) values (%d, %s, 0, 1, '%s', 1, %d)"
         % (idl, modelo.literal(descricao or 'LAYOUT DO CORPUS %d' % idl), formato, uso_interno)]
    for i, (n, m) in enumerate(campos):
        s.append("insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, "
                 "campo, formato, ordem) values (%d, %d, %s, %s, %d)"
                 % (banco.chave + 81 + i, idl, modelo.literal(n), modelo.literal(m), i + 1))
    return idl, s


# ---- Conversions ----

ELEMENTOS = re.compile(r'DD|MM|YYYY|.', re.S)


def converte_data(valor, mascara):
    """A date under a mask of DD, MM, YYYY and punctuation, for the values the generator writes."""
    erro = modelo.FalhaConversao("'%s' não é uma data válida para a máscara '%s'" % (valor, mascara))
    padrao, ordem = '', []
    for e in ELEMENTOS.findall(mascara):
        if e in ('DD', 'MM'):
            padrao += '([0-9]{2})'
            ordem.append(e)
        elif e == 'YYYY':
            padrao += '([0-9]{4})'
            ordem.append(e)
        else:
            padrao += re.escape(e)
    m = re.fullmatch(padrao, valor)
    if not m:
        raise erro
    partes = dict(zip(ordem, (int(x) for x in m.groups())))
    try:
        return datetime.date(partes['YYYY'], partes['MM'], partes['DD'])
    except ValueError:
        raise erro


def numero_decimal(texto):
    t = modelo.apara(texto)
    if not re.fullmatch(r'[+-]?[0-9]+(,[0-9]+)?', t):
        raise modelo.FalhaConversao("'%s' não é um número válido" % t)
    return float(t.replace(',', '.'))


def texto_numero(v):
    return ('%.10f' % v).rstrip('0').rstrip('.') if v != int(v) else str(int(v))


def converte(campo, valor):
    """(text held in the row, value stored). An empty or blank date or number is not informed: ('', None)."""
    if campo.tipo in ('DATA', 'REAL') and modelo.apara(valor) == '':
        return '', None
    if campo.tipo == 'DATA':
        d = converte_data(valor, campo.mascara)
        return d.strftime('%d/%m/%Y'), d.isoformat() + 'T00:00:00'
    if campo.tipo == 'REAL' and '.' not in campo.mascara:
        v = numero_decimal(valor) * 0.01
        return texto_numero(v), v
    if campo.tipo == 'REAL':
        t = valor.replace(',', '.')
        return t, float(t)
    return valor, valor


def guardado(coluna, tipo, texto, valor):
    """The value an item column ends up with; an empty text none."""
    if texto == '':
        return None
    if tipo in ('DATA', 'REAL'):
        return valor
    if coluna in NUMERICAS:
        return float(texto)
    if coluna in DATAS:
        raise ValueError('a text in a date column')
    return texto if texto != '' else None


# ---- The reading ----


CURTA = 'A linha tem %d caracteres e termina antes do campo %s, que começa na posição %d.'


def le(formato, nome, dados, banco, campos, id_layout):
    """formato: T, P, E (delimited), F (fixed width) or J (JSON)."""
    r = Resultado()
    lista = lista_campos(campos)
    json_ = formato == 'J'
    if json_:
        ext = '.JSON'
    elif formato == 'E':
        ext = '.CSV'
    else:
        ext = '.TXT'
    if modelo.extensao(nome) != ext:
        r.falha(modelo.EXTENSAO)
        return r
    texto = modelo.decodifica(dados)
    linhas = modelo.separa_linhas(texto)
    # A file of blank lines only (for JSON, of its blanks only) holds no item.
    if not linhas or (texto.strip(' \t\r\n') == '' if json_ else modelo.em_branco(linhas)):
        r.falha(modelo.VAZIO)
        return r
    registros = []
    if json_:
        try:
            doc = json.loads(texto, object_pairs_hook=list)
        except json.JSONDecodeError as e:
            r.mendas.append({'issue': 34, 'nota': NOTA_NAO_JSON})
            r.falha(NAO_JSON % (e.lineno, e.colno))
            return r
        if not isinstance(doc, list) or any(not isinstance(o, list) for o in doc):
            r.falha(NAO_LISTA)
            return r
        for i, o in enumerate(doc):
            if len(o) != len(lista):
                r.linha(i + 1, 'Padrão', '', ' ' + PARES + ' ')
                r.falha(PARES + '.')
                return r
        if not doc:
            r.falha(modelo.VAZIO)
            return r
        for c in lista:
            if c.coluna and sum(1 for d in lista if d.nome == c.nome) > 1:
                r.falha(DUPLICADO % c.coluna)
                return r
        for o in doc:
            registros.append([texto_json(v) for _, v in o])
    elif formato in 'TPE':
        d = ',' if formato == 'T' else ';'
        J = len(lista) - 1
        for i, l in enumerate(linhas):
            n = l.count(d)
            if n == 0:
                t = SEM_DELIMITADOR % d
            elif n < J:
                t = MENOS_DELIMITADORES % J
            elif n > J:
                t = MAIS_DELIMITADORES % J
            else:
                continue
            r.linha(i, 'Padrão', '', ' ' + t + ' ')
            r.falha(t)
            return r
        for l in linhas:
            registros.append(corta_delimitada(l, d, len(lista)))
    else:
        # The structure: a line that ends before a field whose value is stored stops the reading, that field named.
        for i, l in enumerate(linhas):
            posicao = 1
            for c in lista:
                if c.coluna and posicao > len(l):
                    t = CURTA % (len(l), c.nome, posicao)
                    r.linha(i, c.nome, '', t)
                    r.falha(t)
                    return r
                w = l[posicao - 1:posicao - 1 + c.tamanho]
                posicao += c.tamanho if c.tipo == 'REAL' and (',' in w or '.' in w) else c.qtde_fixo
        registros = None   # the fixed-width values depend on the field kinds: cut field by field below
    # The item columns: never two fields on one.
    vistas = set()
    for c in lista:
        if c.coluna:
            if c.coluna in vistas:
                r.falha(DUPLICADO % c.coluna)
                return r
            vistas.add(c.coluna)
    largura = 70 if json_ else 60
    tem_produto = any(c.coluna == 'CODIGO_PRODUTO_ARQUIVO' for c in lista)
    itens = []
    caixas = []   # (line, box) of every informed box, for the boxes standing again
    total = len(registros) if registros is not None else len(linhas)
    for i in range(total):
        n = i + 1 if json_ else i
        item = {}
        posicao = [1]   # the fixed-width reader's position in the line, from 1
        for k, c in enumerate(lista):
            try:
                if formato == 'F':
                    valor = fixo_proximo(linhas[i], c, posicao)
                else:
                    valor = registros[i][k]
                if not c.coluna:
                    continue
                if formato == 'F' and c.tipo == 'REAL':
                    texto_c, v = (valor, float(valor)) if valor != '' else ('', None)
                else:
                    texto_c, v = converte(c, valor)
            except modelo.FalhaConversao as e:
                lugar = ('\rObjeto %d, campo %s' if json_ else '\rLinha %d, campo %s') % (n, c.nome)
                r.mendas.append({'issue': MENDA_LUGAR[formato], 'nota': NOTA_LUGAR})
                if json_:
                    r.falha(str(e) + lugar)
                else:
                    r.falha(FALHA_LINHA + '\rErro: ' + str(e) + lugar + '\rProcessamento Cancelado !')
                return r
            # A number with more digits before its point than its mask holds: a row of its line and field instead of
            # the check, showing the number as the file writes it (hundredths) or as it was converted.
            inteiros = inteiros_mascara(c.mascara)
            centesimos = c.tipo == 'REAL' and '.' not in c.mascara and formato != 'F'
            numero_ = c.tipo == 'REAL' or (c.coluna in NUMERICAS and c.tipo != 'DATA')
            if numero_ and texto_c != '' and inteiros is not None:
                escrito = modelo.apara(valor).replace(',', '.') if centesimos else texto_c
                lido = decimal.Decimal(escrito) * (decimal.Decimal('0.01') if centesimos else 1)
                if (0 if abs(lido) < 1 else len(str(int(abs(lido))))) > inteiros:
                    r.linha(n, c.nome, modelo.apara(valor if centesimos else texto_c),
                            FORA_DA_MASCARA % (c.nome, c.mascara))
                    item[c.coluna] = (c.tipo, '', None)
                    continue
            texto_c = texto_c[:largura]
            item[c.coluna] = (c.tipo, texto_c, v)
            if c.coluna == 'NUMERO_CAIXA' and modelo.apara(texto_c) not in ('', CHECAGEM['NUMERO_CAIXA'][0]):
                caixas.append((n, modelo.apara(texto_c)))
            verifica(r, n, c.coluna, texto_c, banco)
        itens.append(item)
    modelo.repetidas(r, caixas, CHECAGEM['NUMERO_CAIXA'][1], 'objetos' if json_ else 'linhas')
    if r.inconsistencias:
        r.relatorio = True
        r.falha(INCONSISTENCIAS)
        return r
    for item in itens:
        e = {col: None for col in COLUNAS_ITEM}
        for col, (tipo, t, v) in item.items():
            if formato == 'F' and col == 'UNIDADE_MEDIDA':
                continue
            e[col] = guardado(col, tipo, t, v)
        if tem_produto:
            seqs = banco.produtos[modelo.apara(item['CODIGO_PRODUTO_ARQUIVO'][1])]
            e['SEQUENCIAL_PRODUTO'] = seqs[0] if len(seqs) == 1 else {'umDe': seqs}
        else:
            e['SEQUENCIAL_PRODUTO'] = 0
        r.itens.append(e)
    r.arquivo = {'nome': nome, 'texto': modelo.texto_gravado(linhas), 'layout': id_layout}
    r.progresso = ([modelo.ESTRUTURA] if formato == 'F' else [modelo.ESTRUTURA, modelo.CONTEUDO]) + \
        [modelo.IMPORTANDO, modelo.CONCLUIDA]
    return r


def verifica(r, n, coluna, texto, banco):
    if coluna not in CHECAGEM:
        return
    zeros, posicao, msg = CHECAGEM[coluna]
    v = modelo.apara(texto)
    if v == '' or v == zeros:
        r.linha(n, posicao, v, msg)
    elif coluna == 'NUMERO_CAIXA':
        for caixa, arquivo, status, fornecedor in banco.caixas:
            if caixa == v and status != 'C' and fornecedor == banco.fornecedor:
                r.linha(n, posicao, v, modelo.caixa_importada(v, arquivo))
                break
    elif coluna == 'CODIGO_PRODUTO_ARQUIVO' and v not in banco.produtos:
        r.linha(n, posicao, v, modelo.produto_nao_configurado(v, n))


def inteiros_mascara(mascara):
    """The digits before the point a number under the mask may have: its 9s and 0s before its decimal separator
    (the last of "." and "," when it holds both, else a single one of either); None for a mask without 9 or 0."""
    if not any(ch in '90' for ch in mascara):
        return None
    pontos, virgulas = mascara.count('.'), mascara.count(',')
    if pontos and virgulas:
        corte = max(mascara.rfind('.'), mascara.rfind(','))
    elif pontos == 1:
        corte = mascara.find('.')
    elif virgulas == 1:
        corte = mascara.find(',')
    else:
        corte = len(mascara)
    return sum(1 for ch in mascara[:corte] if ch in '90')


FORA_DA_MASCARA = 'O valor do campo %s passa do maior número que a sua máscara (%s) comporta.'


def texto_json(v):
    if isinstance(v, bool):
        return 'true' if v else 'false'
    if v is None:
        return 'null'
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return texto_numero(v).replace('.', ',')
    return v


def corta_delimitada(linha, d, quantos):
    """ProximoCampo for each field: a field ends at the delimiter or at a control character; empty is not informed
    (an empty text)."""
    valores, p = [], 0
    for _ in range(quantos):
        p += 1
        i = p - 1
        while i < len(linha) and linha[i] != d and ord(linha[i]) >= 32:
            i += 1
        valores.append(linha[p - 1:i])
        p = i + 1
    return valores


def fixo_proximo(linha, c, posicao):
    """ProximoCampoFixo: the field's value at posicao[0], which moves past the field."""
    p = posicao[0]
    w = linha[p - 1:p - 1 + c.tamanho]
    separador = ',' in w or '.' in w
    if c.tipo != 'REAL':
        posicao[0] = p + c.qtde_fixo
        return w
    campo = linha[p - 1:p - 1 + (c.tamanho if separador else c.qtde_fixo)]
    t = campo.replace(',', '').replace('.', '')
    posicao[0] = p + (c.tamanho if separador else c.qtde_fixo)
    if all(ord(ch) <= 32 or ch in ',.' for ch in campo):
        return ''   # blanks and separators only: not informed
    if not re.fullmatch('[0-9]+', t):
        raise modelo.FalhaConversao("'%s' não é um número válido" % t)
    decimais = len(re.split('[.,]', c.mascara)[1])
    return texto_numero(int(t) * 10 ** -decimais)
