-- Open orders whose suppliers send files of the user layouts, each with its key and warehouse and no import
-- yet: the tour's "Importar" creates the import and reads the file into it.
--   45  COOPERATIVA DO XINGU (207, JSON layout 7), note 1588: 34_XINGU_NF1588.JSON
--   46  CARNES ARAGUAIA's branch at Sinop (211, fixed-width layout 9), note 3052: 34_ARAGUAIA_NF3052.TXT, under
--       the codes its head office (206) uses
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cpf_cnpj) values
  (2011, 211, 'DISTRIBUIDORA DE CARNES ARAGUAIA LTDA - FILIAL SINOP', 'CARNES ARAGUAIA SINOP', 1, '27.159.438/0002-54');
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, cgc_matriz, sif, orgao_sanitario,
  forma_recepcao_prod_mat, id_layout_arquivo_exp_rec, id_layout_etiqueta_terceiros) values
  (211, 2011, 'DISTRIBUIDORA DE CARNES ARAGUAIA LTDA - FILIAL SINOP', '27.159.438/0002-54', '27.159.438/0001-73',
   2716, null, 1, 9, null);
insert into zorla_ven.relacionamento_entidade (id_entidade, codigo_tipo_entidade) values (2011, 1);
insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) values
  (3301, 211, 'AR3301'), (3302, 211, 'AR3302'), (3303, 211, 'AR3303');

insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, chave_acesso_nfe, hora_inicio, usuario_inicio,
  sequencial_transportadora, placa_veiculo, tipo_documento, impresso, codigo_almoxarifado, liberada_recepcao,
  data_liberacao_recepcao, usuario_liberacao_recepcao, data_encerramento, usuario_encerramento, origem,
  tipo_rastreabilidade, paletizar, utiliza_recepcao_forma_entrada, utiliza_rastreabilidade_abate,
  utiliza_sequencia_peca_banda, id_importacao_produto, id_layout_arquivo_exp_rec) values
  (45, 1, 2007, '1', current_date, 'C', 'L', 1588, '51261209384617000122550010000015881100001580',
   current_date + time '07:40', 'DEMO', 401, 'QBC2045', 'NF', 0, 12, 0, null, null, null, null, 'M', 'P',
   0, 0, 0, 0, null, null),
  (46, 1, 2011, '1', current_date, 'C', 'L', 3052, '51261227159438000254550010000030521100003056',
   current_date + time '07:50', 'DEMO', 401, 'QBC2046', 'NF', 0, 11, 0, null, null, null, null, 'M', 'P',
   0, 0, 0, 0, null, null);

-- New imports, their files and boxes take keys after the samples'.
select setval('zorla_ven.sq_importacao_produto',
              greatest(100, (select max(id_importacao_produto) from zorla_ven.importacao_produto))::bigint);
select setval('zorla_ven.sq_importacao_produto_arquivo',
              greatest(100, (select max(id_importacao_produto_arquivo) from zorla_ven.importacao_produto_arquivo))::bigint);
select setval('zorla_ven.sq_importacao_produto_item',
              greatest(1000, (select max(id_importacao_produto_item) from zorla_ven.importacao_produto_item))::bigint);
