-- Sample data for the supplier-file import: user layouts of every format, with their fields. They load
-- before the receipt orders' samples, whose suppliers and imports name them.
--
-- Built-in layouts (erpdb/schema/80_importacao_produto.sql): 1 "Brevanto ERP", 2 "CSV", 3 "TXT - 218
-- Posições", 4 "TXT - 251 Posições".
-- User layouts:
--    5  ARAGUAIA - PONTO E VÍRGULA   P  supplier 206 (CARNES ARAGUAIA) and the two files of its import 2
--    6  PADRÃO VÍRGULA               T
--    7  XINGU - JSON                 J  supplier 207 (COOPERATIVA DO XINGU)
--    8  PLANILHA EXCEL               E
--    9  ARAGUAIA - TEXTO FIXO        F  import 1 of CARNES ARAGUAIA and its file (order 41)
--   10  EXPEDIÇÃO PIPE               I  shipping files only; no reader takes it
-- Suppliers 201 and 205 use the built-in layouts 2 and 3.

insert into zorla_ven.layout_arquivo_exp_rec
  (id_layout_arquivo_exp_rec, descricao, expedicao, recepcao, formato, ativo, uso_interno) values
  (5, 'ARAGUAIA - PONTO E VÍRGULA', 0, 1, 'P', 1, 0),
  (6, 'PADRÃO VÍRGULA', 1, 1, 'T', 1, 0),
  (7, 'XINGU - JSON', 0, 1, 'J', 1, 0),
  (8, 'PLANILHA EXCEL', 0, 1, 'E', 1, 0),
  (9, 'ARAGUAIA - TEXTO FIXO', 0, 1, 'F', 1, 0),
  (10, 'EXPEDIÇÃO PIPE', 1, 0, 'I', 1, 0);

insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, campo, formato, ordem)
select 5000 + f.layout * 100 + f.ordem, f.layout, f.campo, f.formato, f.ordem
  from (values
    (5, 1, 'NUMERO_CAIXA',     'XXXXXXXXXXXXXXXXXXXXXXXXX'),
    (5, 2, 'CODIGO_PRODUTO',   'XXXXXXXXXXXX'),
    (5, 3, 'DATA_PRODUCAO',    'DD/MM/YYYY'),
    (5, 4, 'DATA_VALIDADE',    'DD/MM/YYYY'),
    (5, 5, 'PESO',             '999999.999'),
    (5, 6, 'PESO_BRUTO',       '999999.999'),
    (5, 7, 'TARA_CAIXA',       '999999.999'),
    (5, 8, 'QTDE_PC_CX',       '999999'),
    (5, 9, 'CODIGO_SIF',       'XXXXXX'),
    (6, 1, 'NUMERO_CAIXA',     'XXXXXXXXXXXXXXXXXXXXXXXXX'),
    (6, 2, 'CODIGO_PRODUTO',   'XXXXXXXXXXXX'),
    (6, 3, 'DATA_PRODUCAO',    'DD/MM/YYYY'),
    (6, 4, 'DATA_VALIDADE',    'DD/MM/YYYY'),
    (6, 5, 'PESO',             '999999.999'),
    (6, 6, 'TARA_TOTAL',       '999999.999'),
    (6, 7, 'QTDE_PC_CX',       '999999'),
    (7, 1, 'CODIGO_PRODUTO',   'XXXXXXXXXXXX'),
    (7, 2, 'DESCRICAO',        'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'),
    (7, 3, 'NUMERO_CAIXA',     'XXXXXXXXXXXXXXXXXXXXXXXXX'),
    (7, 4, 'DATA_PRODUCAO',    'DD/MM/YYYY'),
    (7, 5, 'DATA_VALIDADE',    'DD/MM/YYYY'),
    (7, 6, 'PESO',             '999999.999'),
    (7, 7, 'TARA_PALLET',      '999999'),
    (7, 8, 'TARA_CAIXA',       '999999.999'),
    (7, 9, 'NUMERO_DOCUMENTO', '000000000'),
    (8, 1, 'NUMERO_CAIXA',     'XXXXXXXXXXXXXXXXXXXXXXXXX'),
    (8, 2, 'CODIGO_PRODUTO',   'XXXXXXXXXXXX'),
    (8, 3, 'DESCRICAO',        'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'),
    (8, 4, 'DATA_PRODUCAO',    'DD/MM/YYYY'),
    (8, 5, 'DATA_VALIDADE',    'DD/MM/YYYY'),
    (8, 6, 'PESO',             '999999.999'),
    (8, 7, 'QTDE_PC_CX',       '999999'),
    (9, 1, 'NUMERO_CAIXA',     'XXXXXXXXXX'),
    (9, 2, 'CODIGO_PRODUTO',   'XXXXXX'),
    (9, 3, 'DATA_PRODUCAO',    'DDMMYYYY'),
    (9, 4, 'DATA_VALIDADE',    'DDMMYYYY'),
    (9, 5, 'PESO',             '99999.999'),
    (9, 6, 'QTDE_PC_CX',       '000'),
    (9, 7, 'BRANCOS',          'XX'),
    (9, 8, 'CODIGO_SIF',       'XXXX'),
    (10, 1, 'NUMERO_CAIXA',    'XXXXXXXXXXXXXXXXXXXXXXXXX'),
    (10, 2, 'CODIGO_PRODUTO',  'XXXXXXXXXXXX'),
    (10, 3, 'PESO',            '999999.999')
  ) f(layout, ordem, campo, formato);

select setval('zorla_ven.sq_layout_arquivo_exp_rec', 10);
select setval('zorla_ven.sq_layout_exp_rec_campos',
              (select max(id_layout_exp_rec_campos) from zorla_ven.layout_exp_rec_campos)::bigint);
