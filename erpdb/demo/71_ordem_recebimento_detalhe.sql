-- Sample data for the receipt-order detail: NF-e access keys whose issuers are demo entities, suppliers of
-- every reception form, entry and outgoing notes, purchase orders, habilitações, supplier-file imports and
-- production batches of a closed order.
--
-- Access keys (valid check digits; issuer CNPJ in characters 7-20, series 23-25, number 26-34):
--   51261212345678000195550010000045121100045122  CARNES PANTANAL (12.345.678/0001-95), NF 4512 series 1:
--                                                 open entry note 4512
--   51261212345678000195550010000044981100044982  CARNES PANTANAL, NF 4498: entry note closed, refused
--   51261233009911002506550010000781001100781000  BOI DOURADO (33.009.911/0025-06), NF 78100
--   51261223456789000195550010000012071100012070  EMBALAGENS CUIABA (23.456.789/0001-95), NF 1207
--   51261245871326000122550010000023011100023011  VALE DO GUAPORE (45.871.326/0001-22), NF 2301
--   51261227159438000173550010000030511100030517  CARNES ARAGUAIA (27.159.438/0001-73), NF 3051 (order 41)
--   51261227159438000173550010000030641100030647  CARNES ARAGUAIA, NF 3064 (order 42)
--   51261209384617000122550010000009111100009116  COOPERATIVA DO XINGU (09.384.617/0001-22), NF 911 (order 43)
--   51261212345678000276550010000006201100006200  CARNES PANTANAL FILIAL (12.345.678/0002-76), NF 620
--   51261211222333000181550010000152301100152300  the company itself (11.222.333/0001-81), NF 15230:
--                                                 cancelled outgoing note, for type N
--   51261211222333000181550010000152311100152316  the company itself, NF 15231: authorised outgoing note
--   51261298765432000198550010000055551100055551  98.765.432/0001-98: no entity has it
--
-- Suppliers by reception form: 0 VALE DO GUAPORE (205) and ABATEDOURO ANTIGO (204, inactive), 1 CARNES
-- ARAGUAIA (206), 2 BOI DOURADO (201), 3 CARNES PANTANAL (202) and its branch (208), 4 COOPERATIVA DO XINGU
-- (207), none EMBALAGENS CUIABA (203). Supplier codes equal the entity codes, as the purchase-order search
-- expects.

-- Tax numbers with valid check digits.
update zorla_ven.entidade set cpf_cnpj = '23.456.789/0001-95' where id_entidade = 2003;
update zorla_mat.fornecedor set cgc = '23.456.789/0001-95' where codigo_fornecedor = 203;
update zorla_ven.entidade set cpf_cnpj = '34.567.890/0001-30' where id_entidade = 2004;
update zorla_mat.fornecedor set cgc = '34.567.890/0001-30' where codigo_fornecedor = 204;
update zorla_ven.entidade set cpf_cnpj = '45.678.901/0001-75' where id_entidade = 2101;
update zorla_fin.cliente set cgc = '45.678.901/0001-75' where codigo_cliente = 301;
update zorla_ven.entidade set cpf_cnpj = '56.789.012/0001-00' where id_entidade = 2201;
update zorla_ven.entidade set cpf_cnpj = '67.890.123/0001-16' where id_entidade = 2202;

update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = 2 where codigo_fornecedor = 201;

-- The company's own entity (cancelled-sale returns) is written as zorla_fis.empresa.cgc is, digits only:
-- the outgoing-note lookup compares the two texts as they stand.
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cpf_cnpj) values
  (2005, 205, 'FRIGORIFICO VALE DO GUAPORE LTDA', 'VALE DO GUAPORE', 1, '45.871.326/0001-22'),
  (2006, 206, 'DISTRIBUIDORA DE CARNES ARAGUAIA LTDA', 'CARNES ARAGUAIA', 1, '27.159.438/0001-73'),
  (2007, 207, 'COOPERATIVA PECUARIA DO XINGU', 'COOPERATIVA DO XINGU', 1, '09.384.617/0001-22'),
  (2008, 208, 'CARNES PANTANAL S.A. - FILIAL RONDONOPOLIS', 'CARNES PANTANAL FILIAL', 1, '12.345.678/0002-76'),
  (2103, 303, 'FRIGORIFICO DEMONSTRACAO LTDA', 'FRIGO DEMO', 1, '11222333000181');
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, cgc_matriz, sif, orgao_sanitario,
  forma_recepcao_prod_mat, id_layout_arquivo_exp_rec, id_layout_etiqueta_terceiros) values
  (205, 2005, 'FRIGORIFICO VALE DO GUAPORE LTDA', '45.871.326/0001-22', null, 4410, null, 0, 3, 1),
  (206, 2006, 'DISTRIBUIDORA DE CARNES ARAGUAIA LTDA', '27.159.438/0001-73', null, 2716, null, 1, 5, 2),
  (207, 2007, 'COOPERATIVA PECUARIA DO XINGU', '09.384.617/0001-22', null, 1588, null, 4, 7, null),
  (208, 2008, 'CARNES PANTANAL S.A. - FILIAL RONDONOPOLIS', '12.345.678/0002-76', '12.345.678/0001-95', 3322,
   'SISBI', 3, null, null);
insert into zorla_fin.cliente (codigo_cliente, id_entidade, cgc, razao_social) values
  (303, 2103, '11222333000181', 'FRIGORIFICO DEMONSTRACAO LTDA');

-- The entity search offers suppliers and clients, not carriers.
insert into zorla_ven.tipo_entidade (codigo_tipo_entidade, descricao) values
  (1, 'FORNECEDOR'), (2, 'TRANSPORTADOR'), (3, 'CLIENTE');
