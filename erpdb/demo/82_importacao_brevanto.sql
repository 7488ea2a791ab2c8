-- Sample data for the built-in supplier layout 1 ("Brevanto ERP", lines of 376 or 447 characters): a supplier
-- that sends it, its products mapped to its codes (12 characters at most: the field at positions 37 to 48), its
-- slaughter-integration registration, and an open receipt order of its note 8201. Two files beside this one:
--   82_SERRA_AZUL_NF8201.TXT         20 boxes of note 8201 with the slaughter block: imported clean
--   82_SERRA_AZUL_NF8202_FALHAS.TXT  20 other boxes with three content faults: no net weight on line 4, the
--                                    unmapped code SA-MAMINHA on line 10, no box number on line 17

insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cpf_cnpj) values
  (2009, 209, 'FRIGORIFICO SERRA AZUL LTDA', 'SERRA AZUL', 1, '61.234.567/0001-88');
-- The CNPJ as the files write it (digits): the slaughter block's lookups compare the texts as they stand.
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, sif, orgao_sanitario,
  forma_recepcao_prod_mat, id_layout_arquivo_exp_rec) values
  (209, 2009, 'FRIGORIFICO SERRA AZUL LTDA', '61234567000188', 4471, null, 1, 1);
insert into zorla_ven.relacionamento_entidade (id_entidade, codigo_tipo_entidade) values (2009, 1);

insert into zorla_mat.material (codigo_material, descricao) values
  (8201, 'PICANHA BOVINA RESFRIADA'), (8202, 'ALCATRA BOVINA RESFRIADA'), (8203, 'CONTRAFILE BOVINO RESFRIADO');
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento, codigo_material) values
  (8201, 8201, 'PICANHA BOVINA RESFRIADA', 'PICANHA BOVINA RESFRIADA', 8201),
  (8202, 8202, 'ALCATRA BOVINA RESFRIADA', 'ALCATRA BOVINA RESFRIADA', 8202),
  (8203, 8203, 'CONTRAFILE BOVINO RESFRIADO', 'CONTRAFILE BOVINO RESFRIADO', 8203);
insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) values
  (8201, 209, 'SA-PICANHA'), (8202, 209, 'SA-ALCATRA'), (8203, 209, 'SA-CONTRAFIL');

-- The supplier's species 1 (cattle) and age 3 as the plant's.
insert into zorla_ven.fornecedor_integracao (id_fornecedor_integracao, cnpj, descricao) values
  (8201, '61234567000188', 'FRIGORIFICO SERRA AZUL LTDA');
insert into zorla_pec.especie_gado_integra (id_especie_gado_integra, id_fornecedor_integracao, id_especie_gado_origem,
  id_especie_gado) values (8201, 8201, 1, 1);
insert into zorla_pec.idade_integra (id_idade_integra, id_fornecedor_integracao, id_idade_origem, id_idade) values
  (8201, 8201, 3, 3);

-- Order 82: open, a purchase of note 8201, series 1, with no import yet.
insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, hora_inicio, usuario_inicio, sequencial_transportadora,
  placa_veiculo, tipo_documento, impresso, codigo_almoxarifado, liberada_recepcao, origem, tipo_rastreabilidade,
  paletizar, utiliza_recepcao_forma_entrada, utiliza_rastreabilidade_abate, utiliza_sequencia_peca_banda) values
  (82, 1, 2009, '1', current_date, 'C', 'L', 8201, current_date + time '06:45', 'DEMO', 401, 'QBC2082', 'NF', 0, 11,
   0, 'M', 'P', 0, 0, 0, 0);
