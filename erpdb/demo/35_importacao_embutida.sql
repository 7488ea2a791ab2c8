-- Sample data for the built-in supplier layouts 2 ("CSV"), 3 ("TXT - 218 Posições") and 4 ("TXT - 251
-- Posições"): the products of the suppliers that send them mapped to their codes, a supplier of the 251
-- layout, and an open receipt order of each. Three files beside this one, ten boxes each, imported clean:
--   35_BOI_DOURADO_NF2145.CSV   FRIGORIFICO BOI DOURADO (201, layout 2), order 351
--   35_VALE_GUAPORE_218.TXT     FRIGORIFICO VALE DO GUAPORE (205, layout 3), order 352: series and document
--                               come from the order (note 2180, series 1)
--   35_RIO_TIETE_251.TXT        FRIGORIFICO RIO TIETE (210, layout 4), order 353

insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cpf_cnpj) values
  (2010, 210, 'FRIGORIFICO RIO TIETE LTDA', 'RIO TIETE', 1, '72.345.618/0001-04');
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, sif, orgao_sanitario,
  forma_recepcao_prod_mat, id_layout_arquivo_exp_rec) values
  (210, 2010, 'FRIGORIFICO RIO TIETE LTDA', '72.345.618/0001-04', 2510, null, 1, 4);
insert into zorla_ven.relacionamento_entidade (id_entidade, codigo_tipo_entidade) values (2010, 1);

insert into zorla_mat.material (codigo_material, descricao) values
  (3501, 'ALCATRA BOVINA CONGELADA'), (3502, 'LAGARTO BOVINO CONGELADO'), (3503, 'FRALDA BOVINA CONGELADA'),
  (3504, 'FRALDINHA BOVINA CONGELADA'), (3505, 'MAMINHA BOVINA CONGELADA'), (3506, 'COSTELA BOVINA CONGELADA'),
  (3507, 'PICANHA BOVINA CONGELADA'), (3508, 'CUPIM BOVINO CONGELADO'), (3509, 'ACEM BOVINO CONGELADO');
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento, codigo_material)
  select codigo_material, codigo_material, descricao, descricao, codigo_material
    from zorla_mat.material where codigo_material between 3501 and 3509;
insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) values
  (3501, 201, 'BD-ALCATRA'), (3502, 201, 'BD-LAGARTO'), (3503, 201, 'BD-FRALDA'),
  (3504, 205, 'VG101'), (3505, 205, 'VG102'), (3506, 205, 'VG103'),
  (3507, 210, 'RT-PICANHA'), (3508, 210, 'RT-CUPIM'), (3509, 210, 'RT-ACEM');

-- Orders 351 to 353: open purchases with their keys and no import yet.
insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, chave_acesso_nfe, hora_inicio, usuario_inicio,
  sequencial_transportadora, placa_veiculo, tipo_documento, impresso, codigo_almoxarifado, liberada_recepcao,
  origem, tipo_rastreabilidade, paletizar, utiliza_recepcao_forma_entrada, utiliza_rastreabilidade_abate,
  utiliza_sequencia_peca_banda) values
  (351, 1, 2001, '1', current_date, 'C', 'L', 2145, '51261233009911002506550010000021451000214510',
   current_date + time '07:10', 'DEMO', 401, 'QBC2035', 'NF', 0, 11, 0, 'M', 'P', 0, 0, 0, 0),
  (352, 1, 2005, '1', current_date, 'C', 'L', 2180, '51261245871326000122550010000021801000218018',
   current_date + time '07:20', 'DEMO', 402, 'QBC2036', 'NF', 0, 11, 0, 'M', 'P', 0, 0, 0, 0),
  (353, 1, 2010, '1', current_date, 'C', 'L', 2510, '51261272345618000104550010000025101000251016',
   current_date + time '07:30', 'DEMO', 401, 'QBC2037', 'NF', 0, 11, 0, 'M', 'P', 0, 0, 0, 0);