insert into zorla_ven.relacionamento_entidade (id_entidade, codigo_tipo_entidade)
  select id_entidade, 1 from zorla_ven.entidade where id_entidade between 2001 and 2008
  union all
  select id_entidade, 3 from zorla_ven.entidade where id_entidade between 2101 and 2103
  union all
  select id_entidade, 2 from zorla_ven.entidade where id_entidade between 2201 and 2202;

-- Entry notes of CARNES PANTANAL: 4512 open, 4498 closed (company 1 receives physically: typing its key is
-- refused).
insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie,
  codigo_fornecedor, codigo_categoria, situacao, data_entrada, data_fechamento, usuario_fechamento) values
  (3101, 1, 'NFE', 4512, '1', 202, 1, 'A', current_date, null, null),
  (3102, 1, 'NFE', 4498, '1', 202, 1, 'F', current_date - 5, current_date - 1, 'FISCAL');

-- Outgoing notes of company 1 for the type N keys: 15230 cancelled, 15231 authorised.
insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, codigo_empresa, codigo_cliente, situacao)
  values (7001, 15230, '1', 1, 301, 'C'), (7002, 15231, '1', 1, 301, 'I');

-- Purchase orders of CARNES PANTANAL and its branch: 123, 124 and 130 are offered; 125 is not approved and
-- 126 is written off. BOI DOURADO has 140.
insert into zorla_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, numero_ordem, codigo_empresa,
  codigo_fornecedor, data_emissao, aprovado, data_baixa)
  select extract(year from current_date), n, extract(year from current_date) || '/' || lpad(n::text, 6, '0'), 1,
         f, current_date - d, a, case when n = 126 then current_date - 1 end
    from (values (123, 202, 10, 'S'), (124, 202, 3, 'S'), (125, 202, 2, 'N'), (126, 202, 20, 'S'),
                 (130, 208, 6, 'S'), (140, 201, 4, 'S')) o(n, f, d, a);

-- Habilitações: one more active, one inactive.
insert into zorla_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) values
  (502, 'SIF 3321 - CARNES PANTANAL', 'P', 1),
  (503, 'SIF 998 - ABATEDOURO ANTIGO (DESCREDENCIADO)', 'P', 0);

-- Supplier-file imports of CARNES ARAGUAIA (form 1): import 1 holds one file, import 2 two.
insert into zorla_ven.importacao_produto (id_importacao_produto, data_criacao, usuario_criacao, codigo_empresa,
  codigo_fornecedor, status, id_layout_arquivo_exp_rec, origem) values
  (1, current_date - 1 + time '06:40', 'DEMO', 1, 206, 'P', 9, 'R'),
  (2, current_date + time '06:55', 'DEMO', 1, 206, 'P', 5, 'R');
insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto,
  nome_arquivo, id_layout_arquivo_exp_rec, arquivo) values
  (1, 1, 'ARAGUAIA_NF3051.TXT', 9, null),
  (2, 2, 'ARAGUAIA_NF3064_1.TXT', 5, null),
  (3, 2, 'ARAGUAIA_NF3064_2.TXT', 5, null);

-- Orders 41 and 42: open, of CARNES ARAGUAIA, each with its import and a layout of its own (one file: the
-- order's layout 9 is used; two files: the supplier's 5). Order 43: closed, of the form-4 supplier, with
-- production batches for its received items (the detail offers to undo the closing). Order 44: an open
-- cancelled-sale return with no key yet.
insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, chave_acesso_nfe, hora_inicio, usuario_inicio,
  sequencial_transportadora, placa_veiculo, tipo_documento, impresso, codigo_almoxarifado, liberada_recepcao,
  data_liberacao_recepcao, usuario_liberacao_recepcao, data_encerramento, usuario_encerramento, origem,
  tipo_rastreabilidade, paletizar, utiliza_recepcao_forma_entrada, utiliza_rastreabilidade_abate,
  utiliza_sequencia_peca_banda, id_importacao_produto, id_layout_arquivo_exp_rec) values
  (41, 1, 2006, '1', current_date - 1, 'C', 'L', 3051, '51261227159438000173550010000030511100030517',
   current_date - 1 + time '07:10', 'DEMO', 401, 'QBC2041', 'NF', 0, 11, 0, null, null, null, null, 'M', 'P',
   0, 0, 0, 0, 1, 9),
  (42, 1, 2006, '1', current_date, 'C', 'L', 3064, '51261227159438000173550010000030641100030647',
   current_date + time '07:20', 'DEMO', 402, 'QBC2042', 'NF', 0, 11, 0, null, null, null, null, 'M', 'P',
   0, 0, 0, 0, 2, 9),
  (43, 1, 2007, '1', current_date - 2, 'C', 'L', 911, '51261209384617000122550010000009111100009116',
   current_date - 2 + time '06:30', 'DEMO', 401, 'QBC2043', 'NF', 0, 12, 1, current_date - 2 + time '08:00',
   'DEMO', current_date - 2 + time '15:30', 'DEMO', 'M', 'P', 0, 0, 0, 0, null, null),
  (44, 1, 2101, null, current_date, 'N', 'L', null, null,
   current_date + time '08:15', 'DEMO', null, null, 'NF', 0, 11, 0, null, null, null, null, 'M', 'P',
   0, 0, 0, 0, null, null);

insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto)
  values (4301, 43, 9101), (4302, 43, 9103), (4303, 43, 9104);
insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_recepcao_produto, liberado)
  values (4301, 4301, 1), (4302, 4302, 1);
